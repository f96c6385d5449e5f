import type { Task } from '../task'
import { createNativeLayer, parseOpened, type FrameScheduler, type Invoke } from './nativeLayer'
import type { StorageLayer } from './storageLayer'
import { KEY_PREFIX, MOVED_MARK_KEY, TASKS_KEY } from './storeOps'

/** What the first start moves into the store. */
export interface LocalData {
  tasks: Task[]
  values: Record<string, string>
}

export interface OpenOptions {
  invoke: Invoke
  /** The page's local storage, where its data was kept before the store. */
  local?: () => Storage
  /** Reads a stored task list as the page's loading does; throws when it cannot use it. */
  parseTasks: (raw: string) => Task[]
  /** The usable part of a list that read only in part, if the error carries one. */
  partOf?: (error: unknown) => Task[] | undefined
  /** The list a new user starts with. */
  defaultTasks: () => Task[]
  frame?: FrameScheduler
}

/**
 * The page's data in local storage, if it was never moved: every program key,
 * the task list read by the page's own rules (what does not read is kept as
 * "<key>_unreadable", as the page would have kept it). Null when there is
 * nothing to move.
 */
export function collectLocalData(
  storage: Storage,
  parseTasks: OpenOptions['parseTasks'],
  partOf: NonNullable<OpenOptions['partOf']>,
  defaultTasks: OpenOptions['defaultTasks'],
): LocalData | null {
  if (storage.getItem(MOVED_MARK_KEY) !== null) return null
  const values: Record<string, string> = {}
  let tasks: Task[] = []
  let found = false
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i)
    if (key === null || !key.startsWith(KEY_PREFIX)) continue
    const text = storage.getItem(key)
    if (text === null) continue
    found = true
    if (key !== TASKS_KEY) values[key] = text
    else if (text !== '') {
      try {
        tasks = parseTasks(text)
      } catch (error) {
        tasks = partOf(error) ?? defaultTasks()
        values[TASKS_KEY + '_unreadable'] = text
      }
    }
  }
  return found ? { tasks, values } : null
}

/**
 * Opens the program's store and, on the first start with it, moves what the
 * page's local storage holds into it in one step. Local storage is marked as
 * moved only after the store has taken it (its keys stay, unread): a start cut
 * short before the mark moves it again, and the store takes it only once.
 * Rejects with the store's text when it cannot be opened.
 */
export async function openNativeStore(options: OpenOptions): Promise<StorageLayer> {
  const { invoke } = options
  let opened = parseOpened(await invoke('store_open', {}))
  if (!opened.movedFromLocal && !opened.readOnly) {
    let storage: Storage | null = null
    try {
      storage = (options.local ?? (() => window.localStorage))()
    } catch (error) {
      console.warn('Local storage cannot be read for the move into the store:', error)
    }
    const local = storage ? collectLocalData(storage, options.parseTasks, options.partOf ?? (() => undefined), options.defaultTasks) : null
    // A new store begins with the list a new user sees, as a new page did.
    const fresh = opened.tasks.length === 0 && Object.keys(opened.values).length === 0
    const data = local ?? { tasks: fresh ? options.defaultTasks() : [], values: {} }
    await invoke('store_move_local', { tasks: data.tasks, values: data.values })
    if (local && storage) {
      try {
        storage.setItem(MOVED_MARK_KEY, '1')
      } catch (error) {
        console.warn('Failed to mark local storage as moved; it is moved again next time:', error)
      }
    }
    opened = parseOpened(await invoke('store_open', {}))
  }
  return createNativeLayer(invoke, opened, options.frame)
}
