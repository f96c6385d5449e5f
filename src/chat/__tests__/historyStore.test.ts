import { afterEach, describe, expect, it, vi } from 'vitest'
import { resetStorageLayer, storageLayer } from '../../lib/store/activeStore'
import { startStorage } from '../../lib/store/startStorage'
import { createFakeStore, type FakeStore } from '../../test/fakeStore'
import { DROPPED_KEY, HISTORY_KEY, MAX_HISTORY_CHARS, MAX_HISTORY_MESSAGES, type ChatMessage } from '../chatHistory'
import { SAVE_AFTER_FRAME_MS, SAVE_INTERVAL_MS, SAVE_SPACING_FACTOR, createChatHistoryStore } from '../historyStore'
import { receivedRecord } from '../useChat'

const line = (i: number, text: string): ChatMessage =>
  receivedRecord({ type: 'chat', author: 'Флудер', text, timestamp: new Date(Date.UTC(2026, 0, 1, 0, 0, i)).toISOString() })

afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

describe('chat history in the program\'s store', () => {
  let fake: FakeStore
  const stored = () => JSON.parse(fake.state.values[HISTORY_KEY] ?? 'null') as ChatMessage[] | null
  const appendOps = () =>
    fake
      .batches()
      .flat()
      .filter((op) => op.op === 'append')
  const settle = async () => {
    for (let i = 0; i < 8; i++) await vi.advanceTimersByTimeAsync(1_000)
  }

  async function start(values: Record<string, string> = {}) {
    vi.useFakeTimers()
    resetStorageLayer()
    fake = createFakeStore({ values, moved: true })
    window.__NATIVE__ = { core: { invoke: fake.invoke } }
    await startStorage((callback) => {
      const timer = setTimeout(callback, 16)
      return () => clearTimeout(timer)
    })
  }
  afterEach(() => {
    resetStorageLayer()
    delete window.__NATIVE__
  })

  it('sends only the new lines, keeps the bound in the store as on screen, and a clear empties it', async () => {
    const earlier = [line(0, 'прежняя')]
    await start({ [HISTORY_KEY]: JSON.stringify(earlier) })
    const store = createChatHistoryStore()
    for (let i = 1; i <= 3; i++) store.append(line(i, `m${i}`))
    await settle()
    expect(stored()).toEqual(store.getSnapshot().messages)
    expect(appendOps().flatMap((op) => op.items)).toEqual(store.getSnapshot().messages.slice(1))

    for (let i = 4; i < MAX_HISTORY_MESSAGES + 10; i++) store.append(line(i, `m${i}`))
    await settle()
    expect(stored()).toEqual(store.getSnapshot().messages)
    expect(stored()?.[0].text).toBe('m10')
    // No write carried the whole list (the list as loaded is not written back either).
    const sets = fake.batches().flat().filter((op) => op.op === 'set' && op.key === HISTORY_KEY)
    expect(sets).toHaveLength(0)

    store.clear()
    store.append(line(99, 'после очистки'))
    await settle()
    expect(stored()?.map((m) => m.text)).toEqual(['после очистки'])
    // Read by the page as a whole value, as before.
    expect(JSON.parse(storageLayer().read(HISTORY_KEY) ?? 'null')).toEqual(stored())
    store.dispose()
  })

  it('lines received while the store refuses are written once it works, none twice', async () => {
    await start()
    const store = createChatHistoryStore()
    store.append(line(1, 'до'))
    await settle()
    fake.state.refuse = 'Изменения не сохранены: на диске нет места'
    store.append(line(2, 'при отказе'))
    store.append(line(3, 'при отказе'))
    await settle()
    expect(storageLayer().status().failing).toBe(true)
    fake.state.refuse = null
    storageLayer().retryFailed()
    store.append(line(4, 'после'))
    await settle()
    expect(storageLayer().status().failing).toBe(false)
    expect(stored()?.map((m) => m.text)).toEqual(['до', 'при отказе', 'при отказе', 'после'])
    store.dispose()
  })
})

