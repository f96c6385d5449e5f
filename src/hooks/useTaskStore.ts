import { useCallback, useEffect, useMemo, useRef, useState } from 'react'
import { TASK_LIST_WRITE_TIMING } from '../lib/deferredWrite'
import { insertAtPlace, type ListPlace } from '../lib/listPlace'
import { tasksPref } from '../lib/preferences'
import { occurrenceAfter, recurrenceLast } from '../lib/recurrence'
import { storageLayer } from '../lib/store/activeStore'
import type { StoreOp } from '../lib/store/storeOps'
import type { Task, TaskChanges, TaskFields } from '../lib/task'
import { newTaskId } from '../lib/taskId'
import { usePersistedState, type PersistOptions, type SaveReport } from './usePersistedState'

export interface TaskStore {
  tasks: Task[]
  addTask: (fields: TaskFields) => Task
  /** Appends several records in one change, as `addTask` would one by one. */
  addTasks: (list: readonly TaskFields[]) => Task[]
  /**
   * Appends records and sets values in one all-or-nothing write (an import);
   * resolves with the tasks added once written, rejects with the reason, and
   * changes nothing on screen until then.
   */
  importTasks: (list: readonly TaskFields[], values?: Readonly<Record<string, string>>) => Promise<Task[]>
  /** Replaces the whole list once written (a backup restored); resolves with the list it replaced. */
  replaceTasks: (list: readonly Task[]) => Promise<Task[]>
  updateTask: (id: string, changes: TaskChanges) => void
  deleteTask: (id: string) => void
  /** Puts a deleted record back, whole and with its id, where it stood (an undo). */
  restoreTask: (task: Task, place: ListPlace<string>) => void
  toggleComplete: (id: string) => void
  moveTask: (id: string, changes: TaskChanges) => void
}

/** The task with `changes` merged in; a field given as undefined is removed rather than kept. */
function merged(task: Task, changes: TaskChanges): Task {
  const next: Task = { ...task, ...changes }
  for (const [k, v] of Object.entries(changes)) if (v === undefined) delete next[k]
  return next
}

/**
 * Tasks made of records, each with a new id and this moment as its creation.
 * Ids made within one millisecond differ only in their random part, which can
 * repeat; a repeat is drawn again.
 */
export function tasksFromFields(list: readonly TaskFields[]): Task[] {
  const now = Date.now()
  const createdAt = new Date(now).toISOString()
  const ids = new Set<string>()
  return list.map((fields): Task => {
    let id = newTaskId(now)
    while (ids.has(id)) id = newTaskId(now)
    ids.add(id)
    return recurrenceLast({ ...fields, id, createdAt })
  })
}

const localOptions: PersistOptions<Task[]> = { deferWrites: TASK_LIST_WRITE_TIMING }

/**
 * The task list. Each change is shown at once and handed to the storage
 * layer as what it is (a task put or deleted): the program's store writes it
 * as a row; local storage gets the whole list shortly after, once the change
 * has been drawn. Every operation works on the latest list, so several
 * operations within one event apply in order.
 */
