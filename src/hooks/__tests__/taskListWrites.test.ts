import { act, renderHook } from '@testing-library/react'
import { StrictMode, createElement, type ReactNode } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { TASK_LIST_WRITE_TIMING } from '../../lib/deferredWrite'
import { WINDOW_CLOSING_EVENT } from '../../lib/pageLeaving'
import { themePref } from '../../lib/preferences'
import type { Task } from '../../lib/task'
import { resetUnreadableRecord } from '../../lib/unreadable'
import { makeTask } from '../../test/factories'
import { usePersistedState } from '../usePersistedState'
import { useSaveHealth } from '../useSaveHealth'
import { useTaskStore } from '../useTaskStore'

const KEY = 'vortak7_tasks'
const stored = () => JSON.parse(window.localStorage.getItem(KEY) ?? 'null') as Task[]
const storedIds = () => stored().map((t) => t.id)
const strict = ({ children }: { children: ReactNode }) => createElement(StrictMode, null, children)
const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms))

beforeEach(() => {
  vi.useFakeTimers()
  resetUnreadableRecord()
})
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

function start(ids = ['a', 'b']) {
  window.localStorage.setItem(KEY, JSON.stringify(ids.map((id) => makeTask({ id }))))
  const view = renderHook(() => useTaskStore(), { wrapper: strict })
  const setItem = vi.spyOn(Storage.prototype, 'setItem')
  const listWrites = () => setItem.mock.calls.filter(([key]) => key === KEY).length
  return { ...view, listWrites }
}

describe('the task list reaches storage after the frame', () => {
  it('writes a change once, not before the delay, and by the time a second has passed', () => {
    const { result, listWrites } = start()
    act(() => result.current.toggleComplete('a'))
    expect(stored()[0].completed).toBe(false)
    wait(TASK_LIST_WRITE_TIMING.delayMs - 1)
    expect(listWrites()).toBe(0)
    wait(TASK_LIST_WRITE_TIMING.maxWaitMs)
    expect(listWrites()).toBe(1)
    expect(stored()[0].completed).toBe(true)
  })

  it('writes a burst of changes once, with the last list', () => {
    const { result, listWrites } = start(['a', 'b', 'c'])
    act(() => result.current.deleteTask('a'))
    wait(100)
    act(() => result.current.toggleComplete('b'))
    wait(100)
    act(() => result.current.moveTask('c', { quadrant: 'q1' }))
    wait(2_000)
    expect(listWrites()).toBe(1)
    expect(stored()).toEqual([
      expect.objectContaining({ id: 'b', completed: true }),
      expect.objectContaining({ id: 'c', quadrant: 'q1' }),
    ])
  })

  it('writes during a long stream of changes, at the latest a second after the first', () => {
    const { result, listWrites } = start(['a'])
    for (let i = 0; i < 12; i++) {
      act(() => result.current.updateTask('a', { title: `t${i}` }))
      wait(100)
    }
    // 1.2 s of changes 100 ms apart: one write went out meanwhile.
    expect(listWrites()).toBe(1)
    expect(stored()[0].title).toMatch(/^t(9|10)$/)
  })
})

