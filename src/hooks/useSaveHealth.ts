import { useCallback, useRef, useState, useSyncExternalStore } from 'react'
import { storageLayer } from '../lib/store/activeStore'
import type { SaveReport } from './usePersistedState'

export interface SaveHealth {
  /** Storage keys whose latest write failed. */
  failingKeys: readonly string[]
  /** Some change is not written: a key's write failed, or the store refused a batch it keeps. */
  failing: boolean
  report: SaveReport
}

/**
 * Collects the outcome of every storage write in one place, so a failed save
 * stays visible until the key is written. A successful write shows that the
 * storage works again, so every key still marked as failing is written anew
 * then: the warning does not wait for those values to change. The program's
 * store reports what it refused itself, and is asked to try again then too.
 */
export function useSaveHealth(): SaveHealth {
  const layer = storageLayer()
  const storeFailing = useSyncExternalStore(layer.subscribe, () => layer.status().failing)
  const [failingKeys, setFailingKeys] = useState<readonly string[]>([])
  const retries = useRef(new Map<string, () => void>())
  const retrying = useRef(false)
  const report = useCallback<SaveReport>((key, ok, retry) => {
    if (!ok) {
      if (retry) retries.current.set(key, retry)
    } else {
      retries.current.delete(key)
      layer.retryFailed()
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
  }, [layer])
  return { failingKeys, failing: storeFailing || failingKeys.length > 0, report }
}
