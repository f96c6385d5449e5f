import { fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { makeTask } from '../../test/factories'
import { inTimeZone } from '../../test/timeZone'
import { CalendarView } from '../CalendarView'

function task(id: string, dueDate: string, fields: Partial<Task> = {}): Task {
  return makeTask({ id, dueDate, priority: 'medium', ...fields })
}

const all = (list: readonly Task[]) => [...list]

function renderCalendar(tasks: Task[], filterTasks = all) {
  const onClick = vi.fn()
  const cardActions = { onClick, onEdit: vi.fn(), onDelete: vi.fn(), onToggle: vi.fn() }
  const view = render(<CalendarView tasks={tasks} filterTasks={filterTasks} overdueNow={new Date()} cardActions={cardActions} />)
  const cell = (day: number, inMonth = true) =>
    [...view.container.querySelectorAll<HTMLElement>(inMonth ? '.cal-day:not(.other-month)' : '.cal-day.other-month')].find(
      (c) => c.querySelector('.cal-day-num')?.textContent === String(day),
    )!
  return { ...view, onClick, cardActions, cell }
}

describe('CalendarView', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date(2025, 2, 7, 15, 0))
  })
  afterEach(() => vi.useRealTimers())

  it('draws the month of today, Monday first, whole weeks, today marked', () => {
    const { container, cell } = renderCalendar([])
    expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('МАРТ 2025')
    expect([...container.querySelectorAll('.cal-day-name')].map((n) => n.textContent)).toEqual(['ПН', 'ВТ', 'СР', 'ЧТ', 'ПТ', 'СБ', 'ВС'])
    // March 2025 starts on Saturday: five leading days, 31 days, six trailing.
    expect(container.querySelectorAll('.cal-day')).toHaveLength(42)
    expect(container.querySelectorAll('.cal-day.other-month')).toHaveLength(11)
    expect(cell(7)).toHaveClass('today')
    expect(container.querySelectorAll('.cal-day.today')).toHaveLength(1)
  })

  it('shows three entries and "+N ещё", filtered, and lists tasks in the grey trailing cells', () => {
    const day = '2025-03-10'
    const tasks = ['a', 'b', 'c', 'd', 'e'].map((id) => task(id, day))
    tasks.push(task('april', '2025-04-02'))
    const { cell, rerender, cardActions } = renderCalendar(tasks)
    expect([...cell(10).querySelectorAll('.cal-task-dot')].map((e) => e.textContent)).toEqual(['a', 'b', 'c'])
    expect(cell(10)).toHaveTextContent('+2 ещё')
    expect(cell(2, false).querySelector('.cal-task-dot')).toHaveTextContent('april')

    const noD = (list: readonly Task[]) => list.filter((t) => t.id !== 'd')
    rerender(<CalendarView tasks={tasks} filterTasks={noD} overdueNow={new Date()} cardActions={cardActions} />)
    expect(cell(10)).toHaveTextContent('+1 ещё')
  })

  it('an entry opens its task without marking the day; a day click marks it', () => {
    const { cell, onClick } = renderCalendar([task('x', '2025-03-12', { priority: 'critical' })])
    const entry = cell(12).querySelector('.cal-task-dot')!
    expect(entry).toHaveClass('cal-task-dot', 'critical')
    fireEvent.click(entry)
    expect(onClick).toHaveBeenCalledWith('x')
    expect(cell(12)).not.toHaveClass('selected')
    fireEvent.click(cell(12))
    expect(cell(12)).toHaveClass('selected')
  })

  it('draws the coming occurrences of open recurring tasks dimmed, each opening the task it comes from', () => {
    const weekly = { rule: 'FREQ=WEEKLY;BYDAY=TU;UNTIL=20250325', from: 'due' } as const
    const { cell, onClick, container } = renderCalendar([
      task('w', '2025-03-04', { recurrence: weekly }),
      task('done', '2025-03-05', { completed: true, recurrence: { rule: 'FREQ=DAILY', from: 'due' } }),
      task('after', '2025-03-06', { recurrence: { rule: 'FREQ=DAILY', from: 'completion' } }),
    ])
    expect(cell(4).querySelector('.cal-task-dot')).not.toHaveClass('future')
    const days = [...container.querySelectorAll('.cal-task-dot.future')].map((e) => e.closest('.cal-day')?.querySelector('.cal-day-num')?.textContent)
    // Tuesdays 11, 18 and 25 March; the rule ends before 1 April; a completed
    // task and a rule counted from the completion have no known dates.
    expect(days).toEqual(['11', '18', '25'])
    const entry = cell(18).querySelector('.cal-task-dot.future')!
    expect(entry).toHaveTextContent('↻ w')
    fireEvent.click(entry)
    expect(onClick).toHaveBeenCalledWith('w')
  })

  it('an unknown priority is never written as a class', () => {
    const { cell } = renderCalendar([task('x', '2025-03-12', { priority: 'view' })])
    expect(cell(12).querySelector('.cal-task-dot')!.className).toBe('cal-task-dot')
  })

  it('pages across the year and back with "СЕГОДНЯ", which marks today both ways', () => {
    const { container } = renderCalendar([])
    const title = () => container.querySelector('#cal-title')!.textContent
    for (let i = 0; i < 3; i++) fireEvent.click(container.querySelector('#cal-prev')!)
    expect(title()).toBe('ДЕКАБРЬ 2024')
    for (let i = 0; i < 14; i++) fireEvent.click(container.querySelector('#cal-next')!)
    expect(title()).toBe('ФЕВРАЛЬ 2026')
    fireEvent.click(container.querySelector('#cal-today')!)
    expect(title()).toBe('МАРТ 2025')
    expect(container.querySelector('.cal-day.today')).toHaveClass('selected')
  })

  describe('in UTC+3', () => {
    inTimeZone('Europe/Moscow')

    it('a task due on the 10th is in the cell of the 10th', () => {
      vi.setSystemTime(new Date(Date.UTC(2025, 2, 9, 21, 30)))
      const { cell, container } = renderCalendar([task('ten', '2025-03-10')])
      expect(cell(10).querySelector('.cal-task-dot')).toHaveTextContent('ten')
      expect(container.querySelector('.cal-day.today .cal-day-num')).toHaveTextContent('10')
    })
  })
})
