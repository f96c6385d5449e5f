import { useState } from 'react'
import type { Task } from '../lib/task'

/** `editingTaskId`: null (form closed), "new", or the id of the task edited. */
export type EditingTaskId = string | null

/** Which dialogs are open, and the reminder and sound state they work with. */
export function useDialogState() {
  const [editingTaskId, setEditingTaskId] = useState<EditingTaskId>(null)
  const [selectedTaskId, setSelectedTaskId] = useState<string | null>(null)
  const [guideOpen, setGuideOpen] = useState(false)
  const [reminderTasks, setReminderTasks] = useState<Task[]>([])
  const [reminderOpen, setReminderOpen] = useState(false)
  const [soundEnabled, setSoundEnabled] = useState(true)
  const [tagsDialogOpen, setTagsDialogOpen] = useState(false)
  const [columnsDialogOpen, setColumnsDialogOpen] = useState(false)
  const [exportDialogOpen, setExportDialogOpen] = useState(false)
  return {
    editingTaskId,
    setEditingTaskId,
    selectedTaskId,
    setSelectedTaskId,
    guideOpen,
    setGuideOpen,
    reminderTasks,
    setReminderTasks,
    reminderOpen,
    setReminderOpen,
    soundEnabled,
    setSoundEnabled,
    tagsDialogOpen,
    setTagsDialogOpen,
    columnsDialogOpen,
    setColumnsDialogOpen,
    exportDialogOpen,
    setExportDialogOpen,
  }
}

export type DialogState = ReturnType<typeof useDialogState>
