import { useEffect, useState } from 'react'
import { BOOT_LINE_INTERVAL_MS, BOOT_LINES, BOOT_TOTAL_MS } from '../lib/bootLines'

export interface BootState {
  booting: boolean
  bootLines: string[]
  bootProgress: number
}

/** The start-up screen: one line every 450 ms, then gone at 6 s. */
export function useBoot(): BootState {
  const [booting, setBooting] = useState(true)
  const [bootLines, setBootLines] = useState<string[]>([])
  const [bootProgress, setBootProgress] = useState(0)

  useEffect(() => {
    const timers = BOOT_LINES.map((line, i) =>
      setTimeout(() => {
        setBootLines((prev) => [...prev, line])
        setBootProgress(((i + 1) / BOOT_LINES.length) * 100)
      }, i * BOOT_LINE_INTERVAL_MS),
    )
    timers.push(setTimeout(() => setBooting(false), BOOT_TOTAL_MS))
    // The sequence runs once for the life of the page; the timers are cleared
    // only if the component itself goes away.
    return () => timers.forEach(clearTimeout)
  }, [])

  return { booting, bootLines, bootProgress }
}
