import { useState } from 'react'
import type { ColumnEditor } from './TaskFormDialog'

/** Text typed into dialogs that outlives them: it is there again when the dialog reopens. */
export interface DialogDrafts {
  columnEditor: ColumnEditor
  setColumnEditor: (editor: ColumnEditor) => void
  tagDraft: string
  setTagDraft: (text: string) => void
  columnDraft: string
  setColumnDraft: (text: string) => void
}

export function useDialogDrafts(): DialogDrafts {
  const [columnEditor, setColumnEditor] = useState<ColumnEditor>({ open: false, name: '' })
  const [tagDraft, setTagDraft] = useState('')
  const [columnDraft, setColumnDraft] = useState('')
  return { columnEditor, setColumnEditor, tagDraft, setTagDraft, columnDraft, setColumnDraft }
}
