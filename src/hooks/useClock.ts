import { useEffect, useState } from 'react'

export const CLOCK_TICK_MS = 1000

/** The current time, refreshed every second (each tick re-renders the page). */
export function useClock(): Date {
  const [clockTime, setClockTime] = useState(() => new Date())
  useEffect(() => {
    const id = setInterval(() => setClockTime(new Date()), CLOCK_TICK_MS)
    return () => clearInterval(id)
  }, [])
  return clockTime
}
