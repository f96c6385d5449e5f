import { useCallback, useRef, useState } from 'react'
import type { SaveReport } from './usePersistedState'

export interface SaveHealth {
  /** Storage keys whose latest write failed. */
  failingKeys: readonly string[]
  report: SaveReport
}

/**
 * Collects the outcome of every storage write in one place, so a failed save
 * stays visible until the key is written. A successful write shows that the
 * storage works again, so every key still marked as failing is written anew
 * then: the warning does not wait for those values to change.
 */
export function useSaveHealth(): SaveHealth {
  const [failingKeys, setFailingKeys] = useState<readonly string[]>([])
  const retries = useRef(new Map<string, () => void>())
  const retrying = useRef(false)
  const report = useCallback<SaveReport>((key, ok, retry) => {
    if (!ok) {
      if (retry) retries.current.set(key, retry)
    } else {
      retries.current.delete(key)
      // The retries report back through here; they must not start another round.
      if (!retrying.current && retries.current.size > 0) {
        retrying.current = true
        try {
          for (const again of [...retries.current.values()]) again()
        } finally {
          retrying.current = false
        }
      }
    }
    setFailingKeys((prev) => {
      const failing = prev.includes(key)
      if (ok === !failing) return prev
      return ok ? prev.filter((k) => k !== key) : [...prev, key]
    })
  }, [])
  return { failingKeys, report }
}
