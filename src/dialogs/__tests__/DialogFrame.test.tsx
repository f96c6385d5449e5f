import { fireEvent, render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { useState, type ReactElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { defaultTaskForm } from '../../lib/taskForm'
import type { Task } from '../../lib/task'
import { ColumnsDialog } from '../ColumnsDialog'
import { ExportDialog } from '../ExportDialog'
import { GuideDialog } from '../GuideDialog'
import { ReminderDialog } from '../ReminderDialog'
import { TagsDialog } from '../TagsDialog'
import { TaskDetailDialog } from '../TaskDetailDialog'
import { TaskFormDialog } from '../TaskFormDialog'

const task: Task = {
  id: 't1', title: 'Задача', priority: 'high', status: 'backlog', quadrant: 'q2', tags: [], completed: false,
  createdAt: '2026-03-01T10:00:00.000Z', dueDate: '2000-01-01',
}

/** Each dialog with inert props and the first control that takes the focus. */
const dialogs: [string, (onClose: () => void) => ReactElement][] = [
  ['modal-task', (onClose) => (
    <TaskFormDialog mode="new" initialForm={defaultTaskForm()} customTags={[]} customColumns={[]} onCustomColumnsChange={vi.fn()}
      columnEditor={{ open: false, name: '' }} onColumnEditorChange={vi.fn()} onSave={vi.fn()} onClose={onClose} />
  )],
  ['modal-detail', (onClose) => <TaskDetailDialog task={task} onClose={onClose} onDelete={vi.fn()} onEdit={vi.fn()} onComplete={vi.fn()} />],
  ['modal-tags', (onClose) => <TagsDialog customTags={['a']} onCustomTagsChange={vi.fn()} draft="" onDraftChange={vi.fn()} onClose={onClose} />],
  ['modal-columns', (onClose) => (
    <ColumnsDialog customColumns={[]} onCustomColumnsChange={vi.fn()} onDeleteColumn={vi.fn()} draft="" onDraftChange={vi.fn()} onClose={onClose} />
  )],
  ['modal-export', (onClose) => <ExportDialog makeExportText={() => '{}'} makeFileName={() => 'f.json'} onImport={vi.fn()} onClose={onClose} />],
  ['modal-reminder', (onClose) => <ReminderDialog tasks={[task]} now={new Date()} onClose={onClose} onOpenTask={vi.fn()} />],
  ['modal-guide', (onClose) => <GuideDialog onClose={onClose} />],
]

/** A page with a button that opens the dialog, so focus has somewhere to come back to. */
function Page({ dialog, onClose }: { dialog: (onClose: () => void) => ReactElement; onClose: () => void }): ReactElement {
  const [open, setOpen] = useState(false)
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        открыть
      </button>
      {open && dialog(() => {
        onClose()
        setOpen(false)
      })}
    </>
  )
}

describe.each(dialogs)('dialog %s', (id, dialog) => {
  it('is an open overlay that closes only by its own close button', async () => {
    const user = userEvent.setup()
    const onClose = vi.fn()
    render(<Page dialog={dialog} onClose={onClose} />)
    const opener = screen.getByText('открыть')
    await user.click(opener)
    const overlay = document.getElementById(id)!
    expect(overlay).toHaveClass('modal-overlay', 'show')
    expect(overlay.querySelector('.modal')).not.toBeNull()

    // Focus went into the box.
    expect(overlay.contains(document.activeElement)).toBe(true)

    // Neither a click beside the box nor Escape closes it by itself.
    fireEvent.mouseDown(overlay)
    fireEvent.click(overlay)
    await user.keyboard('{Escape}')
    expect(onClose).not.toHaveBeenCalled()

    // Tab and Shift+Tab stay inside.
    for (let i = 0; i < 20; i++) {
      await user.tab({ shift: i % 3 === 0 })
      expect(overlay.contains(document.activeElement)).toBe(true)
    }

    await user.click(overlay.querySelector('.modal-header .modal-close')!)
    expect(onClose).toHaveBeenCalledTimes(1)
    expect(document.getElementById(id)).toBeNull()
    expect(document.activeElement).toBe(opener)
  })
})

describe('a dialog that opens by itself', () => {
  it('leaves the focus in the field the user is typing in', async () => {
    const user = userEvent.setup()
    const { rerender } = render(<input aria-label="поиск" />)
    const field = screen.getByLabelText('поиск')
    await user.click(field)
    await user.keyboard('аб')
    rerender(
      <>
        <input aria-label="поиск" />
        <GuideDialog onClose={vi.fn()} />
      </>,
    )
    expect(document.activeElement).toBe(field)
    await user.keyboard('в')
    expect(field).toHaveValue('абв')
  })
})
