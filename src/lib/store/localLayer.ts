import type { Task } from '../task'
import { STORE_OK, type StorageLayer } from './storageLayer'
import { TASKS_KEY, appendedText, isTaskOp, reasonText, type StoreOp } from './storeOps'

/** The refusal of an all-or-nothing write to local storage. */
export function localRefusal(error: unknown): string {
  return `Данные не сохранены: ${reasonText(error)}`
}

/**
 * Local storage as the web page keeps it: a value per key, the task list
 * whole under its own key (written by the task store, deferred).
 */
export function createLocalLayer(storage: () => Storage = () => window.localStorage): StorageLayer {
  const read = (key: string): string | null => {
    try {
      return storage().getItem(key)
    } catch {
      return null
    }
  }
  const write = (key: string, value: string | null): void => {
    if (value === null) storage().removeItem(key)
    else storage().setItem(key, value)
  }

  // Every key the step touches is put back as it was when one write fails.
  const commit = (ops: readonly StoreOp[], tasksAfter?: readonly Task[]): Promise<void> => {
    const writes = new Map<string, string | null>()
    for (const op of ops) {
      if (op.op === 'set') writes.set(op.key, op.value)
      else if (op.op === 'append')
        writes.set(op.key, appendedText(writes.has(op.key) ? writes.get(op.key) : read(op.key), op.items, op.keep))
    }
    if (tasksAfter && ops.some(isTaskOp)) writes.set(TASKS_KEY, JSON.stringify(tasksAfter))
    const before = new Map<string, string | null>()
    try {
      for (const [key, value] of writes) {
        before.set(key, read(key))
        write(key, value)
      }
    } catch (error) {
      for (const [key, value] of before) {
        try {
          write(key, value)
        } catch (undoError) {
          console.error(`Failed to put ${key} back after a refused write:`, undoError)
        }
      }
      return Promise.reject(new Error(localRefusal(error)))
    }
    return Promise.resolve()
  }

  return {
    kind: 'local',
    read,
    write,
    append: (key, _items, all) => write(key, JSON.stringify(all)),
    tasks: () => null,
    change: () => {},
    commit,
    flush: () => {},
    retryFailed: () => {},
    status: () => STORE_OK,
    subscribe: () => () => {},
    reload: () => Promise.resolve(),
    onReload: () => () => {},
  }
}
