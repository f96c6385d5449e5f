import { useCallback, useMemo } from 'react'
import { TASK_LIST_WRITE_TIMING } from '../lib/deferredWrite'
import { insertAtPlace, type ListPlace } from '../lib/listPlace'
import { tasksPref } from '../lib/preferences'
import type { Task, TaskChanges, TaskFields } from '../lib/task'
import { newTaskId } from '../lib/taskId'
import { usePersistedState, type SaveReport } from './usePersistedState'

export interface TaskStore {
  tasks: Task[]
  addTask: (fields: TaskFields) => Task
  /** Appends several records in one change, as `addTask` would one by one (an import). */
  addTasks: (list: readonly TaskFields[]) => Task[]
  updateTask: (id: string, changes: TaskChanges) => void
  deleteTask: (id: string) => void
  /** Puts a deleted record back, whole and with its id, where it stood (an undo). */
  restoreTask: (task: Task, place: ListPlace<string>) => void
  toggleComplete: (id: string) => void
  moveTask: (id: string, changes: TaskChanges) => void
}

function mergeInto(tasks: Task[], id: string, changes: TaskChanges): Task[] {
  return tasks.map((t) => {
    if (t.id !== id) return t
    const next: Task = { ...t, ...changes }
    // A field given as undefined is removed, so it is absent from the stored
    // JSON rather than kept with its old value.
    for (const [k, v] of Object.entries(changes)) if (v === undefined) delete next[k]
    return next
  })
}

const persistOptions = { deferWrites: TASK_LIST_WRITE_TIMING }

/**
 * The task list, loaded from storage at the first render and written back
 * whole shortly after changes: thousands of tasks take longer to write than
 * a frame lasts, so the write waits until the change has been drawn (and
 * goes out at once when the page is hidden or closed). Every operation works
 * on the latest list, so several operations within one event apply in order.
 */
export function useTaskStore(report?: SaveReport): TaskStore {
  const [tasks, setTasks] = usePersistedState(tasksPref, report, persistOptions)

  const addTask = useCallback(
    (fields: TaskFields): Task => {
      const now = Date.now()
      const task: Task = { ...fields, id: newTaskId(now), createdAt: new Date(now).toISOString() }
      setTasks((prev) => [...prev, task])
      return task
    },
    [setTasks],
  )

  const addTasks = useCallback(
    (list: readonly TaskFields[]): Task[] => {
      const now = Date.now()
      const createdAt = new Date(now).toISOString()
      // Thousands of ids made within one millisecond differ only in their
      // random part, which can repeat; a repeat is drawn again.
      const ids = new Set<string>()
      const added = list.map((fields): Task => {
        let id = newTaskId(now)
        while (ids.has(id)) id = newTaskId(now)
        ids.add(id)
        return { ...fields, id, createdAt }
      })
      if (added.length > 0) setTasks((prev) => [...prev, ...added])
      return added
    },
    [setTasks],
  )

  const updateTask = useCallback(
    (id: string, changes: TaskChanges) => setTasks((prev) => mergeInto(prev, id, changes)),
    [setTasks],
  )

  const deleteTask = useCallback((id: string) => setTasks((prev) => prev.filter((t) => t.id !== id)), [setTasks])

  const restoreTask = useCallback(
    (task: Task, place: ListPlace<string>) => setTasks((prev) => insertAtPlace(prev, task, place, (t) => t.id)),
    [setTasks],
  )

  const toggleComplete = useCallback(
    (id: string) => setTasks((prev) => prev.map((t) => (t.id === id ? { ...t, completed: t.completed !== true } : t))),
    [setTasks],
  )

  return useMemo(
    () => ({ tasks, addTask, addTasks, updateTask, deleteTask, restoreTask, toggleComplete, moveTask: updateTask }),
    [tasks, addTask, addTasks, updateTask, deleteTask, restoreTask, toggleComplete],
  )
}
