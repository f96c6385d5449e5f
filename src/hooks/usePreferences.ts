import { columnsPref, networkModePref, tagsPref, themePref, usernamePref } from '../lib/preferences'
import { usePersistedState, type SaveReport } from './usePersistedState'

/**
 * Every persisted preference as [value, setter]. Each is read once at the
 * first render and written after every change; the first writes run in the
 * order of the members here.
 */
export function usePreferences(report: SaveReport) {
  return {
    userName: usePersistedState(usernamePref, report),
    networkMode: usePersistedState(networkModePref, report),
    customColumns: usePersistedState(columnsPref, report),
    darkMode: usePersistedState(themePref, report),
    customTags: usePersistedState(tagsPref, report),
  }
}

export type Preferences = ReturnType<typeof usePreferences>
