import { render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { useState, type ReactElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { defaultTaskForm, type TaskForm } from '../../lib/taskForm'
import { TaskFormDialog, type ColumnEditor } from '../TaskFormDialog'

/** The form with its column list and inline editor held as the application holds them. */
function Harness(props: { initial?: Partial<TaskForm>; columns?: string[]; tags?: string[]; onSave?: (f: unknown) => void; editor?: ColumnEditor }): ReactElement {
  const [columns, setColumns] = useState(props.columns ?? [])
  const [editor, setEditor] = useState<ColumnEditor>(props.editor ?? { open: false, name: '' })
  return (
    <TaskFormDialog
      mode="new"
      initialForm={{ ...defaultTaskForm(), ...props.initial }}
      customTags={props.tags ?? []}
      customColumns={columns}
      onCustomColumnsChange={setColumns}
      columnEditor={editor}
      onColumnEditorChange={setEditor}
      onSave={props.onSave ?? vi.fn()}
      onClose={vi.fn()}
    />
  )
}

const select = (id: string) => document.getElementById(id) as HTMLSelectElement
const optionText = (id: string) => select(id).selectedOptions[0].textContent

describe('task form', () => {
  it('opens on a new task with the defaults and the title focused', () => {
    render(<Harness />)
    expect(screen.getByText('НОВАЯ ЗАДАЧА')).toHaveAttribute('id', 'modal-title')
    expect(optionText('task-priority')).toBe('СРЕДНИЙ')
    expect(optionText('task-status')).toBe('ОЧЕРЕДЬ')
    expect(optionText('task-quadrant')).toBe('Q2 - ЗАПЛАНИРОВАТЬ')
    expect(document.querySelectorAll('#task-tags .form-tag-btn.active')).toHaveLength(0)
    expect(document.activeElement).toBe(document.getElementById('task-title'))
  })

  it.each([
    ['a title of spaces does not save', '   ', [], null],
    ['the title is saved as typed', '  Отчёт  ', [], { title: '  Отчёт  ', estimate: undefined, dueDate: undefined }],
    ['an estimate of 0 is the number 0', 'a', [['task-estimate', '0']], { estimate: 0 }],
    ['date and time are kept', 'a', [['task-date', '2026-03-05'], ['task-time', '09:30']], { dueDate: '2026-03-05', dueTime: '09:30' }],
  ] as const)('%s', async (_name, title, fields, expected) => {
    const user = userEvent.setup()
    const onSave = vi.fn()
    render(<Harness onSave={onSave} />)
    if ((title as string) !== '') await user.type(screen.getByPlaceholderText('Введите название...'), title)
    for (const [id, value] of fields) {
      const input = document.getElementById(id) as HTMLInputElement
      await user.clear(input)
      await user.type(input, value)
    }
    await user.click(screen.getByText('СОХРАНИТЬ'))
    if (expected === null) expect(onSave).not.toHaveBeenCalled()
    else expect(onSave).toHaveBeenCalledWith(expect.objectContaining(expected))
  })

  it('refuses an estimate below zero, says why beside the field until it is changed, then saves', async () => {
    const user = userEvent.setup()
    const onSave = vi.fn()
    render(<Harness onSave={onSave} initial={{ title: 'a' }} />)
    const estimate = document.getElementById('task-estimate') as HTMLInputElement
    await user.type(estimate, '-5')
    await user.click(screen.getByText('СОХРАНИТЬ'))
    expect(onSave).not.toHaveBeenCalled()
    const message = screen.getByRole('alert')
    expect(message).toHaveTextContent('Оценка не может быть отрицательной')
    expect(estimate.closest('.form-group')).toContainElement(message)
    expect(estimate).toHaveAttribute('aria-invalid', 'true')
    expect(estimate).toHaveAccessibleDescription('Оценка не может быть отрицательной')
    expect(document.activeElement).toBe(estimate)
    await user.clear(estimate)
    expect(screen.queryByRole('alert')).toBeNull()
    await user.type(estimate, '5')
    await user.click(screen.getByText('СОХРАНИТЬ'))
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ estimate: 5 }))
  })

  it('sets the quadrant from a chosen priority, and lets the quadrant be chosen after', async () => {
    const user = userEvent.setup()
    render(<Harness />)
    await user.selectOptions(select('task-quadrant'), 'q4')
    await user.selectOptions(select('task-priority'), 'critical')
    expect(select('task-quadrant').value).toBe('q1')
    await user.selectOptions(select('task-quadrant'), 'q3')
    expect(select('task-priority').value).toBe('critical')
  })

  it('offers standard then custom tags and saves them in the order switched on', async () => {
    const user = userEvent.setup()
    const onSave = vi.fn()
    render(<Harness onSave={onSave} tags={['работа', 'view']} initial={{ title: 'x' }} />)
    const buttons = within(document.getElementById('task-tags')!).getAllByRole('button')
    expect(buttons.map((b) => b.textContent)).toEqual(['ДИЗАЙН', 'РАЗРАБ.', 'СРОЧНО', 'ЛИЧНОЕ', 'ДРУГОЕ', 'РАБОТА', 'VIEW'])
    // A custom tag's name is data, not a class.
    expect(buttons[6]).toHaveAttribute('data-tag', 'view')
    expect(buttons[6].className).toBe('form-tag-btn')
    await user.click(screen.getByText('РАБОТА'))
    await user.click(screen.getByText('СРОЧНО'))
    await user.click(screen.getByText('ДИЗАЙН'))
    await user.click(screen.getByText('СРОЧНО'))
    expect(screen.getByText('РАБОТА')).toHaveClass('active')
    await user.click(screen.getByText('СОХРАНИТЬ'))
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ tags: ['работа', 'design'] }))
  })

  it.each([
    ['a new name becomes the status, trimmed and lower-cased', [], '  Ревью ', 'ревью', false],
    ['an existing custom column is refused, editor stays', ['ревью'], 'РЕВЬЮ', 'backlog', true],
    ['a base column id is refused', [], 'Done', 'backlog', true],
    ['a fixed filter id is refused', [], 'High', 'backlog', true],
    ['an empty name is refused', [], '   ', 'backlog', true],
  ])('inline column: %s', async (_name, columns, typed, status, stillOpen) => {
    const user = userEvent.setup()
    render(<Harness columns={columns} />)
    await user.click(screen.getByText('+ СОЗДАТЬ НОВУЮ КОЛОНКУ'))
    const field = screen.getByPlaceholderText('Название новой колонки...')
    expect(document.activeElement).toBe(field)
    await user.type(field, typed)
    await user.click(screen.getByText('СОЗДАТЬ'))
    if (stillOpen) {
      expect(screen.getByPlaceholderText('Название новой колонки...')).toHaveValue(typed)
    } else {
      expect(select('task-status').value).toBe(status)
      expect(optionText('task-status')).toBe(status.toUpperCase())
    }
  })

  it('shows the inline editor again, with its text, when the form reopens', () => {
    render(<Harness editor={{ open: true, name: 'черновик' }} />)
    expect(screen.getByPlaceholderText('Название новой колонки...')).toHaveValue('черновик')
  })

  it('Enter in a field does not save', async () => {
    const user = userEvent.setup()
    const onSave = vi.fn()
    render(<Harness onSave={onSave} />)
    await user.type(screen.getByPlaceholderText('Введите название...'), 'abc{Enter}')
    expect(onSave).not.toHaveBeenCalled()
  })

  describe('ПОВТОР', () => {
    it('lists every kind, and a rule without a due date is refused with the reason until the date is given', async () => {
      const user = userEvent.setup()
      const onSave = vi.fn()
      render(<Harness onSave={onSave} />)
      expect([...select('task-repeat').options].map((o) => o.textContent)).toEqual([
        'не повторять',
        'каждый день',
        'каждую неделю',
        'каждый месяц',
        'каждый год',
        'каждые N дней, недель или месяцев',
      ])
      await user.type(screen.getByPlaceholderText('Введите название...'), 'Полив')
      await user.selectOptions(select('task-repeat'), 'daily')
      await user.click(screen.getByText('СОХРАНИТЬ'))
      expect(onSave).not.toHaveBeenCalled()
      expect(screen.getByRole('alert')).toHaveTextContent('Для повтора нужен дедлайн')
      expect(document.activeElement).toBe(select('task-repeat'))
      await user.type(document.getElementById('task-date') as HTMLInputElement, '2026-03-10')
      expect(screen.queryByRole('alert')).toBeNull()
      await user.click(screen.getByText('СОХРАНИТЬ'))
      expect(onSave).toHaveBeenCalledWith(
        expect.objectContaining({ dueDate: '2026-03-10', recurrence: { rule: 'FREQ=DAILY', from: 'due' } }),
      )
    })

    it.each([
      [
        'weekly on picked days, ending after 3 times',
        async (user: ReturnType<typeof userEvent.setup>) => {
          await user.selectOptions(select('task-repeat'), 'weekly')
          const days = within(document.getElementById('task-repeat-days') as HTMLElement)
          expect(days.getAllByRole('button').map((b) => b.textContent)).toEqual(['ПН', 'ВТ', 'СР', 'ЧТ', 'ПТ', 'СБ', 'ВС'])
          await user.click(days.getByText('ЧТ'))
          await user.click(days.getByText('ПН'))
          await user.selectOptions(select('task-repeat-end'), 'count')
          const count = document.getElementById('task-repeat-count') as HTMLInputElement
          await user.clear(count)
          await user.type(count, '3')
        },
        { rule: 'FREQ=WEEKLY;BYDAY=MO,TH;COUNT=3', from: 'due' },
      ],
      [
        'monthly on the second Tuesday, from the completion, until a date',
        async (user: ReturnType<typeof userEvent.setup>) => {
          await user.selectOptions(select('task-repeat'), 'monthly')
          expect([...select('task-repeat-month').options].map((o) => o.textContent)).toEqual(['10 числа', 'второй вторник'])
          await user.selectOptions(select('task-repeat-month'), 'weekday')
          await user.selectOptions(select('task-repeat-from'), 'completion')
          await user.selectOptions(select('task-repeat-end'), 'until')
          await user.type(document.getElementById('task-repeat-until') as HTMLInputElement, '2026-12-31')
        },
        { rule: 'FREQ=MONTHLY;BYDAY=+2TU;UNTIL=20261231', from: 'completion' },
      ],
      [
        'every 10 days',
        async (user: ReturnType<typeof userEvent.setup>) => {
          await user.selectOptions(select('task-repeat'), 'interval')
          const every = document.getElementById('task-repeat-every') as HTMLInputElement
          await user.clear(every)
          await user.type(every, '10')
          await user.selectOptions(select('task-repeat-unit'), 'day')
        },
        { rule: 'FREQ=DAILY;INTERVAL=10', from: 'due' },
      ],
    ])('saves %s', async (_what, fill, recurrence) => {
      const user = userEvent.setup()
      const onSave = vi.fn()
      render(<Harness onSave={onSave} initial={{ title: 'Отчёт', dueDate: '2026-03-10' }} />)
      await fill(user)
      await user.click(screen.getByText('СОХРАНИТЬ'))
      expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ recurrence }))
    })

    it('saves no rule for "не повторять"', async () => {
      const user = userEvent.setup()
      const onSave = vi.fn()
      render(<Harness onSave={onSave} initial={{ title: 'Отчёт', dueDate: '2026-03-10' }} />)
      await user.click(screen.getByText('СОХРАНИТЬ'))
      expect(onSave.mock.calls[0][0]).toHaveProperty('recurrence', undefined)
    })
  })
})
