import { describe, expect, it } from 'vitest'
import {
  MAX_HISTORY_CHARS,
  MAX_HISTORY_MESSAGES,
  MAX_RECEIVED_TEXT,
  boundHistory,
  clipReceivedText,
  newMessageId,
  parseHistory,
  type ChatMessage,
} from '../chatHistory'

const message = (i: number, text = `m${i}`): ChatMessage => ({
  id: `msg_${i}`,
  author: 'A',
  text,
  timestamp: '2026-01-01T00:00:00.000Z',
  type: 'message',
})

describe('chat history bounds', () => {
  it('keeps a history within both bounds as the same array', () => {
    const history = [message(1), message(2)]
    expect(boundHistory(history)).toEqual({ kept: history, dropped: 0 })
    expect(boundHistory(history).kept).toBe(history)
  })

  it('lets the oldest go beyond the message count', () => {
    const history = Array.from({ length: MAX_HISTORY_MESSAGES + 3 }, (_, i) => message(i))
    const { kept, dropped } = boundHistory(history)
    expect(dropped).toBe(3)
    expect(kept).toHaveLength(MAX_HISTORY_MESSAGES)
    expect(kept[0].id).toBe('msg_3')
    expect(kept.at(-1)?.id).toBe(`msg_${MAX_HISTORY_MESSAGES + 2}`)
  })

  it('keeps the stored text within the character bound, oldest first to go', () => {
    const big = 'x'.repeat(MAX_RECEIVED_TEXT)
    const history = Array.from({ length: 400 }, (_, i) => message(i, big))
    const { kept, dropped } = boundHistory(history)
    expect(JSON.stringify(kept).length).toBeLessThanOrEqual(MAX_HISTORY_CHARS)
    expect(kept.length + dropped).toBe(400)
    expect(kept.at(-1)?.id).toBe('msg_399')
    // One more would not fit.
    expect(JSON.stringify(history.slice(dropped - 1)).length).toBeGreaterThan(MAX_HISTORY_CHARS)
  })
})

describe('received text', () => {
  it.each([
    ['short text', 'привет', 'привет'],
    ['exactly the bound', 'a'.repeat(MAX_RECEIVED_TEXT), 'a'.repeat(MAX_RECEIVED_TEXT)],
    ['one over', 'a'.repeat(MAX_RECEIVED_TEXT + 1), 'a'.repeat(MAX_RECEIVED_TEXT - 1) + '…'],
  ])('%s', (_name, input, expected) => {
    expect(clipReceivedText(input)).toBe(expected)
  })

  it('never cuts a surrogate pair in half', () => {
    const clipped = clipReceivedText('a'.repeat(MAX_RECEIVED_TEXT - 2) + '😀'.repeat(10))
    expect(clipped.endsWith('…')).toBe(true)
    expect(clipped.length).toBeLessThanOrEqual(MAX_RECEIVED_TEXT)
    expect(() => encodeURIComponent(clipped)).not.toThrow()
  })
})

describe('stored history', () => {
  it.each([['not JSON', '{oops'], ['not an array', '{"a":1}']])('%s is not a history', (_name, raw) => {
    expect(parseHistory(raw)).toBeUndefined()
  })

  it('leaves out entries of another shape and keeps the rest', () => {
    const raw = JSON.stringify([message(1), null, { id: 'x', author: 5 }, 'text', message(2)])
    expect(parseHistory(raw)?.messages.map((m) => m.id)).toEqual(['msg_1', 'msg_2'])
    expect(parseHistory(raw)?.complete).toBe(false)
    expect(parseHistory(JSON.stringify([message(1)]))?.complete).toBe(true)
  })

  it('forms ids as msg_, the time, _ and base-36 characters', () => {
    expect(newMessageId(1700000000000)).toMatch(/^msg_1700000000000_[0-9a-z]{1,9}$/)
  })
})
