import type { Task } from '../task'
import type { StoreOp } from './storeOps'

/** What the status bar says of the store. */
export interface StoreStatus {
  /** A batch of changes was refused and is kept to be written again. */
  failing: boolean
  /** Why the latest batch was refused. */
  failure: string | null
  /** The store writes nothing (written by a newer program, for one). */
  readOnly: boolean
  /** Said once at start (a damaged store kept aside and rebuilt, for one). */
  notice: string | null
}

export const STORE_OK: StoreStatus = { failing: false, failure: null, readOnly: false, notice: null }

/**
 * The one way every stored value goes. Two back ends: the program's own store
 * (a change is a small operation, sent once per frame) and the page's local
 * storage, keyed as the web page always kept it.
 */
export interface StorageLayer {
  readonly kind: 'native' | 'local'
  /** A stored value, or null; never throws. */
  read: (key: string) => string | null
  /**
   * Stores a value (null removes it). Local storage throws what it throws
   * (full, disabled); the store never throws here and reports a refusal
   * through its status.
   */
  write: (key: string, value: string | null) => void
  /**
   * A value that is a JSON array: `items` were added at its end, and `all` is
   * the whole list now. The store is sent only the new items (and how many it
   * keeps); local storage is written `all`. Throws as `write` does.
   */
  append: (key: string, items: readonly unknown[], all: readonly unknown[]) => void
  /** The store's task list as loaded; null where the list is a value of its own key (local storage). */
  tasks: () => Task[] | null
  /** Sends task changes. Local storage keeps the whole list under its key and ignores them. */
  change: (ops: readonly StoreOp[]) => void
  /**
   * Writes `ops` after everything sent before them as one all-or-nothing
   * step; resolves once written, rejects with the reason otherwise. Local
   * storage needs the task list as it is after them (`tasksAfter`).
   */
  commit: (ops: readonly StoreOp[], tasksAfter?: readonly Task[]) => Promise<void>
  /** Sends what waits for its frame now (the page is going). */
  flush: () => void
  /** Tries again what was refused, now. */
  retryFailed: () => void
  status: () => StoreStatus
  /** Called whenever the status changes. */
  subscribe: (listener: () => void) => () => void
  /** Reads the store again after it was changed elsewhere; the changes not yet written stay on top. */
  reload: () => Promise<void>
  /** Called with the list to show after the store was changed elsewhere and read again. */
  onReload: (listener: (tasks: Task[]) => void) => () => void
}
