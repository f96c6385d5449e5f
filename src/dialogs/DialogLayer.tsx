import { createElement, type ComponentType, type ReactElement } from 'react'
import { DIALOG_ORDER, type DialogKind, type OpenDialogs } from '../hooks/useDialogs'
import type { DialogContext, DialogProps } from './dialogProps'
import { ColumnsEntry, ExportImportEntry, GuideEntry, RemindersEntry, TagsEntry, TaskDetailEntry, TaskFormEntry } from './dialogEntries'

/**
 * Every dialog by its kind; `null` for a dialog not built yet, which then
 * draws nothing while open. The mapped type refuses a missing kind.
 */
const DIALOGS: { [K in DialogKind]: ComponentType<DialogProps<K>> | null } = {
  taskForm: TaskFormEntry,
  taskDetail: TaskDetailEntry,
  guide: GuideEntry,
  reminders: RemindersEntry,
  tags: TagsEntry,
  columns: ColumnsEntry,
  exportImport: ExportImportEntry,
}

export interface DialogLayerProps extends DialogContext {
  open: OpenDialogs
}

function renderDialog<K extends DialogKind>(kind: K, { open, ...context }: DialogLayerProps): ReactElement | null {
  const Dialog: ComponentType<DialogProps<K>> | null = DIALOGS[kind]
  const dialog = open[kind]
  if (!Dialog || !dialog) return null
  // The reminder dialog is drawn only while it has something to list.
  if (kind === 'reminders' && !context.reminders.reminderOpen) return null
  const props: DialogProps<K> = { ...context, dialog, onClose: () => context.dialogs.close(kind) }
  return createElement(Dialog, { key: kind, ...props })
}

/** The open dialogs, each present in the document only while open. */
export function DialogLayer(props: DialogLayerProps): ReactElement {
  return <>{DIALOG_ORDER.map((kind) => renderDialog(kind, props))}</>
}