export function useTaskStore(report?: SaveReport): TaskStore {
  // One layer for the life of the page.
  const layer = storageLayer()
  const [options] = useState<PersistOptions<Task[]>>(() => {
    const owned = layer.tasks()
    return owned ? { storeOwned: () => owned } : localOptions
  })
  const [tasks, setTasks] = usePersistedState(tasksPref, report, options)
  const latest = useRef(tasks)

  const show = useCallback(
    (next: Task[], ops: readonly StoreOp[]) => {
      latest.current = next
      setTasks(next)
      layer.change(ops)
    },
    [layer, setTasks],
  )

  // The store changed elsewhere (the command line): what it holds now, with this page's unsent changes on top.
  useEffect(
    () =>
      layer.onReload((list) => {
        latest.current = list
        setTasks(list)
      }),
    [layer, setTasks],
  )

  const addTask = useCallback(
    (fields: TaskFields): Task => {
      const now = Date.now()
      const task: Task = recurrenceLast({ ...fields, id: newTaskId(now), createdAt: new Date(now).toISOString() })
      show([...latest.current, task], [{ op: 'put_task', task }])
      return task
    },
    [show],
  )

  const addTasks = useCallback(
    (list: readonly TaskFields[]): Task[] => {
      const added = tasksFromFields(list)
      if (added.length > 0)
        show(
          [...latest.current, ...added],
          added.map((task) => ({ op: 'put_task', task })),
        )
      return added
    },
    [show],
  )

  const importTasks = useCallback(
    async (list: readonly TaskFields[], values: Readonly<Record<string, string>> = {}): Promise<Task[]> => {
      const added = tasksFromFields(list)
      const ops: StoreOp[] = added.map((task) => ({ op: 'put_task', task }))
      for (const [key, value] of Object.entries(values)) ops.push({ op: 'set', key, value })
      await layer.commit(ops, [...latest.current, ...added])
      if (added.length > 0) {
        latest.current = [...latest.current, ...added]
        setTasks(latest.current)
      }
      return added
    },
    [layer, setTasks],
  )

  const replaceTasks = useCallback(
    async (list: readonly Task[]): Promise<Task[]> => {
      const next = [...list]
      await layer.commit([{ op: 'replace_tasks', tasks: next }], next)
      const before = latest.current
      latest.current = next
      setTasks(next)
      return before
    },
    [layer, setTasks],
  )

  // Which occurrence each completion of a recurring task created, so that
  // taking the completion back removes it again (for the life of the page).
  const createdBy = useRef(new Map<string, string>())

  // A change that completes a recurring task (the check box, a drop into
  // "done") also adds its next occurrence; one that reopens it removes the
  // occurrence its completion added.
  const updateTask = useCallback(
    (id: string, changes: TaskChanges) => {
      const list = latest.current
      const at = list.findIndex((t) => t.id === id)
      if (at < 0) return
      const before = list[at]
      const task = merged(before, changes)
      const next = list.slice()
      next[at] = task
      const ops: StoreOp[] = [{ op: 'put_task', task }]
      if (task.completed === true && before.completed !== true) {
        const fields = occurrenceAfter(task)
        if (fields) {
          const [occurrence] = tasksFromFields([fields])
          next.push(occurrence)
          ops.push({ op: 'put_task', task: occurrence })
          createdBy.current.set(id, occurrence.id)
        }
      } else if (task.completed !== true && before.completed === true) {
        const occurrenceId = createdBy.current.get(id)
        createdBy.current.delete(id)
        const o = occurrenceId === undefined ? -1 : next.findIndex((t) => t.id === occurrenceId)
        if (o >= 0) {
          next.splice(o, 1)
          ops.push({ op: 'delete_task', id: occurrenceId as string })
        }
      }
      show(next, ops)
    },
    [show],
  )

  const deleteTask = useCallback(
    (id: string) => {
      const list = latest.current
      const at = list.findIndex((t) => t.id === id)
      if (at < 0) return
      const next = list.slice()
      next.splice(at, 1)
      show(next, [{ op: 'delete_task', id }])
    },
    [show],
  )

  const restoreTask = useCallback(
    (task: Task, place: ListPlace<string>) => {
      const list = latest.current
      if (list.some((t) => t.id === task.id)) return
      const next = insertAtPlace(list, task, place, (t) => t.id)
      const following = next[next.indexOf(task) + 1]
      const op: StoreOp = following ? { op: 'put_task', task, before: following.id } : { op: 'put_task', task }
      show(next, [op])
    },
    [show],
  )

  const toggleComplete = useCallback(
    (id: string) => {
      const task = latest.current.find((t) => t.id === id)
      if (task) updateTask(id, { completed: task.completed !== true })
    },
    [updateTask],
  )

  return useMemo(
    () => ({
      tasks,
      addTask,
      addTasks,
      importTasks,
      replaceTasks,
      updateTask,
      deleteTask,
      restoreTask,
      toggleComplete,
      moveTask: updateTask,
    }),
    [tasks, addTask, addTasks, importTasks, replaceTasks, updateTask, deleteTask, restoreTask, toggleComplete],
  )
}
