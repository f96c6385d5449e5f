import { describe, expect, it } from 'vitest'
import {
  REPEAT_BAD_COUNT_TEXT,
  REPEAT_BAD_EVERY_TEXT,
  REPEAT_BAD_UNTIL_TEXT,
  REPEAT_NEEDS_DUE_TEXT,
  defaultRepeatForm,
  monthlyChoiceLabels,
  recurrenceFromForm,
  repeatFormFrom,
  repeatProblem,
  type RepeatForm,
} from '../repeatForm'

const repeat = (changes: Partial<RepeatForm>): RepeatForm => ({ ...defaultRepeatForm(), ...changes })

describe('the rule the form makes', () => {
  // 2026-03-10 is the second Tuesday of March; 2026-03-31 the last Tuesday.
  it.each([
    ['не повторять', {}, '2026-03-10', undefined],
    ['every day', { kind: 'daily' }, '2026-03-10', 'FREQ=DAILY'],
    ['every week on the due weekday', { kind: 'weekly' }, '2026-03-10', 'FREQ=WEEKLY'],
    ['every week on picked days, Monday first', { kind: 'weekly', weekDays: [4, 0, 2] }, '2026-03-10', 'FREQ=WEEKLY;BYDAY=MO,WE,FR'],
    ['monthly on the date', { kind: 'monthly' }, '2026-03-10', 'FREQ=MONTHLY;BYMONTHDAY=10'],
    ['monthly on the 30th, or the last day', { kind: 'monthly' }, '2026-04-30', 'FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1'],
    ['monthly on the second Tuesday', { kind: 'monthly', monthBy: 'weekday' }, '2026-03-10', 'FREQ=MONTHLY;BYDAY=+2TU'],
    ['monthly on the last Tuesday', { kind: 'monthly', monthBy: 'weekday' }, '2026-03-31', 'FREQ=MONTHLY;BYDAY=-1TU'],
    ['every year', { kind: 'yearly' }, '2026-03-10', 'FREQ=YEARLY'],
    ['every 3 days', { kind: 'interval', every: '3', unit: 'day' }, '2026-03-10', 'FREQ=DAILY;INTERVAL=3'],
    ['every 2 weeks, 4 times', { kind: 'interval', every: '2', unit: 'week', end: 'count', count: '4' }, '2026-03-10', 'FREQ=WEEKLY;INTERVAL=2;COUNT=4'],
    ['every 6 months until a date', { kind: 'interval', every: '6', unit: 'month', end: 'until', until: '2027-12-31' }, '2026-03-10', 'FREQ=MONTHLY;INTERVAL=6;UNTIL=20271231'],
  ] as const)('%s', (_what, changes, dueDate, rule) => {
    const made = recurrenceFromForm(repeat(changes as Partial<RepeatForm>), dueDate)
    expect(made === undefined ? undefined : made?.rule).toBe(rule)
  })

  it('counts from the completion when asked', () => {
    expect(recurrenceFromForm(repeat({ kind: 'daily', from: 'completion' }), '2026-03-10')).toEqual({
      rule: 'FREQ=DAILY',
      from: 'completion',
    })
  })

  it.each([
    ['a rule without a due date', { kind: 'daily' }, '', REPEAT_NEEDS_DUE_TEXT],
    ['an interval of 0', { kind: 'interval', every: '0' }, '2026-03-10', REPEAT_BAD_EVERY_TEXT],
    ['a count of 1.5', { kind: 'daily', end: 'count', count: '1.5' }, '2026-03-10', REPEAT_BAD_COUNT_TEXT],
    ['an end date not given', { kind: 'daily', end: 'until', until: '' }, '2026-03-10', REPEAT_BAD_UNTIL_TEXT],
    ['no repeat needs no due date', {}, '', null],
  ] as const)('refuses %s', (_what, changes, dueDate, problem) => {
    const form = repeat(changes as Partial<RepeatForm>)
    expect(repeatProblem(form, dueDate)).toBe(problem)
    if (problem !== null) expect(recurrenceFromForm(form, dueDate)).toBeNull()
  })

  it('names the monthly choices after the due date', () => {
    expect(monthlyChoiceLabels('2026-03-10')).toEqual({ date: '10 числа', weekday: 'второй вторник' })
    expect(monthlyChoiceLabels('2026-03-20')).toEqual({ date: '20 числа', weekday: 'третья пятница' })
    expect(monthlyChoiceLabels('2026-03-29')).toEqual({ date: '29 числа', weekday: 'последнее воскресенье' })
  })
})

describe('the form opened on a stored rule', () => {
  it.each([
    ['FREQ=WEEKLY;BYDAY=MO,WE,FR', '2026-03-11'],
    ['FREQ=MONTHLY;BYDAY=+2TU', '2026-03-10'],
    ['FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1', '2026-03-31'],
    ['FREQ=WEEKLY;INTERVAL=2;COUNT=4', '2026-03-10'],
    ['FREQ=DAILY;UNTIL=20271231', '2026-03-10'],
  ])('shows %s as controls that make it again', (rule, dueDate) => {
    const form = repeatFormFrom({ rule, from: 'completion' }, dueDate)
    expect(form.kind).not.toBe('kept')
    expect(recurrenceFromForm(form, dueDate)).toEqual({ rule, from: 'completion' })
  })

  it('keeps a rule the controls would not make as it is', () => {
    const form = repeatFormFrom({ rule: 'FREQ=MONTHLY', from: 'due' }, '2026-03-10')
    expect(form.kind).toBe('kept')
    expect(recurrenceFromForm(form, '2026-03-10')).toEqual({ rule: 'FREQ=MONTHLY', from: 'due' })
    expect(recurrenceFromForm({ ...form, kind: 'none' }, '2026-03-10')).toBeUndefined()
    expect(repeatFormFrom({ rule: 5 }, '2026-03-10').kind).toBe('none')
  })
})