describe('chat history store', () => {
  it('a flood of long received lines stays within the bounds and a large task save still fits', () => {
    vi.useFakeTimers()
    const store = createChatHistoryStore()
    for (let i = 0; i < 3000; i++) store.append(line(i, `${i} ` + 'ж'.repeat(20_000)))
    store.flush()
    const { messages, dropped } = store.getSnapshot()
    const stored = localStorage.getItem(HISTORY_KEY) ?? ''
    expect(stored.length).toBeLessThanOrEqual(MAX_HISTORY_CHARS)
    expect(messages.length).toBeLessThanOrEqual(MAX_HISTORY_MESSAGES)
    expect(messages.at(-1)?.text.startsWith('2999 ')).toBe(true)
    expect(messages.every((m) => m.text.length === 4000 && m.text.endsWith('…'))).toBe(true)
    expect(dropped + messages.length).toBe(3000)
    expect(localStorage.getItem(DROPPED_KEY)).toBe(String(dropped))
    // jsdom's storage holds 5 million code units per origin, like the webview's.
    expect(() => localStorage.setItem('vortak7_tasks', 'x'.repeat(5_000_000))).toThrow()
    expect(() => localStorage.setItem('vortak7_tasks', 'x'.repeat(3_900_000))).not.toThrow()
  })

  it('keeps the newest 2,000 of many short lines and says how many went, across a restart', () => {
    vi.useFakeTimers()
    const store = createChatHistoryStore()
    for (let i = 0; i < MAX_HISTORY_MESSAGES + 25; i++) store.append(line(i, `m${i}`))
    store.dispose()
    const again = createChatHistoryStore()
    expect(again.getSnapshot().dropped).toBe(25)
    expect(again.getSnapshot().messages[0].text).toBe('m25')
    again.clear()
    expect(again.getSnapshot()).toMatchObject({ messages: [], dropped: 0 })
    expect(localStorage.getItem(HISTORY_KEY)).toBe('[]')
  })

  it('lines close together share one write; the last change is always written', () => {
    vi.useFakeTimers()
    const store = createChatHistoryStore()
    const setItem = vi.spyOn(Storage.prototype, 'setItem')
    vi.advanceTimersByTime(SAVE_INTERVAL_MS)
    for (let i = 0; i < 50; i++) store.append(line(i, `m${i}`))
    const historyWrites = () => setItem.mock.calls.filter(([key]) => key === HISTORY_KEY).length
    expect(historyWrites()).toBe(0)
    // Not in the task that appended: the frame that draws the line goes first.
    vi.advanceTimersByTime(SAVE_AFTER_FRAME_MS - 1)
    expect(historyWrites()).toBe(0)
    vi.advanceTimersByTime(1)
    expect(historyWrites()).toBe(1)
    for (let i = 50; i < 60; i++) store.append(line(i, `m${i}`))
    vi.advanceTimersByTime(SAVE_INTERVAL_MS - 1)
    expect(historyWrites()).toBe(1)
    vi.advanceTimersByTime(1)
    expect(historyWrites()).toBe(2)
    expect(JSON.parse(localStorage.getItem(HISTORY_KEY)!)).toHaveLength(60)
  })

  it('slow writes are spaced by what they cost, and the last change is still written', () => {
    vi.useFakeTimers()
    const writeCost = 80
    const setItem = Storage.prototype.setItem
    const writes: number[] = []
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (key === HISTORY_KEY) {
        writes.push(Date.now())
        vi.setSystemTime(Date.now() + writeCost)
      }
      setItem.call(this, key, value)
    })
    const store = createChatHistoryStore()
    // A line every 20 ms for three seconds.
    for (let i = 0; i < 150; i++) {
      store.append(line(i, `m${i}`))
      vi.advanceTimersByTime(20)
    }
    vi.runOnlyPendingTimers()
    const gaps = writes.slice(1).map((at, i) => at - writes[i])
    expect(gaps.length).toBeGreaterThan(1)
    for (const gap of gaps) expect(gap).toBeGreaterThanOrEqual(SAVE_SPACING_FACTOR * writeCost + writeCost)
    expect(JSON.parse(localStorage.getItem(HISTORY_KEY)!)).toHaveLength(150)
  })

  it('an unreadable stored history is kept aside and replaced by an empty one', () => {
    localStorage.setItem(HISTORY_KEY, '[{"broken"')
    const store = createChatHistoryStore()
    expect(store.getSnapshot().messages).toEqual([])
    expect(localStorage.getItem(`${HISTORY_KEY}_unreadable`)).toBe('[{"broken"')
    expect(localStorage.getItem(HISTORY_KEY)).toBe('[]')
  })

  it('a failed write is logged and reported with a way to try again; memory keeps the history', () => {
    vi.useFakeTimers()
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const report = vi.fn()
    const store = createChatHistoryStore(report)
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError')
    })
    vi.advanceTimersByTime(SAVE_INTERVAL_MS)
    store.append(line(1, 'не потеряй'))
    vi.advanceTimersByTime(SAVE_AFTER_FRAME_MS)
    expect(warn).toHaveBeenCalledWith('Failed to save chat messages:', expect.any(DOMException))
    expect(report).toHaveBeenLastCalledWith(HISTORY_KEY, false, expect.any(Function))
    expect(store.getSnapshot().messages).toHaveLength(1)
    setItem.mockRestore()
    report.mock.lastCall![2]()
    expect(report).toHaveBeenLastCalledWith(HISTORY_KEY, true)
    expect(JSON.parse(localStorage.getItem(HISTORY_KEY)!)[0].text).toBe('не потеряй')
  })
})