describe('a waiting write goes out when the page goes', () => {
  const leave: [string, () => void][] = [
    ['pagehide', () => window.dispatchEvent(new Event('pagehide'))],
    ['beforeunload', () => window.dispatchEvent(new Event('beforeunload'))],
    [
      'visibilitychange to hidden',
      () => {
        vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden')
        document.dispatchEvent(new Event('visibilitychange'))
      },
    ],
  ]

  it.each(leave)('%s writes the latest list at once, and once', (_name, go) => {
    const { result, listWrites } = start()
    act(() => result.current.deleteTask('a'))
    act(() => result.current.toggleComplete('b'))
    act(go)
    expect(listWrites()).toBe(1)
    expect(stored()).toEqual([expect.objectContaining({ id: 'b', completed: true })])
    wait(5_000)
    expect(listWrites()).toBe(1)
  })

  it.each(leave)('%s writes nothing when nothing is waiting', (_name, go) => {
    const { result, listWrites } = start()
    act(() => result.current.deleteTask('a'))
    wait(2_000)
    act(go)
    expect(listWrites()).toBe(1)
  })

  it('the program announcing its window closes writes the latest list before it returns', () => {
    // The program's bridge: it runs a named event's listeners and then goes on closing.
    const listeners = new Map<string, Set<() => void>>()
    window.__NATIVE__ = {
      event: {
        listen: (name: string, handler: () => void) => {
          if (!listeners.has(name)) listeners.set(name, new Set())
          listeners.get(name)!.add(handler)
          return () => listeners.get(name)!.delete(handler)
        },
      },
    }
    const { result, unmount, listWrites } = start()
    act(() => result.current.deleteTask('a'))
    act(() => listeners.get(WINDOW_CLOSING_EVENT)?.forEach((handler) => handler()))
    expect(listWrites()).toBe(1)
    expect(storedIds()).toEqual(['b'])
    unmount()
    expect([...listeners.values()].every((set) => set.size === 0)).toBe(true)
  })

  it('a window that comes back into view does not write', () => {
    const { result, listWrites } = start()
    act(() => result.current.deleteTask('a'))
    vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('visible')
    act(() => {
      document.dispatchEvent(new Event('visibilitychange'))
    })
    expect(listWrites()).toBe(0)
  })

  it('unmounting writes what is waiting, and nothing more afterwards', () => {
    const { result, unmount, listWrites } = start()
    act(() => result.current.deleteTask('a'))
    unmount()
    expect(storedIds()).toEqual(['b'])
    wait(5_000)
    window.dispatchEvent(new Event('pagehide'))
    expect(listWrites()).toBe(1)
  })
})

describe('a failed write of the list', () => {
  it('is reported, and the retry after storage recovers writes the latest list', () => {
    window.localStorage.setItem(KEY, JSON.stringify([makeTask({ id: 'a' }), makeTask({ id: 'b' })]))
    vi.spyOn(console, 'error').mockImplementation(() => undefined)
    vi.spyOn(console, 'warn').mockImplementation(() => undefined)
    const { result } = renderHook(
      () => {
        const health = useSaveHealth()
        return { health, store: useTaskStore(health.report), theme: usePersistedState(themePref, health.report) }
      },
      { wrapper: strict },
    )
    const realSetItem = Storage.prototype.setItem
    let broken = true
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (broken) throw new DOMException('full', 'QuotaExceededError')
      realSetItem.call(this, key, value)
    })

    act(() => result.current.store.deleteTask('a'))
    wait(2_000)
    expect(result.current.health.failingKeys).toEqual([KEY])
    expect(storedIds()).toEqual(['a', 'b'])

    // A newer change is still waiting when another key's write shows that
    // storage works again: the list written then is the newest one.
    broken = false
    act(() => result.current.store.toggleComplete('b'))
    act(() => result.current.theme[1](false))
    expect(result.current.health.failingKeys).toEqual([])
    expect(stored()).toEqual([expect.objectContaining({ id: 'b', completed: true })])
  })
})

describe('an unreadable stored list', () => {
  it('is kept aside before the start-up write replaces it, which is not deferred', () => {
    window.localStorage.setItem(KEY, '[{"id": "half')
    const setItem = vi.spyOn(Storage.prototype, 'setItem')
    const { result } = renderHook(() => useTaskStore(), { wrapper: strict })
    const keys = setItem.mock.calls.map(([key]) => key)
    expect(keys.indexOf(`${KEY}_unreadable`)).toBeGreaterThanOrEqual(0)
    expect(keys.indexOf(`${KEY}_unreadable`)).toBeLessThan(keys.indexOf(KEY))
    expect(window.localStorage.getItem(`${KEY}_unreadable`)).toBe('[{"id": "half')
    expect(storedIds()).toEqual(result.current.tasks.map((t) => t.id))
  })
})
