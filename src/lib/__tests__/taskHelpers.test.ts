import { describe, expect, it } from 'vitest'
import { acceptedNames, addByButton, addTagByEnter, RESERVED_COLUMN_NAMES, RESERVED_TAG_NAMES, uniqueNames } from '../customNames'
import { daysUntil, descriptionPreview, reminderChip, selectReminderTasks } from '../reminders'
import type { Task } from '../task'
import { viewOfTask } from '../taskFields'
import { defaultTaskForm, estimateProblem, fieldsFromForm, formFromTask, newTaskForm, toggleTag, withPriority, withoutAbsent } from '../taskForm'
import { detailTagLabel, formatDayMonth, formatDue, formatInstantDayMonth, statusLabel } from '../taskLabels'

const task = (fields: Partial<Task> & Record<string, unknown>): Task =>
  ({ id: 't1', title: 'T', priority: 'medium', status: 'backlog', quadrant: 'q2', tags: [], completed: false, createdAt: '2026-03-01T00:00:00.000Z', ...fields }) as Task

describe('task form', () => {
  it('starts from the defaults, medium paired with q2', () => {
    expect(defaultTaskForm()).toEqual({
      title: '', description: '', priority: 'medium', status: 'backlog', quadrant: 'q2', dueDate: '', dueTime: '', estimate: '', tags: [],
      repeat: expect.objectContaining({ kind: 'none' }) as unknown,
    })
    expect(newTaskForm({ dueDate: '2026-03-05', dueTime: '14:00' })).toMatchObject({ dueDate: '2026-03-05', dueTime: '14:00', quadrant: 'q2' })
  })

  it.each([
    ['critical', 'q1'],
    ['high', 'q2'],
    ['medium', 'q3'],
    ['low', 'q4'],
  ] as const)('priority %s sets quadrant %s, whatever was chosen before', (priority, quadrant) => {
    expect(withPriority({ ...defaultTaskForm(), quadrant: 'q4' }, priority).quadrant).toBe(quadrant)
  })

  it('toggles tags in the order they are switched on', () => {
    let tags = toggleTag([], 'urgent')
    tags = toggleTag(tags, 'design')
    tags = toggleTag(tags, 'urgent')
    tags = toggleTag(tags, 'urgent')
    expect(tags).toEqual(['design', 'urgent'])
  })

  it.each([
    ['a title of spaces is ignored', { title: '   ' }, null],
    ['the title is stored untrimmed', { title: '  a  ' }, { title: '  a  ' }],
    ['an estimate of 0 is kept as a number', { title: 'a', estimate: '0' }, { estimate: 0 }],
    ['a fractional estimate', { title: 'a', estimate: '1.5' }, { estimate: 1.5 }],
    ['empty optional fields are absent', { title: 'a' }, { estimate: undefined, dueDate: undefined, dueTime: undefined }],
    ['date and time kept as typed', { title: 'a', dueDate: '2026-03-05', dueTime: '09:00' }, { dueDate: '2026-03-05', dueTime: '09:00' }],
    ['an estimate below zero is refused', { title: 'a', estimate: '-5' }, null],
    ['a fraction below zero is refused', { title: 'a', estimate: '-0.5' }, null],
    ['minus zero is zero', { title: 'a', estimate: '-0' }, { estimate: -0 }],
  ])('save: %s', (_name, change, expected) => {
    const fields = fieldsFromForm({ ...defaultTaskForm(), ...change })
    if (expected === null) expect(fields).toBeNull()
    else expect(fields).toMatchObject(expected)
  })

  it.each([
    ['-5', 'Оценка не может быть отрицательной'],
    [' -0.5 ', 'Оценка не может быть отрицательной'],
    ['0', null],
    ['2.5', null],
    ['', null],
    ['abc', null],
  ])('the estimate %j is refused with %j', (estimate, problem) => {
    expect(estimateProblem({ ...defaultTaskForm(), title: 'a', estimate })).toBe(problem)
  })

  it('a new task is stored without its absent fields', () => {
    const fields = withoutAbsent(fieldsFromForm({ ...defaultTaskForm(), title: 'a' })!)
    expect(Object.keys(fields)).not.toContain('estimate')
    expect(Object.keys(fields)).not.toContain('dueDate')
  })

  it('fills from a task, 0 as "0", and absent fields as empty', () => {
    expect(formFromTask(task({ estimate: 0, dueDate: '2026-03-05' }))).toMatchObject({ estimate: '0', dueDate: '2026-03-05', dueTime: '', description: '' })
  })

  it('shows a record with odd field types as the defaults would', () => {
    const odd = task({ title: { a: 1 } as never, completed: 'no' as never, tags: [null, 'dev', 'dev', 5] as never, priority: 3 as never, estimate: '2' as never, dueDate: 20260305 as never })
    expect(formFromTask(odd)).toEqual({ ...defaultTaskForm(), tags: ['dev'] })
    expect(viewOfTask(odd).completed).toBe(false)
  })
})

