import { overdueEpoch } from './dates'

export const CLOCK_TICK_MS = 1000

/**
 * The page's one clock. Whatever shows the time subscribes to it, so a tick
 * re-renders only that; the rest of the page follows the overdue moment,
 * which changes a few times a day.
 *
 * The timer runs while anything is subscribed: it starts with the first
 * subscriber and stops with the last, so a source that is created but never
 * used (or a component that goes away) leaves no timer behind.
 */
export interface ClockSource {
  subscribe: (onTick: () => void) => () => void
  /** The time of the latest tick; the same object until the next one. */
  getNow: () => Date
  /**
   * The tick at which the current overdue epoch began: the same object for
   * as long as no task's overdue state can change, so it serves as the
   * `now` of overdue marks and counters without changing every second.
   */
  getOverdueNow: () => Date
}

export function createClockSource(tickMs: number = CLOCK_TICK_MS): ClockSource {
  const listeners = new Set<() => void>()
  let now = new Date()
  let overdueNow = now
  let epoch = overdueEpoch(now)
  let timer: ReturnType<typeof setInterval> | undefined

  const read = () => {
    now = new Date()
    const nextEpoch = overdueEpoch(now)
    if (nextEpoch !== epoch) {
      epoch = nextEpoch
      overdueNow = now
    }
  }
  const tick = () => {
    read()
    for (const listener of [...listeners]) listener()
  }

  return {
    subscribe(onTick) {
      if (listeners.size === 0) {
        // The time may have moved on while nothing was listening.
        read()
        timer = setInterval(tick, tickMs)
      }
      listeners.add(onTick)
      return () => {
        listeners.delete(onTick)
        if (listeners.size === 0 && timer !== undefined) {
          clearInterval(timer)
          timer = undefined
        }
      }
    },
    getNow: () => now,
    getOverdueNow: () => overdueNow,
  }
}
