import { startTransition, useMemo, type ReactElement } from 'react'
import { tasksFromFields } from '../hooks/useTaskStore'
import { buildExportPayload, exportFileName, exportText, planImport, type ImportPlan } from '../lib/exportData'
import { columnsPref, tagsPref } from '../lib/preferences'
import { reasonText } from '../lib/store/storeOps'
import { formFromTask, newTaskForm, withoutAbsent, type FormFields } from '../lib/taskForm'
import { ColumnsDialog } from './ColumnsDialog'
import type { DialogProps } from './dialogProps'
import { ExportDialog, IMPORT_FAILED } from './ExportDialog'
import { GuideDialog } from './GuideDialog'
import { ReminderDialog } from './ReminderDialog'
import { TagsDialog } from './TagsDialog'
import { TaskDetailDialog } from './TaskDetailDialog'
import { TaskFormDialog } from './TaskFormDialog'

/*
 * Each dialog joined to the application's state: the layer hands these the
 * open dialog and the shared context, and they give each dialog the values
 * and operations it takes.
 */

// Every opening of the form is a new dialog object; the form starts afresh for each.
const openings = new WeakMap<object, number>()
let nextOpening = 0
function openingKey(dialog: object): number {
  let key = openings.get(dialog)
  if (key === undefined) {
    key = nextOpening++
    openings.set(dialog, key)
  }
  return key
}

export function TaskFormEntry({ dialog, tasks, store, preferences, drafts, onClose }: DialogProps<'taskForm'>): ReactElement | null {
  const [customTags] = preferences.customTags
  const [customColumns, setCustomColumns] = preferences.customColumns
  const task = dialog.taskId === 'new' ? undefined : tasks.find((t) => t.id === dialog.taskId)
  // eslint-disable-next-line react-hooks/exhaustive-deps -- filled once per opening, not again when the list changes under it
  const initialForm = useMemo(() => (task ? formFromTask(task) : newTaskForm('preset' in dialog ? dialog.preset : undefined)), [dialog])
  if (dialog.taskId !== 'new' && !task) return null
  const save = (fields: FormFields) => {
    // The form goes at once, in the next frame; the change of the list, which
    // redraws a view of thousands of cards and writes them all to storage,
    // follows as a transition right behind it.
    onClose()
    startTransition(() => {
      if (dialog.taskId === 'new') store.addTask({ ...withoutAbsent(fields), completed: false })
      else store.updateTask(dialog.taskId, fields)
    })
  }
  return (
    <TaskFormDialog
      key={openingKey(dialog)}
      mode={dialog.taskId === 'new' ? 'new' : 'edit'}
      initialForm={initialForm}
      customTags={customTags}
      customColumns={customColumns}
      onCustomColumnsChange={setCustomColumns}
      columnEditor={drafts.columnEditor}
      onColumnEditorChange={drafts.setColumnEditor}
      onSave={save}
      onClose={onClose}
    />
  )
}

export function TaskDetailEntry({ dialog, tasks, store, cardActions, dialogs, onClose }: DialogProps<'taskDetail'>): ReactElement | null {
  const task = tasks.find((t) => t.id === dialog.taskId)
  if (!task) return null
  return (
    <TaskDetailDialog
      task={task}
      onClose={onClose}
      onDelete={cardActions.onDelete}
      onEdit={(taskId) => {
        onClose()
        dialogs.show({ kind: 'taskForm', taskId })
      }}
      onComplete={store.toggleComplete}
    />
  )
}

export function GuideEntry({ onClose }: DialogProps<'guide'>): ReactElement {
  return <GuideDialog onClose={onClose} />
}

export function RemindersEntry({ reminders, dialogs }: DialogProps<'reminders'>): ReactElement {
  return (
    <ReminderDialog
      tasks={reminders.reminderTasks}
      now={new Date()}
      onClose={reminders.closeReminders}
      onOpenTask={(taskId) => dialogs.show({ kind: 'taskDetail', taskId })}
    />
  )
}

export function TagsEntry({ preferences, drafts, onClose }: DialogProps<'tags'>): ReactElement {
  const [customTags, setCustomTags] = preferences.customTags
  return (
    <TagsDialog
      customTags={customTags}
      onCustomTagsChange={setCustomTags}
      draft={drafts.tagDraft}
      onDraftChange={drafts.setTagDraft}
      onClose={onClose}
    />
  )
}

export function ColumnsEntry({ preferences, deleteColumn, undoColumnDelete, drafts, onClose }: DialogProps<'columns'>): ReactElement {
  const [customColumns, setCustomColumns] = preferences.customColumns
  return (
    <ColumnsDialog
      customColumns={customColumns}
      onCustomColumnsChange={setCustomColumns}
      onDeleteColumn={deleteColumn}
      onUndoDelete={undoColumnDelete}
      draft={drafts.columnDraft}
      onDraftChange={drafts.setColumnDraft}
      onClose={onClose}
    />
  )
}

export function ExportImportEntry({ tasks, store, preferences, offerUndo, onClose }: DialogProps<'exportImport'>): ReactElement {
  const [customTags, setCustomTags] = preferences.customTags
  const [customColumns, setCustomColumns] = preferences.customColumns
  // Written as one step first; the window shows it once it is written.
  const apply = async (plan: ImportPlan) => {
    const values: Record<string, string> = {}
    if (plan.customTags) values[tagsPref.key] = tagsPref.serialize(plan.customTags)
    if (plan.customColumns) values[columnsPref.key] = columnsPref.serialize(plan.customColumns)
    await store.importTasks(plan.tasks ?? [], values)
    if (plan.customTags) setCustomTags(plan.customTags)
    if (plan.customColumns) setCustomColumns(plan.customColumns)
  }
  const restore = async (text: string) => {
    const result = planImport(text)
    if (!result.ok) throw new Error(IMPORT_FAILED)
    const replaced = await store.replaceTasks(tasksFromFields(result.plan.tasks ?? []))
    offerUndo(() => {
      store.replaceTasks(replaced).catch((error: unknown) => window.alert(`Список не возвращён: ${reasonText(error)}`))
    })
    onClose()
  }
  return (
    <ExportDialog
      makeExportText={() => exportText(buildExportPayload(tasks, customTags, customColumns))}
      makeFileName={() => exportFileName()}
      onImport={apply}
      onRestore={restore}
      onClose={onClose}
    />
  )
}
