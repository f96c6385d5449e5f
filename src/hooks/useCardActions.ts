import { useMemo } from 'react'
import type { TaskAction } from '../components/TaskCard'
import type { Dialogs } from './useDialogs'
import type { TaskStore } from './useTaskStore'

/** What a task card's buttons and body do; the card passes its task's id. */
export interface CardActions {
  onEdit: TaskAction
  onDelete: TaskAction
  onToggle: TaskAction
  onClick: TaskAction
}

/**
 * The card actions, one object for the life of the page, so thousands of
 * memoised cards never re-render because a handler changed.
 */
export function useCardActions(
  store: Pick<TaskStore, 'deleteTask' | 'toggleComplete'>,
  dialogs: Pick<Dialogs, 'show' | 'close'>,
): CardActions {
  const { deleteTask, toggleComplete } = store
  const { show, close } = dialogs
  return useMemo(
    () => ({
      // A form or detail on a task that is gone is not shown (useDialogs), so
      // a late click on a removed card opens nothing.
      onEdit: (taskId: string) => show({ kind: 'taskForm', taskId }),
      onDelete: (taskId: string) => {
        if (!window.confirm('Удалить задачу?')) return
        deleteTask(taskId)
        close('taskDetail')
      },
      onToggle: toggleComplete,
      onClick: (taskId: string) => show({ kind: 'taskDetail', taskId }),
    }),
    [deleteTask, toggleComplete, show, close],
  )
}
