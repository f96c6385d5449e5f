import { useMemo } from 'react'
import { columnsPref, networkModePref, tagsPref, themePref, usernamePref } from '../lib/preferences'
import { usePersistedState, type SaveReport } from './usePersistedState'

/**
 * Every persisted preference as [value, setter]. Each is read once at the
 * first render and written after every change; the first writes run in the
 * order of the members here. The object stays the same until one of them
 * changes.
 */
export function usePreferences(report: SaveReport) {
  const userName = usePersistedState(usernamePref, report)
  const networkMode = usePersistedState(networkModePref, report)
  const customColumns = usePersistedState(columnsPref, report)
  const darkMode = usePersistedState(themePref, report)
  const customTags = usePersistedState(tagsPref, report)
  return useMemo(
    () => ({ userName, networkMode, customColumns, darkMode, customTags }),
    [userName, networkMode, customColumns, darkMode, customTags],
  )
}

export type Preferences = ReturnType<typeof usePreferences>