describe('detail labels', () => {
  it.each([
    ['backlog', 'ОЧЕРЕДЬ'],
    ['done', 'ГОТОВО'],
    ['тест', 'ТЕСТ'],
    ['constructor', 'CONSTRUCTOR'],
  ])('status %s → %s', (status, label) => expect(statusLabel(status)).toBe(label))

  it.each([
    ['urgent', 'СРОЧНО'],
    ['срочно2', 'срочно2'],
  ])('tag %s → %s', (tag, label) => expect(detailTagLabel(tag)).toBe(label))

  it.each([
    ['2026-03-05', '5 мар'],
    ['2026-12-31', '31 дек'],
    ['2026-01-01', '1 янв'],
    [undefined, '--'],
    ['', '--'],
    ['2026-13-01', '--'],
  ])('short date %s → %s', (date, text) => expect(formatDayMonth(date)).toBe(text))

  it('writes the due line with and without a date or time', () => {
    expect(formatDue('2026-03-05', '18:00')).toBe('5 мар в 18:00')
    expect(formatDue(undefined, '18:00')).toBe('-- в 18:00')
    expect(formatDue('2026-03-05', undefined).trim()).toBe('5 мар')
  })

  it('shows the creation instant by its local day', () => {
    const local = new Date(2026, 2, 5, 0, 30)
    expect(formatInstantDayMonth(local.toISOString())).toBe('5 мар')
    expect(formatInstantDayMonth('garbage')).toBe('--')
  })
})

describe('reminder check', () => {
  const now = new Date(2026, 2, 10, 9, 0)
  const list = [
    task({ id: 'yesterday', dueDate: '2026-03-09' }),
    task({ id: 'tomorrow', dueDate: '2026-03-11' }),
    task({ id: 'today-passed-time', dueDate: '2026-03-10', dueTime: '08:00' }),
    task({ id: 'done-overdue', dueDate: '2026-03-01', completed: true }),
    task({ id: 'no-date' }),
    task({ id: 'odd-date', dueDate: 5 as never }),
    task({ id: 'last-year', dueDate: '2025-12-31' }),
  ]

  it('lists the open tasks due today or earlier, in store order', () => {
    expect(selectReminderTasks(list, now).map((t) => t.id)).toEqual(['yesterday', 'today-passed-time', 'last-year'])
  })

  it.each([
    ['2026-03-10', 0, 'СЕГОДНЯ'],
    ['2026-03-09', -1, 'ПРОСРОЧЕНО 1 дн.'],
    ['2025-12-31', -69, 'ПРОСРОЧЕНО 69 дн.'],
  ])('%s is %i days away: %s', (date, days, chip) => {
    expect(daysUntil(date, now)).toBe(days)
    expect(reminderChip(days).text).toBe(chip)
  })

  it('counts calendar days across a daylight-saving change', () => {
    expect(daysUntil('2026-03-20', new Date(2026, 2, 25, 23, 30))).toBe(-5)
    expect(daysUntil('2026-11-01', new Date(2026, 9, 20, 0, 10))).toBe(12)
  })

  it('cuts a description after 80 characters', () => {
    expect(descriptionPreview('a'.repeat(80))).toBe('a'.repeat(80))
    expect(descriptionPreview('a'.repeat(81))).toBe(`${'a'.repeat(80)}...`)
  })
})

