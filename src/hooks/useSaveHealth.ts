import { useCallback, useState } from 'react'
import type { SaveReport } from './usePersistedState'

export interface SaveHealth {
  /** Storage keys whose latest write failed. */
  failingKeys: readonly string[]
  report: SaveReport
}

/**
 * Collects the outcome of every storage write in one place, so a failed save
 * stays visible until a later write of the same key succeeds.
 */
export function useSaveHealth(): SaveHealth {
  const [failingKeys, setFailingKeys] = useState<readonly string[]>([])
  const report = useCallback<SaveReport>((key, ok) => {
    setFailingKeys((prev) => {
      const failing = prev.includes(key)
      if (ok === !failing) return prev
      return ok ? prev.filter((k) => k !== key) : [...prev, key]
    })
  }, [])
  return { failingKeys, report }
}
