import { useEffect, useMemo, useState, type Dispatch, type SetStateAction } from 'react'
import type { StoredPreference } from '../lib/preferences'
import { readStored, writeStored } from '../lib/storage'
import { PartlyUnreadable, keepUnreadable } from '../lib/unreadable'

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

/** Writes one value whole; logs and reports a failure instead of throwing. */
export function writePreference<T>(preference: StoredPreference<T>, value: T, report?: SaveReport): boolean {
  try {
    writeStored(preference.key, preference.serialize(value))
    preference.afterWrite?.(value)
  } catch (error) {
    const log = preference.logLevel === 'error' ? console.error : console.warn
    if (preference.logError) log(preference.failureText, error)
    else log(preference.failureText)
    report?.(preference.key, false, () => writePreference(preference, value, report))
    return false
  }
  report?.(preference.key, true)
  return true
}

/**
 * State read once from storage at the first render and written back whole
 * after every change (and once after the first render, which also replaces a
 * malformed stored value with what was actually used).
 */
export function usePersistedState<T>(
  preference: StoredPreference<T>,
  report?: SaveReport,
): [T, Dispatch<SetStateAction<T>>] {
  const [value, setValue] = useState<T>(() => readPreference(preference))
  useEffect(() => {
    writePreference(preference, value, report)
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a change of the value itself triggers a write; the preference and the report are fixed for a key
  }, [value])
  // The same pair until the value changes, so what is handed it can be memoised.
  return useMemo<[T, Dispatch<SetStateAction<T>>]>(() => [value, setValue], [value])
}
