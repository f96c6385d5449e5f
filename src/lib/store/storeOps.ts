import type { Task } from '../task'

/** One change of the store, as the native store's `store_apply` takes it. */
export type StoreOp =
  | { op: 'put_task'; task: Task; before?: string }
  | { op: 'delete_task'; id: string }
  | { op: 'replace_tasks'; tasks: Task[] }
  | { op: 'set'; key: string; value: string | null }
  /**
   * A value that is a JSON array grows by `items` at its end and keeps its
   * last `keep` items: a long list (the chat history) is not written whole
   * for every line.
   */
  | { op: 'append'; key: string; items: unknown[]; keep: number }

/** Whether the op changes the task list (the others change values). */
export const isTaskOp = (op: StoreOp): boolean => op.op !== 'set' && op.op !== 'append'

/** A value of the store's key space: the task list is kept apart, never under this key. */
export const TASKS_KEY = 'vortak7_tasks'

/** Set in local storage once its data has been moved into the store: it is not moved again. */
export const MOVED_MARK_KEY = 'vortak7_moved_to_store'

/** Every key the program keeps starts so; only these are moved into the store. */
export const KEY_PREFIX = 'vortak7_'

/**
 * The list after `ops`, with the store's rules: a put replaces a task of the
 * same id where it stands, else goes before `before` (or to the end when that
 * is absent). Used for what the page shows on top of a reloaded store.
 */
export function applyTaskOps(tasks: readonly Task[], ops: readonly StoreOp[]): Task[] {
  let list = [...tasks]
  for (const op of ops) {
    if (op.op === 'replace_tasks') list = [...op.tasks]
    else if (op.op === 'delete_task') list = list.filter((t) => t.id !== op.id)
    else if (op.op === 'put_task') {
      const at = list.findIndex((t) => t.id === op.task.id)
      if (at >= 0) list[at] = op.task
      else {
        const before = op.before === undefined ? -1 : list.findIndex((t) => t.id === op.before)
        if (before >= 0) list.splice(before, 0, op.task)
        else list.push(op.task)
      }
    }
  }
  return list
}

/**
 * The text of a list value after an append: a value that is not a JSON array
 * (or is absent) counts as empty, as the store takes it.
 */
export function appendedText(value: string | null | undefined, items: readonly unknown[], keep: number): string {
  let list: unknown[] = []
  try {
    const parsed: unknown = value ? JSON.parse(value) : []
    if (Array.isArray(parsed)) list = parsed
  } catch {
    // Replaced, as the store replaces it.
  }
  const all = [...list, ...items]
  return JSON.stringify(keep > 0 ? all.slice(-keep) : [])
}

/** The values after `ops`: a set of null removes the key. */
export function applyValueOps(values: Record<string, string>, ops: readonly StoreOp[]): Record<string, string> {
  const next = { ...values }
  for (const op of ops) {
    if (op.op === 'append') next[op.key] = appendedText(next[op.key], op.items, op.keep)
    if (op.op !== 'set') continue
    if (op.value === null) delete next[op.key]
    else next[op.key] = op.value
  }
  return next
}

/** A refusal's text, whatever form the bridge or storage gave it. */
export function reasonText(error: unknown): string {
  if (typeof error === 'string') return error
  if (error instanceof Error) return error.message
  return String(error)
}
