import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { CLOCK_TICK_MS, createClockSource } from '../clockSource'

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'setTimeout', 'clearTimeout', 'Date'] })
})
afterEach(() => vi.useRealTimers())

describe('clock source', () => {
  it('runs one timer only while something listens, and refreshes the time when listening starts again', () => {
    vi.setSystemTime(new Date(2026, 4, 1, 14, 5, 9))
    const clock = createClockSource()
    expect(vi.getTimerCount()).toBe(0)

    const a = vi.fn()
    const b = vi.fn()
    const stopA = clock.subscribe(a)
    const stopB = clock.subscribe(b)
    expect(vi.getTimerCount()).toBe(1)
    vi.advanceTimersByTime(CLOCK_TICK_MS * 3)
    expect(a).toHaveBeenCalledTimes(3)
    expect(b).toHaveBeenCalledTimes(3)
    expect(clock.getNow()).toEqual(new Date(2026, 4, 1, 14, 5, 12))

    stopA()
    expect(vi.getTimerCount()).toBe(1)
    stopB()
    expect(vi.getTimerCount()).toBe(0)

    // A minute passes with nobody listening; the next listener sees the time at once.
    vi.setSystemTime(new Date(2026, 4, 1, 14, 6, 30))
    clock.subscribe(a)
    expect(clock.getNow()).toEqual(new Date(2026, 4, 1, 14, 6, 30))
  })

  it('keeps the same time object between ticks', () => {
    const clock = createClockSource()
    clock.subscribe(() => {})
    const first = clock.getNow()
    expect(clock.getNow()).toBe(first)
    vi.advanceTimersByTime(CLOCK_TICK_MS)
    expect(clock.getNow()).not.toBe(first)
  })

  it.each([
    { label: 'midday', from: new Date(2026, 4, 1, 12, 0, 0, 0), ticks: 5, changes: [] },
    { label: 'the last seconds of a day', from: new Date(2026, 4, 1, 23, 59, 57, 500), ticks: 4, changes: [2, 3] },
    { label: 'the day’s last second already past', from: new Date(2026, 4, 1, 23, 59, 59, 200), ticks: 3, changes: [1] },
  ])('moves the overdue moment only when an overdue mark may change: $label', ({ from, ticks, changes }) => {
    vi.setSystemTime(from)
    const clock = createClockSource()
    clock.subscribe(() => {})
    const seen: number[] = []
    let previous = clock.getOverdueNow()
    for (let tick = 1; tick <= ticks; tick++) {
      vi.advanceTimersByTime(CLOCK_TICK_MS)
      const moment = clock.getOverdueNow()
      if (moment !== previous) {
        seen.push(tick)
        // It moves to the tick that began the new epoch.
        expect(moment).toBe(clock.getNow())
      }
      previous = moment
    }
    expect(seen).toEqual(changes)
  })
})
