import { useState, useSyncExternalStore } from 'react'
import { createClockSource, type ClockSource } from '../lib/clockSource'

/** The page's clock source, created once for the life of the component that calls this. */
export function useClockSource(): ClockSource {
  const [clock] = useState(createClockSource)
  return clock
}

/** The current time; re-renders the caller on every tick. */
export function useNow(clock: ClockSource): Date {
  return useSyncExternalStore(clock.subscribe, clock.getNow)
}

/**
 * The current moment as far as overdue marks go; re-renders the caller only
 * when some task's overdue state may have changed.
 */
export function useOverdueNow(clock: ClockSource): Date {
  return useSyncExternalStore(clock.subscribe, clock.getOverdueNow)
}
