import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { GuideDialog } from '../GuideDialog'
import { ReminderDialog } from '../ReminderDialog'

const now = new Date(2026, 2, 10, 15, 0)
const make = (id: string, fields: Partial<Task>): Task =>
  ({ id, title: id, priority: 'medium', status: 'backlog', quadrant: 'q2', tags: [], completed: false, createdAt: '', ...fields }) as Task

describe('reminder dialog', () => {
  it.each([
    ['due yesterday', '2026-03-09', 'ПРОСРОЧЕНО 1 дн.', 'overdue'],
    ['due today at a passed time', '2026-03-10', 'СЕГОДНЯ', 'today'],
    ['due a week ago', '2026-03-03', 'ПРОСРОЧЕНО 7 дн.', 'overdue'],
  ])('a task %s shows its chip', (_name, dueDate, chip, look) => {
    render(<ReminderDialog tasks={[make('a', { dueDate, dueTime: '08:00' })]} now={now} onClose={vi.fn()} onOpenTask={vi.fn()} />)
    expect(screen.getByText(chip)).toHaveClass('reminder-chip')
    expect(document.querySelector('.reminder-entry')).toHaveClass('task-card', look)
  })

  it('counts the tasks and cuts long descriptions', () => {
    const tasks = [make('a', { dueDate: '2026-03-10', description: 'x'.repeat(81) }), make('b', { dueDate: '2026-03-10', description: 'y'.repeat(80) }), make('c', { dueDate: '2026-03-10' })]
    render(<ReminderDialog tasks={tasks} now={now} onClose={vi.fn()} onOpenTask={vi.fn()} />)
    expect(screen.getByText('У вас 3 задач с приближающимся дедлайном:')).toBeInTheDocument()
    expect([...document.querySelectorAll('.reminder-desc')].map((d) => d.textContent)).toEqual([`${'x'.repeat(80)}...`, 'y'.repeat(80)])
  })

  it('an entry closes the dialog and opens the task; ЗАКРЫТЬ only closes', async () => {
    const user = userEvent.setup()
    const onClose = vi.fn()
    const onOpenTask = vi.fn()
    render(<ReminderDialog tasks={[make('a', { dueDate: '2026-03-10' })]} now={now} onClose={onClose} onOpenTask={onOpenTask} />)
    await user.click(screen.getByText('a'))
    expect(onClose).toHaveBeenCalledTimes(1)
    expect(onOpenTask).toHaveBeenCalledWith('a')
    await user.click(screen.getByText('ЗАКРЫТЬ'))
    expect(onClose).toHaveBeenCalledTimes(2)
    expect(onOpenTask).toHaveBeenCalledTimes(1)
  })
})

describe('guide', () => {
  it('has its three sections, badges and key caps, and no footer', () => {
    render(<GuideDialog onClose={vi.fn()} />)
    expect([...document.querySelectorAll('.guide-section h4')].map((h) => h.textContent)).toEqual([
      'ОБЩЕЕ ОПИСАНИЕ',
      '1. МАТРИЦА ЭЙЗЕНХАУЭРА',
      'ГОРЯЧИЕ КЛАВИШИ',
    ])
    expect(document.getElementById('modal-guide')?.querySelector('.modal')).toHaveClass('wide')
    expect(document.querySelector('.modal-footer')).toBeNull()
    const items = [...document.querySelectorAll('.guide-section li')].map((li) => li.textContent)
    expect(items).toEqual([
      'Q1 Сделать первым — срочно и важно. Делай немедленно.',
      'Q2 Запланировать — не срочно, но важно. Поставь дату и время.',
      'Q3 Делегировать — срочно, но не важно. Передай кому-то.',
      'Q4 Исключить — ни срочно, ни важно. Подумай, нужно ли это вообще.',
      'N — создать новую задачу',
      'Esc — закрыть любое модальное окно',
      '? — открыть/закрыть эту инструкцию',
    ])
    expect(screen.getByText('Q1')).toHaveClass('guide-badge', 'crit')
    expect(screen.getByText(/^VORTAK-7 — тактический трекер/)).toHaveTextContent(
      'VORTAK-7 — тактический трекер задач с четырьмя режимами работы. Все данные автоматически сохраняются в браузере (localStorage) и не пропадут при перезагрузке страницы.',
    )
    expect(screen.getByText('Перетаскивай карточки задач между квадрантами мышью (Drag & Drop).')).toBeInTheDocument()
  })
})
