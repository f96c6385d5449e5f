import { fireEvent, render } from '@testing-library/react'
import { describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { makeTask } from '../../test/factories'
import { TaskCard } from '../TaskCard'

const task = (fields: Partial<Task> = {}) => makeTask({ title: 'Задача', priority: 'high', ...fields })

function renderCard(t: Task, overdue?: boolean) {
  const handlers = { onEdit: vi.fn(), onDelete: vi.fn(), onToggle: vi.fn(), onClick: vi.fn() }
  const { container } = render(<TaskCard task={t} overdue={overdue} {...handlers} />)
  const card = container.querySelector('.task-card') as HTMLElement
  return { card, handlers }
}

describe('TaskCard', () => {
  it('draws the root, priority dot and title', () => {
    const { card } = renderCard(task())
    expect(card).toHaveAttribute('data-id', 't1')
    expect(card.querySelector('.tc-priority')).toHaveClass('tc-priority', 'high')
    expect(card.querySelector('.tc-title')).toHaveTextContent('Задача')
  })

  it.each([
    { name: 'neither tags nor due date', fields: { tags: [] }, meta: false },
    { name: 'no tags field, no due date', fields: {}, meta: false },
    { name: 'no tags field but a due date', fields: { dueDate: '2099-03-07' }, meta: true },
    { name: 'a tag only', fields: { tags: ['dev'] }, meta: true },
    { name: 'a rule only', fields: { recurrence: { rule: 'FREQ=DAILY', from: 'completion' as const } }, meta: true },
  ])('meta row with $name: $meta', ({ fields, meta }) => {
    const { card } = renderCard(task(fields))
    expect(card.querySelector('.tc-meta') !== null).toBe(meta)
  })

  it('shows standard tags by label and custom ones upper-cased, in order', () => {
    const { card } = renderCard(task({ tags: ['design', 'backend', 'urgent'] }))
    const chips = [...card.querySelectorAll('.tc-tag')]
    expect(chips.map((c) => c.textContent)).toEqual(['ДИЗАЙН', 'BACKEND', 'СРОЧНО'])
    expect(chips[0]).toHaveClass('tc-tag', 'design')
    // A custom tag's name is never a class: "view" or "status-bar" would restyle the chip.
    expect(chips[1].className).toBe('tc-tag custom')
    expect(chips[1]).toHaveAttribute('data-tag', 'backend')
  })

  it.each([
    { fields: { dueDate: '2099-03-07', dueTime: '18:00' }, text: '07.03 18:00' },
    { fields: { dueDate: '2099-03-07' }, text: '07.03' },
  ])('due $fields.dueDate $fields.dueTime shows "$text"', ({ fields, text }) => {
    const { card } = renderCard(task(fields))
    expect(card.querySelector('.tc-due')?.textContent).toBe(text)
  })

  it.each([
    { fields: { dueDate: '2099-03-03', recurrence: { rule: 'FREQ=WEEKLY;BYDAY=TU', from: 'due' } }, text: '↻ каждый вторник' },
    { fields: { recurrence: { rule: 'FREQ=MONTHLY;BYDAY=+2TU', from: 'completion' } }, text: '↻ каждый месяц, во второй вторник, от выполнения' },
    { fields: { recurrence: { rule: 'FREQ=DAILY', from: 'sometimes' } }, text: undefined },
    { fields: { dueDate: '2099-03-03' }, text: undefined },
  ])('shows the rule $text', ({ fields, text }) => {
    const { card } = renderCard(task(fields as Partial<Task>))
    expect(card.querySelector('.tc-repeat')?.textContent).toBe(text)
  })

  it.each([
    { name: 'past and open', fields: { dueDate: '2000-01-01' }, overdue: true },
    { name: 'past but completed', fields: { dueDate: '2000-01-01', completed: true }, overdue: false },
    { name: 'far future', fields: { dueDate: '2999-01-01' }, overdue: false },
  ])('marks the due date overdue when $name', ({ fields, overdue }) => {
    const { card } = renderCard(task(fields))
    expect(card.querySelector('.tc-due')?.classList.contains('overdue')).toBe(overdue)
  })

  it('a completed task carries the completed and done classes', () => {
    const { card } = renderCard(task({ completed: true }))
    expect(card).toHaveClass('task-card', 'completed')
    expect(card.querySelector('.tc-check')).toHaveClass('done')
  })

  it.each([
    { button: '.tc-check', handler: 'onToggle' },
    { button: '.tc-btn[title="Редактировать"]', handler: 'onEdit' },
    { button: '.tc-btn.del[title="Удалить"]', handler: 'onDelete' },
  ] as const)('$button calls $handler with the id and not onClick', ({ button, handler }) => {
    const { card, handlers } = renderCard(task())
    fireEvent.click(card.querySelector(button) as Element)
    expect(handlers[handler]).toHaveBeenCalledWith('t1')
    expect(handlers.onClick).not.toHaveBeenCalled()
  })

  it('a click elsewhere on the card calls onClick with the id', () => {
    const { card, handlers } = renderCard(task())
    fireEvent.click(card.querySelector('.tc-title') as Element)
    expect(handlers.onClick).toHaveBeenCalledWith('t1')
  })

  it('draws records with odd field types without crashing', () => {
    const odd = { ...task(), title: 5, tags: 'dev', dueDate: '' } as unknown as Task
    const { card } = renderCard(odd)
    expect(card.querySelector('.tc-title')).toHaveTextContent('5')
    expect(card.querySelector('.tc-meta')).toBeNull()
  })
})
