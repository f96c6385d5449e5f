import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { TaskDetailDialog } from '../TaskDetailDialog'

const base: Task = { id: 't1', title: 'Только название', priority: 'medium', status: 'backlog', quadrant: 'q2', tags: [], completed: false, createdAt: new Date(2026, 2, 5, 12).toISOString() }

const labels = () => [...document.querySelectorAll('#detail-body .detail-label')].map((e) => e.textContent)
const valueOf = (label: string) =>
  [...document.querySelectorAll('#detail-body .detail-field')].find((f) => f.querySelector('.detail-label')?.textContent === label)?.querySelector('.detail-val')?.textContent?.trim()

function show(task: Record<string, unknown>) {
  const handlers = { onClose: vi.fn(), onDelete: vi.fn(), onEdit: vi.fn(), onComplete: vi.fn() }
  render(<TaskDetailDialog task={{ ...base, ...task } as Task} {...handlers} />)
  return handlers
}

describe('task detail', () => {
  it('shows a task with only a title as title, the four grid fields and the creation day', () => {
    show({})
    expect(labels()).toEqual(['НАЗВАНИЕ', 'ПРИОРИТЕТ', 'СТАТУС', 'КВАДРАНТ', 'ВЫПОЛНЕНИЕ', 'СОЗДАНО'])
    expect(valueOf('СОЗДАНО')).toBe('5 мар')
    expect(valueOf('ВЫПОЛНЕНИЕ')).toBe('○ В ПРОЦЕССЕ')
  })

  it.each([
    ['an estimate of 0 is not shown', { estimate: 0 }, 'ОЦЕНКА ВРЕМЕНИ', undefined],
    ['a fractional estimate', { estimate: 0.5 }, 'ОЦЕНКА ВРЕМЕНИ', '0.5 ч.'],
    ['a custom column in upper case', { status: 'тест' }, 'СТАТУС', 'ТЕСТ'],
    ['the quadrant with an em dash', { quadrant: 'q4' }, 'КВАДРАНТ', 'Q4 — ИСКЛЮЧИТЬ'],
    ['the priority label', { priority: 'critical' }, 'ПРИОРИТЕТ', 'КРИТИЧЕСКИЙ'],
    ['a due date read as the day it names', { dueDate: '2026-03-05' }, 'ДЕДЛАЙН', '5 мар'],
    ['a due time without a date', { dueTime: '18:00' }, 'ДЕДЛАЙН', '-- в 18:00'],
    ['date and time', { dueDate: '2026-12-31', dueTime: '09:05' }, 'ДЕДЛАЙН', '31 дек в 09:05'],
    ['a description', { description: 'Подробно' }, 'ОПИСАНИЕ', 'Подробно'],
    ['an empty description is not shown', { description: '' }, 'ОПИСАНИЕ', undefined],
    ['a completed task', { completed: true }, 'ВЫПОЛНЕНИЕ', '✓ ЗАВЕРШЕНО'],
    ['an object as title shows as empty', { title: { a: 1 } }, 'НАЗВАНИЕ', ''],
    ['completed "no" shows as open', { completed: 'no' }, 'ВЫПОЛНЕНИЕ', '○ В ПРОЦЕССЕ'],
    ['a rule in words', { dueDate: '2026-03-03', recurrence: { rule: 'FREQ=WEEKLY;INTERVAL=2;UNTIL=20260331', from: 'due' } }, 'ПОВТОР', '↻ каждые 2 недели, до 31.03'],
    ['no rule, no ПОВТОР', { dueDate: '2026-03-03' }, 'ПОВТОР', undefined],
    ['a rule that does not read is not shown', { recurrence: { rule: 'каждый вторник', from: 'due' } }, 'ПОВТОР', undefined],
  ])('%s', (_name, task, label, value) => {
    show(task)
    expect(valueOf(label)).toBe(value)
  })

  it('draws tag chips: standard tags by their class, custom ones by a fixed class, null entries left out', () => {
    show({ tags: ['urgent', 'срочно2', null, 'status-bar'] })
    const chips = [...document.querySelectorAll('#detail-body .tc-tag')]
    expect(chips.map((c) => c.textContent)).toEqual(['СРОЧНО', 'срочно2', 'status-bar'])
    expect(chips.map((c) => c.className)).toEqual(['tc-tag urgent', 'tc-tag custom', 'tc-tag custom'])
    expect(chips[2]).toHaveAttribute('data-tag', 'status-bar')
  })

  it.each([
    [false, ['ЗАКРЫТЬ', 'УДАЛИТЬ', 'РЕДАКТИРОВАТЬ', 'ЗАВЕРШИТЬ']],
    [true, ['ЗАКРЫТЬ', 'УДАЛИТЬ', 'РЕДАКТИРОВАТЬ']],
  ])('completed %s shows the buttons %j', (completed, buttons) => {
    show({ completed })
    expect([...document.querySelectorAll('.modal-footer button')].map((b) => b.textContent)).toEqual(buttons)
  })

  it.each([
    ['ЗАКРЫТЬ', 'onClose', []],
    ['УДАЛИТЬ', 'onDelete', ['t1']],
    ['РЕДАКТИРОВАТЬ', 'onEdit', ['t1']],
    ['ЗАВЕРШИТЬ', 'onComplete', ['t1']],
  ] as const)('%s calls %s', async (button, handler, args) => {
    const handlers = show({})
    await userEvent.setup().click(screen.getByText(button))
    expect(handlers[handler]).toHaveBeenCalledTimes(1)
    if (args.length) expect(handlers[handler]).toHaveBeenCalledWith(...args)
  })
})
