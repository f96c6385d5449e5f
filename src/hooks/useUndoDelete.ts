import { useCallback, useEffect, useLayoutEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react'
import { insertAtPlace, placeAt } from '../lib/listPlace'
import type { Task } from '../lib/task'
import { inTextField } from './useHotkeys'
import type { TaskStore } from './useTaskStore'

/** How long the status bar offers to undo the last delete. */
export const UNDO_WINDOW_MS = 10_000

export interface UndoDelete {
  /** Deletes a task (already confirmed) and offers to put it back. */
  deleteTask: (id: string) => void
  /**
   * Removes a custom column (already confirmed), moving its tasks to
   * "backlog", and offers to undo both: the column comes back at its place
   * and the moved tasks that still stand in "backlog" return to it.
   */
  deleteColumn: (id: string) => void
  /** Whether the undo offer shows. */
  offered: boolean
  /** What the offer would bring back; a column is deleted in a dialog, which shows the offer too. */
  offerKind: OfferKind | null
  /** Undoes the last delete while it is offered; does nothing otherwise. */
  undo: () => void
  /** Offers to take back a step done elsewhere (a backup replacing the list) as a delete is. */
  offerUndo: (restore: () => void) => void
}

export type OfferKind = 'task' | 'column'

interface Offer {
  kind: OfferKind
  restore: () => void
}

type Columns = readonly [readonly string[], Dispatch<SetStateAction<string[]>>]

const sameName = (name: string) => name

function isUndoKey(e: KeyboardEvent): boolean {
  if (!(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey) return false
  // The physical key, so Ctrl+Z works with the Russian layout too.
  return e.code === 'KeyZ' || e.key === 'z' || e.key === 'Z' || e.key === 'я' || e.key === 'Я'
}

/**
 * The way back from the last delete: each delete replaces the offer (the
 * earlier delete stays done), which lasts `UNDO_WINDOW_MS`.
 */
export function useUndoDelete(
  store: Pick<TaskStore, 'tasks' | 'deleteTask' | 'restoreTask' | 'updateTask'>,
  columns: Columns,
): UndoDelete {
  const { tasks, deleteTask: removeTask, restoreTask, updateTask } = store
  const [customColumns, setCustomColumns] = columns
  const [offer, setOffer] = useState<Offer | null>(null)

  // A delete records what it removes from the lists as they stand at that moment.
  const latest = useRef({ tasks, customColumns })
  useLayoutEffect(() => {
    latest.current = { tasks, customColumns }
  }, [tasks, customColumns])

  const deleteTask = useCallback(
    (id: string) => {
      const list = latest.current.tasks
      const index = list.findIndex((t) => t.id === id)
      removeTask(id)
      if (index < 0) return
      const task: Task = list[index]
      const place = placeAt(list, index, (t) => t.id)
      setOffer({ kind: 'task', restore: () => restoreTask(task, place) })
    },
    [removeTask, restoreTask],
  )

  const deleteColumn = useCallback(
    (id: string) => {
      const { tasks: list, customColumns: names } = latest.current
      // Only the status moves; completion and every other field stay.
      const moved = list.filter((t) => t.status === id).map((t) => t.id)
      for (const taskId of moved) updateTask(taskId, { status: 'backlog' })
      const index = names.indexOf(id)
      setCustomColumns((current) => current.filter((c) => c !== id))
      if (index < 0) return
      const place = placeAt(names, index, sameName)
      setOffer({
        kind: 'column',
        restore: () => {
          setCustomColumns((current) => insertAtPlace(current, id, place, sameName))
          const movedSet = new Set(moved)
          for (const t of latest.current.tasks) {
            if (movedSet.has(t.id) && t.status === 'backlog') updateTask(t.id, { status: id })
          }
        },
      })
    },
    [setCustomColumns, updateTask],
  )

  const offerUndo = useCallback((restore: () => void) => setOffer({ kind: 'task', restore }), [])

  const undo = useCallback(() => {
    if (!offer) return
    offer.restore()
    setOffer(null)
  }, [offer])

  useEffect(() => {
    if (!offer) return
    const timer = setTimeout(() => setOffer((current) => (current === offer ? null : current)), UNDO_WINDOW_MS)
    return () => clearTimeout(timer)
  }, [offer])

  useEffect(() => {
    if (!offer) return
    const onKeyDown = (e: KeyboardEvent) => {
      if (!isUndoKey(e) || inTextField(e.target)) return
      e.preventDefault()
      undo()
    }
    window.addEventListener('keydown', onKeyDown)
    return () => window.removeEventListener('keydown', onKeyDown)
  }, [offer, undo])

  return { deleteTask, deleteColumn, offered: offer !== null, offerKind: offer?.kind ?? null, undo, offerUndo }
}
