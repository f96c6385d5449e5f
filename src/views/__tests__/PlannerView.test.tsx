import { fireEvent, render } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { makeTask } from '../../test/factories'
import { PlannerView } from '../PlannerView'

function task(id: string, fields: Partial<Task> = {}): Task {
  return makeTask({ id, ...fields })
}

const all = (list: readonly Task[]) => [...list]

function renderPlanner(tasks: Task[], filterTasks = all) {
  const onClick = vi.fn()
  const openNewTask = vi.fn()
  const view = render(
    <PlannerView
      tasks={tasks}
      filterTasks={filterTasks}
      overdueNow={new Date()}
      openNewTask={openNewTask}
      cardActions={{ onClick, onEdit: vi.fn(), onDelete: vi.fn(), onToggle: vi.fn() }}
    />,
  )
  const q = (sel: string) => view.container.querySelector<HTMLElement>(sel)
  const slot = (hour: number) => q(`.time-slot[data-hour="${hour}"]`)!
  const figures = () => ['#plan-total', '#plan-done', '#plan-left'].map((s) => q(s)!.textContent)
  return { ...view, q, slot, figures, onClick, openNewTask }
}

describe('PlannerView', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date(2025, 2, 7, 14, 30))
  })
  afterEach(() => vi.useRealTimers())

  it('places today\'s tasks by hour: no time at 06:00, 23:45 at 23:00, 05:30 counted but in no slot', () => {
    const { slot, figures, container } = renderPlanner([
      task('plain', { dueDate: '2025-03-07' }),
      task('late', { dueDate: '2025-03-07', dueTime: '23:45' }),
      task('early', { dueDate: '2025-03-07', dueTime: '05:30' }),
      task('other-day', { dueDate: '2025-03-08', dueTime: '10:00' }),
    ])
    expect(container.querySelectorAll('.time-slot')).toHaveLength(18)
    expect(slot(6).querySelector('.time-label')).toHaveTextContent('06:00')
    expect(slot(6).querySelector('.task-card')).toHaveTextContent('plain')
    expect(slot(23).querySelector('.task-card')).toHaveTextContent('late')
    expect(container.querySelector('[data-id="early"]')).toBeNull()
    expect(figures()).toEqual(['3', '0', '3'])
    expect(slot(7)).toHaveTextContent('+ Добавить задачу')
  })

  it('summarises the day: empty day 0/0/0 without a bar; two of four done is half a bar', () => {
    const empty = renderPlanner([])
    expect(empty.figures()).toEqual(['0', '0', '0'])
    expect(empty.q('#plan-left')).toHaveClass('cyan')
    expect(empty.q('.ds-bar')).toBeNull()
    empty.unmount()

    const day = { dueDate: '2025-03-07' }
    const half = renderPlanner([task('a', { ...day, completed: true }), task('b', day), task('c', { ...day, completed: true }), task('d', day)])
    expect(half.figures()).toEqual(['4', '2', '2'])
    expect(half.q('#plan-left')).toHaveClass('orange')
    expect(half.q('.ds-bar-fill')!.style.width).toBe('50%')
  })

  it('places the now line once, from the time the view opened, and only on today', () => {
    const { q, container } = renderPlanner([])
    expect(q('#plan-date-title')).toHaveTextContent('СЕГОДНЯ')
    // 14:30 → (14 − 6) × 50 + 30 × 50 / 60 = 425 px.
    expect(q('.time-now')!.style.top).toBe('425px')
    fireEvent.click(container.querySelector('#plan-next')!)
    expect(q('#plan-date-title')).toHaveTextContent('8 мар, суббота')
    expect(q('.time-now')).toBeNull()
    fireEvent.click(container.querySelector('#plan-prev')!)
    expect(q('#plan-date-title')).toHaveTextContent('СЕГОДНЯ')
    expect(q('.time-now')!.style.top).toBe('425px')
  })

  it('a slot opens a new task preset to its day and hour; a mini card opens only its detail', () => {
    const { slot, onClick, openNewTask, container } = renderPlanner([task('m', { dueDate: '2025-03-07', dueTime: '09:20' })])
    fireEvent.click(slot(11).querySelector('.time-add')!)
    expect(openNewTask).toHaveBeenCalledExactlyOnceWith({ dueDate: '2025-03-07', dueTime: '11:00' })
    fireEvent.click(container.querySelector('[data-id="m"] .tc-title')!)
    expect(onClick).toHaveBeenCalledExactlyOnceWith('m')
    expect(openNewTask).toHaveBeenCalledOnce()
    fireEvent.click(slot(9).querySelector('.time-content')!)
    expect(openNewTask).toHaveBeenLastCalledWith({ dueDate: '2025-03-07', dueTime: '09:00' })
  })

  it('shows a recurring task coming again this day dimmed in its hour, opening the task, left out of the summary', () => {
    // 7 March 2025 is a Friday; the task is due on the Monday before.
    const { slot, figures, onClick, container } = renderPlanner([
      task('weekly', { dueDate: '2025-03-03', dueTime: '10:15', recurrence: { rule: 'FREQ=WEEKLY;BYDAY=MO,FR', from: 'due' } }),
      task('monthly', { dueDate: '2025-03-03', recurrence: { rule: 'FREQ=MONTHLY', from: 'due' } }),
    ])
    const coming = slot(10).querySelector<HTMLElement>('.planner-mini.future')!
    expect(coming).toHaveTextContent('↻ weekly')
    expect(coming).toHaveAttribute('data-occurrence-of', 'weekly')
    expect(container.querySelector('[data-id="weekly"]')).toBeNull()
    expect(container.querySelectorAll('.planner-mini.future')).toHaveLength(1)
    expect(figures()).toEqual(['0', '0', '0'])
    fireEvent.click(coming)
    expect(onClick).toHaveBeenCalledExactlyOnceWith('weekly')
  })

  it('lists upcoming deadlines over all tasks, search and filter aside, and opens them', () => {
    const nothing = () => []
    const { container, onClick } = renderPlanner(
      [
        task('overdue', { dueDate: '2025-03-06' }),
        task('next-week', { dueDate: '2025-03-14' }),
        task('done', { dueDate: '2025-03-08', completed: true }),
        task('today', { dueDate: '2025-03-07' }),
      ],
      nothing,
    )
    const items = [...container.querySelectorAll('.planner-up-item')]
    expect(items.map((i) => i.querySelector('.pui-title')!.textContent)).toEqual(['today', 'next-week'])
    expect(items[1].querySelector('.pui-date')).toHaveTextContent('2025-03-14')
    fireEvent.click(items[1])
    expect(onClick).toHaveBeenCalledWith('next-week')
    // The filter passes nothing: the day shows no task.
    expect(container.querySelector('#plan-total')).toHaveTextContent('0')
  })

  it('says so when nothing is ahead', () => {
    const { container } = renderPlanner([task('overdue', { dueDate: '2025-03-01' })])
    expect(container.querySelector('#plan-upcoming')).toHaveTextContent('НЕТ БЛИЖАЙШИХ ДЕДЛАЙНОВ')
  })
})
