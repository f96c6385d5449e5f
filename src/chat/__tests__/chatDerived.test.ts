import { describe, expect, it } from 'vitest'
import { dayGroups, dayLabel, exportFileName, exportText, historyParticipants, messageTime, relativeTime, shownParticipants } from '../chatDerived'
import type { ChatMessage } from '../chatHistory'

const NOW = Date.parse('2026-03-10T12:00:00.000Z')
const HOUR = 3_600_000
const ago = (ms: number): string => new Date(NOW - ms).toISOString()
const msg = (id: string, author: string, timestamp: string, text = id): ChatMessage => ({ id, author, text, timestamp, type: 'message' })

describe('day labels and relative times', () => {
  it.each([
    [0, 'Сегодня'],
    [23 * HOUR, 'Сегодня'],
    [25 * HOUR, 'Вчера'],
    [3 * 24 * HOUR, '3 дн. назад'],
    [6 * 24 * HOUR + HOUR, '6 дн. назад'],
  ])('%d ms ago is in the group %s', (ms, label) => {
    expect(dayLabel(ago(ms), NOW)).toBe(label)
  })

  it('a week or more ago shows the local date as DD.MM.YY', () => {
    const at = new Date(NOW - 8 * 24 * HOUR)
    const expected = `${String(at.getDate()).padStart(2, '0')}.${String(at.getMonth() + 1).padStart(2, '0')}.${String(at.getFullYear() % 100).padStart(2, '0')}`
    expect(dayLabel(at.toISOString(), NOW)).toBe(expected)
  })

  it.each([
    [30_000, 'сейчас'],
    [5 * 60_000, '5 мин. назад'],
    [59 * 60_000, '59 мин. назад'],
    [2 * HOUR, '2 ч. назад'],
    [30 * HOUR, '1 дн. назад'],
  ])('%d ms ago reads %s', (ms, text) => {
    expect(relativeTime(ago(ms), NOW)).toBe(text)
  })

  it('an unreadable time draws placeholders instead of NaN', () => {
    expect(dayLabel('soon', NOW)).toBe('—')
    expect(relativeTime('soon', NOW)).toBe('—')
    expect(messageTime('soon')).toBe('--:--')
  })
})

describe('participants and groups', () => {
  const history = [
    msg('1', 'b', ago(30 * HOUR)),
    msg('2', 'Б', ago(2 * HOUR)),
    msg('3', 'a', ago(HOUR)),
    msg('4', 'b', ago(HOUR / 2)),
  ]

  it('lists distinct authors in code-unit order with counts and last times', () => {
    const { names, stats } = historyParticipants(history)
    expect(names).toEqual(['a', 'b', 'Б'])
    expect(stats.get('b')).toEqual({ count: 2, last: ago(HOUR / 2) })
  })

  it('adds the roster, once per name, while connected', () => {
    expect(shownParticipants(historyParticipants(history), ['z', 'a', 'z'])).toEqual(['a', 'b', 'z', 'Б'])
    expect(shownParticipants(historyParticipants(history), undefined)).toEqual(['a', 'b', 'Б'])
  })

  it('groups by first occurrence of the label, messages in history order', () => {
    expect(dayGroups(history, NOW).map((g) => [g.label, g.messages.map((m) => m.id)])).toEqual([
      ['Вчера', ['1']],
      ['Сегодня', ['2', '3', '4']],
    ])
  })

  it('exports one line per message, no line feed at the end', () => {
    const text = exportText([msg('1', 'a', ago(0), 'hi'), msg('2', 'b', ago(0), 'two\nlines')])
    const time = messageTime(ago(0))
    expect(text).toBe(`[${time}] a: hi\n[${time}] b: two\nlines`)
    expect(exportText([])).toBe('')
    expect(exportFileName(new Date(NOW))).toBe('chat-export-2026-03-10.txt')
  })
})