describe('custom names', () => {
  it.each([
    ['a new name, trimmed and lower-cased', ['a'], '  Работа ', ['a', 'работа'], true],
    ['an existing name in other letters', ['работа'], 'РАБОТА', ['работа'], false],
    ['spaces only', [], '   ', [], false],
    ['inner spaces are kept', [], 'my tag', ['my tag'], true],
    ['a standard tag id', [], 'Design', [], false],
  ])('"+" with %s', (_name, list, text, after, cleared) => {
    expect(addByButton(list, text, RESERVED_TAG_NAMES)).toEqual({ list: after, clearField: cleared })
  })

  it.each([
    ['a new name', [], 'x', ['x'], true],
    ['an existing name still empties the field', ['x'], 'X', ['x'], true],
    ['a standard tag id empties the field and adds nothing', [], 'urgent', [], true],
    ['spaces only does nothing', [], '  ', [], false],
  ])('Enter in the tag field with %s', (_name, list, text, after, cleared) => {
    expect(addTagByEnter(list, text, RESERVED_TAG_NAMES)).toEqual({ list: after, clearField: cleared })
  })

  it('refuses base column ids as custom columns', () => {
    expect(addByButton([], ' Backlog ', RESERVED_COLUMN_NAMES)).toEqual({ list: [], clearField: false })
    expect(addByButton([], 'Ревью', RESERVED_COLUMN_NAMES)).toEqual({ list: ['ревью'], clearField: true })
  })

  // A tag or column named like a fixed filter would share its filter's value.
  it.each(['all', 'critical', 'high', 'medium', 'low'])('refuses the fixed filter id "%s" for tags and columns, in any case', (id) => {
    const typed = ` ${id.toUpperCase()} `
    expect(addByButton(['x'], typed, RESERVED_TAG_NAMES)).toEqual({ list: ['x'], clearField: false })
    expect(addTagByEnter(['x'], typed, RESERVED_TAG_NAMES)).toEqual({ list: ['x'], clearField: true })
    expect(addByButton(['x'], typed, RESERVED_COLUMN_NAMES)).toEqual({ list: ['x'], clearField: false })
  })

  it.each<[string, string[], readonly string[], string[]]>([
    ['trimmed and lower-cased', [' Работа ', 'QA'], RESERVED_TAG_NAMES, ['работа', 'qa']],
    ['repeats in other letters or spacing dropped, first place kept', ['b', 'A', ' a', 'B '], RESERVED_TAG_NAMES, ['b', 'a']],
    ['blank names dropped', ['', '   ', 'x'], RESERVED_TAG_NAMES, ['x']],
    ['standard tags and fixed filter ids dropped', ['Design', 'urgent', 'ALL', 'low', 'mine'], RESERVED_TAG_NAMES, ['mine']],
    ['base columns and fixed filter ids dropped', ['Backlog', ' done', 'high', 'qa'], RESERVED_COLUMN_NAMES, ['qa']],
    ['inner spaces kept', ['my  tag'], RESERVED_TAG_NAMES, ['my  tag']],
  ])('an imported name list is %s', (_name, list, reserved, expected) => {
    expect(acceptedNames(list, reserved)).toEqual(expected)
  })

  it('shows duplicate stored names once', () => {
    expect(uniqueNames(['a', 'b', 'a', 'c', 'b'])).toEqual(['a', 'b', 'c'])
  })
})
