import { act, fireEvent, render, screen } from '@testing-library/react'
import { StrictMode } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { App } from '../App'
import type { Task } from '../lib/task'
import { makeTask } from '../test/factories'

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] })
  vi.spyOn(window, 'confirm').mockReturnValue(true)
})

afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

const TASKS: Task[] = [
  makeTask({ id: 'a' }),
  makeTask({
    id: 'b',
    title: 'Полная',
    description: 'описание',
    priority: 'critical',
    status: 'review',
    quadrant: 'q3',
    dueDate: '2026-05-02',
    dueTime: '09:30',
    estimate: 0,
    tags: ['dev', 'mine'],
    completed: true,
    createdAt: '2026-04-01T10:00:00.000Z',
    note: 'a field this program does not know',
  } as Partial<Task>),
  makeTask({ id: 'c' }),
]

function renderApp(tasks: Task[] = TASKS, columns: string[] = []) {
  window.localStorage.setItem('vortak7_tasks', JSON.stringify(tasks))
  window.localStorage.setItem('vortak7_columns', JSON.stringify(columns))
  render(
    <StrictMode>
      <App />
    </StrictMode>,
  )
}

// The task list is written a little after a change, and at once as the page
// goes; the page going is what lets a check read it without moving the clock.
const stored = (key = 'vortak7_tasks') => {
  act(() => {
    window.dispatchEvent(new Event('pagehide'))
  })
  return JSON.parse(window.localStorage.getItem(key) ?? 'null')
}
const undoButton = () => screen.queryByRole('button', { name: '↶ ОТМЕНИТЬ' })
const deleteFromCard = (id: string) =>
  fireEvent.click(document.querySelector(`#view-matrix .task-card[data-id="${id}"] .tc-btn.del`) as Element)
const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms))

describe('undo of a task delete', () => {
  it('puts the task back at its position with all its fields, from the status bar', () => {
    renderApp()
    expect(undoButton()).toBeNull()
    deleteFromCard('b')
    expect(stored().map((t: Task) => t.id)).toEqual(['a', 'c'])
    fireEvent.click(undoButton()!)
    expect(stored()).toEqual(TASKS)
    expect(undoButton()).toBeNull()
    expect(document.querySelector('#view-matrix .task-card[data-id="b"]')).not.toBeNull()
  })

  it('offers the undo for 10 seconds, then the delete stays done', () => {
    renderApp()
    deleteFromCard('a')
    wait(9_999)
    expect(undoButton()).not.toBeNull()
    wait(1)
    expect(undoButton()).toBeNull()
    fireEvent.keyDown(document.body, { key: 'z', code: 'KeyZ', ctrlKey: true })
    expect(stored().map((t: Task) => t.id)).toEqual(['b', 'c'])
  })

  it('a second delete replaces the offer and starts its 10 seconds afresh; the first stays done', () => {
    renderApp()
    deleteFromCard('a')
    wait(8_000)
    deleteFromCard('c')
    wait(8_000)
    expect(undoButton()).not.toBeNull()
    fireEvent.click(undoButton()!)
    expect(stored()).toEqual([TASKS[1], TASKS[2]])
    expect(undoButton()).toBeNull()
  })

  it.each([
    { name: 'Ctrl+Z', init: { key: 'z', code: 'KeyZ', ctrlKey: true } },
    { name: 'Ctrl+Я (Russian layout)', init: { key: 'я', code: 'KeyZ', ctrlKey: true } },
  ])('$name undoes while the offer shows', ({ init }) => {
    renderApp()
    deleteFromCard('c')
    fireEvent.keyDown(document.body, init)
    expect(stored()).toEqual(TASKS)
  })

  it('Ctrl+Z in a text field stays the field’s own; Z without Ctrl does nothing', () => {
    renderApp()
    deleteFromCard('a')
    fireEvent.keyDown(document.getElementById('search-input')!, { key: 'z', code: 'KeyZ', ctrlKey: true })
    fireEvent.keyDown(document.body, { key: 'z', code: 'KeyZ' })
    expect(stored().map((t: Task) => t.id)).toEqual(['b', 'c'])
    expect(undoButton()).not.toBeNull()
  })

  it('undoes a delete from the detail dialog; a declined confirmation offers nothing', () => {
    renderApp()
    fireEvent.click(document.querySelector('#view-matrix .task-card[data-id="b"] .tc-title')!)
    vi.mocked(window.confirm).mockReturnValueOnce(false)
    fireEvent.click(screen.getByRole('button', { name: 'УДАЛИТЬ' }))
    expect(undoButton()).toBeNull()
    fireEvent.click(screen.getByRole('button', { name: 'УДАЛИТЬ' }))
    expect(window.confirm).toHaveBeenLastCalledWith('Удалить задачу?')
    expect(document.getElementById('modal-detail')).toBeNull()
    fireEvent.click(undoButton()!)
    expect(stored()).toEqual(TASKS)
  })
})

describe('undo of a column delete', () => {
  it('brings the column back at its place and returns the moved tasks to it', () => {
    renderApp(
      [makeTask({ id: 'a', status: 'qa' }), makeTask({ id: 'b', status: 'qa', completed: true }), makeTask({ id: 'c', status: 'review' })],
      ['first', 'qa', 'last'],
    )
    fireEvent.click(screen.getByText('+ КОЛОНКИ'))
    fireEvent.click(document.querySelector('[data-column="qa"] .name-chip-delete')!)
    expect(stored('vortak7_columns')).toEqual(['first', 'last'])
    expect(stored().map((t: Task) => t.status)).toEqual(['backlog', 'backlog', 'review'])
    fireEvent.click(screen.getByRole('button', { name: 'ЗАКРЫТЬ' }))
    fireEvent.click(undoButton()!)
    expect(stored('vortak7_columns')).toEqual(['first', 'qa', 'last'])
    expect(stored().map((t: Task) => [t.id, t.status, t.completed])).toEqual([
      ['a', 'qa', false],
      ['b', 'qa', true],
      ['c', 'review', false],
    ])
  })
})
