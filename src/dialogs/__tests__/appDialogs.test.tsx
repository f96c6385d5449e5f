import { act, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { StrictMode } from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { App } from '../../App'
import type { Task } from '../../lib/task'
import { makeTask } from '../../test/factories'

afterEach(() => vi.restoreAllMocks())

function renderApp(tasks: Task[], columns: string[] = []) {
  window.localStorage.setItem('vortak7_tasks', JSON.stringify(tasks))
  window.localStorage.setItem('vortak7_columns', JSON.stringify(columns))
  return render(
    <StrictMode>
      <App />
    </StrictMode>,
  )
}

// The task list is written a little after a change, and at once as the page goes.
const stored = (): Task[] => {
  act(() => {
    window.dispatchEvent(new Event('pagehide'))
  })
  return JSON.parse(window.localStorage.getItem('vortak7_tasks') ?? '[]')
}
const card = (id: string) => document.querySelector(`#view-matrix .task-card[data-id="${CSS.escape(id)}"]`)

describe('dialogs in the application', () => {
  it('creates with N, edits from the card, completes from the detail, deletes after confirming', async () => {
    const user = userEvent.setup()
    renderApp([])
    await user.keyboard('n')
    await user.type(screen.getByPlaceholderText('Введите название...'), '  Новая  ')
    await user.selectOptions(document.getElementById('task-priority')!, 'critical')
    await user.click(screen.getByText('СОХРАНИТЬ'))
    expect(document.getElementById('modal-task')).toBeNull()
    const [created] = stored()
    expect(created).toMatchObject({ title: '  Новая  ', priority: 'critical', quadrant: 'q1', status: 'backlog', completed: false, tags: [] })
    expect(created).not.toHaveProperty('estimate')
    await waitFor(() => expect(card(created.id)).not.toBeNull())

    // Edit from the card's button.
    await user.click(card(created.id)!.querySelector('.tc-btn[title="Редактировать"]')!)
    expect(screen.getByText('РЕДАКТИРОВАНИЕ')).toBeInTheDocument()
    expect(screen.getByPlaceholderText('Введите название...')).toHaveValue('  Новая  ')
    await user.type(document.getElementById('task-estimate')!, '0')
    await user.click(screen.getByText('СОХРАНИТЬ'))
    expect(stored()[0]).toMatchObject({ id: created.id, estimate: 0 })

    // Complete from the detail: the dialog stays, its button goes.
    await user.click(card(created.id)!.querySelector('.tc-title')!)
    expect(document.getElementById('modal-detail')).not.toBeNull()
    await user.click(screen.getByText('ЗАВЕРШИТЬ'))
    expect(stored()[0].completed).toBe(true)
    expect(screen.queryByText('ЗАВЕРШИТЬ')).toBeNull()
    expect(screen.getByText('✓ ЗАВЕРШЕНО')).toBeInTheDocument()

    // Refusing keeps everything; confirming deletes and closes the detail.
    const confirm = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValueOnce(true)
    await user.click(screen.getByText('УДАЛИТЬ'))
    expect(stored()).toHaveLength(1)
    await user.click(screen.getByText('УДАЛИТЬ'))
    expect(confirm).toHaveBeenLastCalledWith('Удалить задачу?')
    expect(stored()).toHaveLength(0)
    expect(document.getElementById('modal-detail')).toBeNull()
  })

  it('Escape closes the form and the guide but leaves the detail open', async () => {
    const user = userEvent.setup()
    renderApp([makeTask({ id: 'a' })])
    await user.click(card('a')!.querySelector('.tc-title')!)
    await user.keyboard('n')
    await user.keyboard('{Escape}')
    expect(document.getElementById('modal-task')).toBeNull()
    expect(document.getElementById('modal-detail')).not.toBeNull()
  })

  it('the detail edit button hands over to the form, and clearing the estimate removes it', async () => {
    const user = userEvent.setup()
    renderApp([makeTask({ id: 'a', title: 'Старое', estimate: 2 })])
    await user.click(card('a')!.querySelector('.tc-title')!)
    await user.click(screen.getByText('РЕДАКТИРОВАТЬ'))
    expect(document.getElementById('modal-detail')).toBeNull()
    const title = screen.getByPlaceholderText('Введите название...')
    expect(document.activeElement).toBe(title)
    await user.clear(document.getElementById('task-estimate')!)
    await user.click(screen.getByText('СОХРАНИТЬ'))
    expect(stored()[0]).not.toHaveProperty('estimate')
  })

  it('deleting a custom column moves its tasks to backlog and keeps them completed', async () => {
    const user = userEvent.setup()
    renderApp(
      [makeTask({ id: 'a', status: 'qa' }), makeTask({ id: 'b', status: 'qa', completed: true }), makeTask({ id: 'c', status: 'review' })],
      ['qa'],
    )
    vi.spyOn(window, 'confirm').mockReturnValue(true)
    await user.click(screen.getByText('+ КОЛОНКИ'))
    await user.click(screen.getByTitle('Удалить колонку (задачи будут перенесены в ОЧЕРЕДЬ)'))
    expect(stored().map((t) => [t.id, t.status, t.completed])).toEqual([
      ['a', 'backlog', false],
      ['b', 'backlog', true],
      ['c', 'review', false],
    ])
    expect(JSON.parse(window.localStorage.getItem('vortak7_columns')!)).toEqual([])
  })

  it('import appends every task with new ids and leaves the lists when they are not given', async () => {
    const user = userEvent.setup()
    window.localStorage.setItem('vortak7_tags', '["x"]')
    renderApp([makeTask({ id: 'a', title: 'A' })])
    vi.spyOn(window, 'alert').mockImplementation(() => undefined)
    await user.click(screen.getByTitle('Экспорт/Импорт данных'))
    // The text area holds the current data; importing it at once doubles the tasks.
    await user.click(screen.getByText('📤 ЗАГРУЗИТЬ ДАННЫЕ'))
    expect(window.alert).toHaveBeenCalledWith('Данные успешно импортированы!')
    expect(document.getElementById('modal-export')).toBeNull()
    const list = stored()
    expect(list.map((t) => t.title)).toEqual(['A', 'A'])
    expect(list[1].id).not.toBe('a')
    expect(JSON.parse(window.localStorage.getItem('vortak7_tags')!)).toEqual(['x'])
  })
})

describe('the dialog on top keeps the keys and the focus', () => {
  it.each([
    ['tags', 'Управление тегами', 'modal-tags'],
    ['columns', 'Добавить колонку в Kanban', 'modal-columns'],
    ['export', 'Экспорт/Импорт данных', 'modal-export'],
  ])('N on a button of the %s dialog opens no form under it', async (_name, opener, dialogId) => {
    const user = userEvent.setup()
    renderApp([makeTask({ id: 'a' })])
    await user.click(screen.getByTitle(opener))
    const close = document.querySelector<HTMLElement>(`#${dialogId} .modal-close`)!
    close.focus()
    await user.keyboard('n')
    await user.keyboard('Т')
    expect(document.getElementById('modal-task')).toBeNull()
    expect(document.activeElement).toBe(close)
    // Closed, the same key opens the form again.
    await user.click(close)
    await user.keyboard('n')
    expect(document.getElementById('modal-task')).not.toBeNull()
  })

  it('offers the undo of a column delete inside the columns dialog, with the focus on it', async () => {
    vi.spyOn(window, 'confirm').mockReturnValue(true)
    const user = userEvent.setup()
    renderApp([makeTask({ id: 'a', status: 'qa' })], ['qa'])
    await user.click(screen.getByTitle('Добавить колонку в Kanban'))
    const dialog = document.getElementById('modal-columns')!
    expect(within(dialog).queryByRole('button', { name: '↶ ОТМЕНИТЬ' })).toBeNull()
    await user.click(dialog.querySelector('[data-column="qa"] .name-chip-delete')!)
    expect(stored()[0].status).toBe('backlog')
    const undo = within(dialog).getByRole('button', { name: '↶ ОТМЕНИТЬ' })
    expect(document.activeElement).toBe(undo)
    await user.click(undo)
    expect(stored()[0].status).toBe('qa')
    expect(JSON.parse(window.localStorage.getItem('vortak7_columns')!)).toEqual(['qa'])
    expect(within(dialog).queryByRole('button', { name: '↶ ОТМЕНИТЬ' })).toBeNull()
    expect(dialog.querySelector('[data-column="qa"]')).not.toBeNull()
  })

  it('keeps a task delete\'s undo to the status bar', async () => {
    vi.spyOn(window, 'confirm').mockReturnValue(true)
    const user = userEvent.setup()
    renderApp([makeTask({ id: 'a' })], ['qa'])
    await user.click(card('a')!.querySelector('.tc-btn.del')!)
    await user.click(screen.getByTitle('Добавить колонку в Kanban'))
    expect(within(document.getElementById('modal-columns')!).queryByRole('button', { name: '↶ ОТМЕНИТЬ' })).toBeNull()
    expect(document.getElementById('sb-undo')).not.toBeNull()
  })
})
