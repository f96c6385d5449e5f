import { useCallback, useMemo, useReducer } from 'react'
import type { Task, TaskPreset } from '../lib/task'

/** One open dialog with what it was opened for. */
export type Dialog =
  | { kind: 'taskForm'; taskId: 'new'; preset?: TaskPreset }
  | { kind: 'taskForm'; taskId: string }
  | { kind: 'taskDetail'; taskId: string }
  | { kind: 'guide' }
  | { kind: 'reminders' }
  | { kind: 'tags' }
  | { kind: 'columns' }
  | { kind: 'exportImport' }

export type DialogKind = Dialog['kind']
export type DialogOf<K extends DialogKind> = Extract<Dialog, { kind: K }>

/** Several dialogs may be open at once, at most one of each kind. */
export type OpenDialogs = { readonly [K in DialogKind]?: DialogOf<K> }

/** Document order, which is also the stacking order: a later dialog lies on top of an earlier one. */
export const DIALOG_ORDER: readonly DialogKind[] = [
  'taskForm',
  'taskDetail',
  'guide',
  'reminders',
  'tags',
  'columns',
  'exportImport',
]

/**
 * Whether a dialog shown now lies on top of where one of `kind` is drawn:
 * opening that one would put it, and the focus its opening takes, under a
 * dialog the user is looking at. `hidden` names kinds that are open but
 * draw nothing at the moment.
 */
export function isCovered(open: OpenDialogs, kind: DialogKind, hidden: readonly DialogKind[] = []): boolean {
  return DIALOG_ORDER.slice(DIALOG_ORDER.indexOf(kind) + 1).some((above) => open[above] !== undefined && !hidden.includes(above))
}

export type DialogAction =
  | { type: 'open'; dialog: Dialog }
  | { type: 'toggle'; dialog: Dialog }
  | { type: 'close'; kinds: readonly DialogKind[] }

export function dialogsReducer(state: OpenDialogs, action: DialogAction): OpenDialogs {
  switch (action.type) {
    case 'open':
      return { ...state, [action.dialog.kind]: action.dialog }
    case 'toggle':
      return state[action.dialog.kind] ? dialogsReducer(state, { type: 'close', kinds: [action.dialog.kind] }) : dialogsReducer(state, { type: 'open', dialog: action.dialog })
    case 'close': {
      if (!action.kinds.some((kind) => state[kind])) return state
      const next = { ...state }
      for (const kind of action.kinds) delete next[kind]
      return next
    }
  }
}

/** A dialog about a task that no longer exists is not shown (the task was deleted under it). */
function withoutMissingTasks(state: OpenDialogs, tasks: readonly Task[]): OpenDialogs {
  const missing = (['taskForm', 'taskDetail'] as const).filter((kind) => {
    const dialog = state[kind]
    return dialog && dialog.taskId !== 'new' && !tasks.some((t) => t.id === dialog.taskId)
  })
  return missing.length === 0 ? state : dialogsReducer(state, { type: 'close', kinds: missing })
}

export interface Dialogs {
  /** The dialogs shown now. */
  open: OpenDialogs
  /** Opens a dialog, replacing an open one of the same kind. */
  show: (dialog: Dialog) => void
  toggle: (dialog: Dialog) => void
  close: (...kinds: DialogKind[]) => void
}

/** Which dialogs are open. `show`, `toggle` and `close` keep their identity for the life of the page. */
export function useDialogs(tasks: readonly Task[]): Dialogs {
  const [state, dispatch] = useReducer(dialogsReducer, {})
  const open = useMemo(() => withoutMissingTasks(state, tasks), [state, tasks])
  const show = useCallback((dialog: Dialog) => dispatch({ type: 'open', dialog }), [])
  const toggle = useCallback((dialog: Dialog) => dispatch({ type: 'toggle', dialog }), [])
  const close = useCallback((...kinds: DialogKind[]) => dispatch({ type: 'close', kinds }), [])
  return { open, show, toggle, close }
}
