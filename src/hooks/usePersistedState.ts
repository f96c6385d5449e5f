import { useEffect, useMemo, useRef, useState, type Dispatch, type SetStateAction } from 'react'
import { createDeferredWrite, type DeferredWriteTiming } from '../lib/deferredWrite'
import { onPageLeaving } from '../lib/pageLeaving'
import type { StoredPreference } from '../lib/preferences'
import { readStored, writeStored } from '../lib/storage'
import { storageLayer } from '../lib/store/activeStore'
import { PartlyUnreadable, keepUnreadable, mayOverwrite } from '../lib/unreadable'

/**
 * Receives the outcome of every write of a stored key; a failed write hands
 * over how to try it again.
 */
export type SaveReport = (key: string, ok: boolean, retry?: () => void) => void

/**
 * The stored value, or the default when there is none. A text that cannot be
 * read (in whole or in part) is copied aside before the first write replaces
 * it, so nothing the user had is thrown away.
 */
export function readPreference<T>(preference: StoredPreference<T>): T {
  const raw = readStored(preference.key)
  if (raw === null || raw === '') return preference.defaultValue()
  try {
    return preference.parse(raw)
  } catch (error) {
    keepUnreadable(preference.key, raw)
    return error instanceof PartlyUnreadable ? (error.value as T) : preference.defaultValue()
  }
}

/**
 * Writes one value whole; logs and reports a failure instead of throwing. The
 * retry handed over on a failure writes this same value again unless `retry`
 * says otherwise (one that writes whatever is latest by then).
 */
export function writePreference<T>(
  preference: StoredPreference<T>,
  value: T,
  report?: SaveReport,
  retry: () => void = () => writePreference(preference, value, report),
): boolean {
  try {
    if (!mayOverwrite(preference.key)) throw new Error(`the unreadable text of ${preference.key} is not kept yet`)
    writeStored(preference.key, preference.serialize(value))
    preference.afterWrite?.(value)
  } catch (error) {
    const log = preference.logLevel === 'error' ? console.error : console.warn
    if (preference.logError) log(preference.failureText, error)
    else log(preference.failureText)
    report?.(preference.key, false, retry)
    return false
  }
  report?.(preference.key, true)
  return true
}

export interface PersistOptions<T = unknown> {
  /**
   * Writes after a change wait and are merged, as this says, instead of
   * going out before the frame that shows the change (a large value). A
   * waiting write still goes out when the page is hidden or left, its window
   * closes, or the component goes.
   */
  deferWrites?: DeferredWriteTiming
  /**
   * The value is the program store's own (a task list kept as rows): it is
   * taken from here and never written whole; its changes go as operations.
   */
  storeOwned?: () => T
}

/**
 * State read once from storage at the first render and written back whole
 * after every change (and at once after the first render, which also
 * replaces a malformed stored value with what was actually used).
 */
export function usePersistedState<T>(
  preference: StoredPreference<T>,
  report?: SaveReport,
  options: PersistOptions<T> = {},
): [T, Dispatch<SetStateAction<T>>] {
  const owned = options.storeOwned
  const [value, setValue] = useState<T>(() => (owned ? owned() : readPreference(preference)))
  const written = useRef(false)
  // Fixed for the life of the component, as the preference and the report are.
  const [deferred] = useState(() => {
    const timing = options.deferWrites
    if (!timing) return null
    // Its retry writes whatever is latest then, not the value that failed.
    const writer = createDeferredWrite(
      value,
      (latest: T) => writePreference(preference, latest, report, writer.writeNow),
      timing,
    )
    return writer
  })

  useEffect(() => {
    if (owned) return
    if (!deferred) writePreference(preference, value, report)
    else if (written.current) deferred.schedule(value)
    // The start-up write (of the value the writer was made with) stays
    // immediate: it is not in the way of any interaction, and an unreadable
    // stored value was kept aside already.
    else deferred.writeNow()
    written.current = true
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a change of the value itself triggers a write; the preference and the report are fixed for a key
  }, [value])

  // The store changed elsewhere (the command line): its value is shown.
  useEffect(() => {
    if (owned) return
    return storageLayer().onReload(() => {
      const raw = readStored(preference.key)
      if (raw === null) return
      setValue((current) => (raw === preference.serialize(current) ? current : readPreference(preference)))
    })
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the preference is fixed for a key, the store for the page
  }, [])

  useEffect(() => {
    if (!deferred) return
    const stop = onPageLeaving(deferred.flush)
    return () => {
      stop()
      deferred.flush()
    }
  }, [deferred])

  // The same pair until the value changes, so what is handed it can be memoised.
  return useMemo<[T, Dispatch<SetStateAction<T>>]>(() => [value, setValue], [value])
}
