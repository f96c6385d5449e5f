import type { CardActions } from '../hooks/useCardActions'
import type { DialogKind, DialogOf, Dialogs } from '../hooks/useDialogs'
import type { Preferences } from '../hooks/usePreferences'
import type { Reminders } from '../hooks/useReminders'
import type { TaskStore } from '../hooks/useTaskStore'
import type { Task } from '../lib/task'
import type { DialogDrafts } from './useDialogDrafts'

/** What the application hands every dialog; a dialog takes the members it needs. */
export interface DialogContext {
  tasks: readonly Task[]
  store: Omit<TaskStore, 'tasks'>
  preferences: Preferences
  reminders: Reminders
  cardActions: CardActions
  /** Removes a custom column after the user confirmed, moving its tasks to "backlog"; can be undone. */
  deleteColumn: (id: string) => void
  /** Undoes the last column delete; given only while that undo is offered. */
  undoColumnDelete?: () => void
  /** Offers to take back a step (a backup restored) from the status bar for a while, as a delete is. */
  offerUndo: (restore: () => void) => void
  /** To open another dialog from this one (the detail's edit button opens the form). */
  dialogs: Pick<Dialogs, 'show' | 'close'>
  /** Text typed into the form's column editor and the tags and columns fields, kept across openings. */
  drafts: DialogDrafts
}

/** The props of the dialog of kind `K`: the open dialog with its argument, and how it closes itself. */
export interface DialogProps<K extends DialogKind> extends DialogContext {
  dialog: DialogOf<K>
  onClose: () => void
}
