import { buildDemoTasks } from './demoTasks'
import type { Task } from './task'
import { withOwnIds } from './taskId'
import { PartlyUnreadable } from './unreadable'

export type NetworkMode = 'offline' | 'server' | 'client'

/**
 * How one stored value is read, written and reported. `parse` receives a
 * non-empty stored text and throws when it can't use it; the default then
 * applies.
 */
export interface StoredPreference<T> {
  key: string
  defaultValue: () => T
  parse: (raw: string) => T
  serialize: (value: T) => string
  /** Console text of a failed write. */
  failureText: string
  /** Whether the error object follows the failure text in the console. */
  logError: boolean
  logLevel: 'warn' | 'error'
  /** Runs right after a successful write, inside the same guarded step. */
  afterWrite?: (value: T) => void
}

/** A stored name list: its texts, each once. Entries of another kind make it partly unreadable. */
function parseStringList(raw: string): string[] {
  const value: unknown = JSON.parse(raw)
  if (!Array.isArray(value)) throw new TypeError('stored list is not an array')
  const names = [...new Set(value.filter((entry): entry is string => typeof entry === 'string'))]
  if (value.some((entry) => typeof entry !== 'string')) throw new PartlyUnreadable(names)
  return names
}

function parseTaskList(raw: string): Task[] {
  const value: unknown = JSON.parse(raw)
  // A list that isn't an array, or entries that aren't records, would break
  // every view; such a stored value counts as malformed.
  if (!Array.isArray(value)) throw new TypeError('stored task list is not an array')
  const records = value.filter((entry): entry is Task => typeof entry === 'object' && entry !== null && !Array.isArray(entry))
  // Two records under one id would be opened, deleted and undone as one.
  const tasks = withOwnIds(records)
  if (records.length !== value.length) throw new PartlyUnreadable(tasks)
  return tasks
}

export const THEME_ATTRIBUTE = 'data-theme'

export function applyTheme(darkMode: boolean): void {
  document.documentElement.setAttribute(THEME_ATTRIBUTE, darkMode ? 'dark' : 'light')
}

export const tasksPref: StoredPreference<Task[]> = {
  key: 'vortak7_tasks',
  defaultValue: () => buildDemoTasks(),
  parse: parseTaskList,
  serialize: (tasks) => JSON.stringify(tasks),
  failureText: 'Failed to save tasks:',
  logError: true,
  logLevel: 'error',
}

/** A stored list of names, empty by default. */
function nameListPref(key: string, failureText: string): StoredPreference<string[]> {
  return {
    key,
    defaultValue: () => [],
    parse: parseStringList,
    serialize: (list) => JSON.stringify(list),
    failureText,
    logError: true,
    logLevel: 'warn',
  }
}

export const tagsPref = nameListPref('vortak7_tags', 'Failed to save tags:')
export const columnsPref = nameListPref('vortak7_columns', 'Failed to save columns:')

/** Held as "dark mode on"; only the exact text "light" turns it off. */
export const themePref: StoredPreference<boolean> = {
  key: 'vortak7_theme',
  defaultValue: () => true,
  parse: (raw) => {
    if (raw !== 'light' && raw !== 'dark') throw new TypeError('unknown theme')
    return raw === 'dark'
  },
  serialize: (dark) => (dark ? 'dark' : 'light'),
  failureText: 'Failed to save theme:',
  logError: true,
  logLevel: 'warn',
  afterWrite: applyTheme,
}

export const usernamePref: StoredPreference<string> = {
  key: 'vortak7_username',
  defaultValue: () => '',
  parse: (raw) => raw,
  serialize: (name) => name,
  failureText: 'Failed to save username',
  logError: false,
  logLevel: 'warn',
}

const NETWORK_MODES: readonly NetworkMode[] = ['offline', 'server', 'client']

export const networkModePref: StoredPreference<NetworkMode> = {
  key: 'vortak7_network_mode',
  defaultValue: () => 'offline',
  parse: (raw) => {
    if (!(NETWORK_MODES as readonly string[]).includes(raw)) throw new TypeError('unknown network mode')
    return raw as NetworkMode
  },
  serialize: (mode) => mode,
  failureText: 'Failed to save network mode:',
  logError: true,
  logLevel: 'warn',
}
