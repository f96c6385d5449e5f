import { describe, expect, it } from 'vitest'
import { inTimeZone } from '../../test/timeZone'
import { addDaysKey, formatClock, formatShortDate, isOverdue, localDateKey, overdueCheck, overdueEpoch } from '../dates'

describe('isOverdue', () => {
  // Local times, so the cases hold in any time zone the suite runs in.
  const at = (y: number, m: number, d: number, h = 12, min = 0, s = 0, ms = 0) => new Date(y, m - 1, d, h, min, s, ms)

  it.each([
    { name: 'no due date', task: { completed: false }, now: at(2026, 3, 7), expected: false },
    { name: 'due yesterday, open', task: { dueDate: '2026-03-06', completed: false }, now: at(2026, 3, 7), expected: true },
    { name: 'due yesterday, completed', task: { dueDate: '2026-03-06', completed: true }, now: at(2026, 3, 7), expected: false },
    { name: 'due today, early morning', task: { dueDate: '2026-03-07', completed: false }, now: at(2026, 3, 7, 0, 0, 1), expected: false },
    { name: 'due today, at 23:59:59.000', task: { dueDate: '2026-03-07', completed: false }, now: at(2026, 3, 7, 23, 59, 59), expected: false },
    { name: 'due today, just after 23:59:59', task: { dueDate: '2026-03-07', completed: false }, now: at(2026, 3, 7, 23, 59, 59, 1), expected: true },
    { name: 'due time already past today', task: { dueDate: '2026-03-07', dueTime: '08:00', completed: false }, now: at(2026, 3, 7, 20), expected: false },
    { name: 'due tomorrow', task: { dueDate: '2026-03-08', completed: false }, now: at(2026, 3, 7, 23, 59, 59, 999), expected: false },
    { name: 'end of year boundary', task: { dueDate: '2025-12-31', completed: false }, now: at(2026, 1, 1, 0, 0, 0), expected: true },
    { name: 'unreadable due date', task: { dueDate: 'soon', completed: false }, now: at(2026, 3, 7), expected: false },
  ])('$name → $expected', ({ task, now, expected }) => {
    expect(isOverdue(task, now)).toBe(expected)
  })
})

describe('formatShortDate', () => {
  it.each([
    ['2026-03-07', '07.03'],
    ['2026-12-31', '31.12'],
    ['2027-01-01', '01.01'],
    ['2024-02-29', '29.02'],
  ])('%s → %s', (input, expected) => {
    expect(formatShortDate(input)).toBe(expected)
  })

  it('reads the day from the text, never through a UTC date', () => {
    // A UTC parse of "2026-03-07" shows 06.03 west of Greenwich.
    expect(formatShortDate('2026-03-07')).toBe(
      new Date(2026, 2, 7).toLocaleDateString('ru-RU', { day: '2-digit', month: '2-digit' }),
    )
  })
})

describe('local date keys', () => {
  it.each([
    { base: new Date(2026, 0, 31, 23, 30), days: 0, expected: '2026-01-31' },
    { base: new Date(2026, 0, 31, 23, 30), days: 1, expected: '2026-02-01' },
    { base: new Date(2026, 2, 1, 0, 10), days: -1, expected: '2026-02-28' },
    { base: new Date(2024, 11, 31, 12), days: 3, expected: '2025-01-03' },
  ])('$base + $days days → $expected', ({ base, days, expected }) => {
    expect(addDaysKey(base, days)).toBe(expected)
  })

  it('pads single-digit months and days', () => {
    expect(localDateKey(new Date(2026, 2, 7))).toBe('2026-03-07')
  })
})

describe('formatClock', () => {
  it.each([
    [new Date(2026, 0, 1, 14, 5, 9), '14:05:09'],
    [new Date(2026, 0, 1, 0, 0, 0), '00:00:00'],
    [new Date(2026, 0, 1, 9, 30, 59), '09:30:59'],
  ])('%s → %s', (date, expected) => {
    expect(formatClock(date)).toBe(expected)
  })
})

describe('overdueEpoch', () => {
  // Whenever isOverdue changes for some due date between two moments, the
  // epoch must change too; the matrix relies on it to skip redraws. Within
  // one stretch where nothing can change it stays the same.
  const moments = [
    new Date(2026, 2, 7, 0, 0, 0),
    new Date(2026, 2, 7, 12, 0, 0),
    new Date(2026, 2, 7, 23, 59, 59, 0),
    new Date(2026, 2, 7, 23, 59, 59, 1),
    new Date(2026, 2, 7, 23, 59, 59, 999),
    new Date(2026, 2, 8, 0, 0, 0),
    new Date(2026, 2, 8, 0, 0, 1),
  ]
  const dueDates = ['2026-03-06', '2026-03-07', '2026-03-08', '2026-03-09']

  it.each(moments.slice(1).map((later, i) => [moments[i], later]))('from %s to %s', (earlier, later) => {
    const changed = dueDates.some(
      (dueDate) => isOverdue({ dueDate, completed: false }, earlier) !== isOverdue({ dueDate, completed: false }, later),
    )
    if (changed) expect(overdueEpoch(later)).not.toBe(overdueEpoch(earlier))
    else if (earlier.getDate() === later.getDate()) expect(overdueEpoch(later)).toBe(overdueEpoch(earlier))
  })
})

// The list check must give what the single check gives for every stored
// text at every moment, in zones with and without summer time (Santiago
// moves its clocks at midnight).
describe.each(['UTC', 'Europe/Moscow', 'Europe/Berlin', 'America/Santiago'])('overdueCheck in %s', (tz) => {
  inTimeZone(tz)
  const dueTexts = [
    '2026-12-14', '2026-12-15', '2026-12-16', '2026-12-31', '2027-01-01', '2025-12-31',
    '2026-03-29', '2026-03-28', '2026-09-06', '2026-04-05', '2026-04-04',
    '2024-02-29', '2026-02-29', '2026-02-30', '2026-02-31', '2026-04-31', '2026-13-01', '2026-00-10', '2026-12-00',
    '0050-01-01', '0070-06-01', '0999-12-31', '9999-12-31', '2026-1-5', '', 'завтра',
  ]
  const moments = () => [
    new Date(2026, 11, 15, 0, 0, 0),
    new Date(2026, 11, 15, 12, 0, 0),
    new Date(2026, 11, 15, 23, 59, 58, 999),
    new Date(2026, 11, 15, 23, 59, 59, 0),
    new Date(2026, 11, 15, 23, 59, 59, 1),
    new Date(2026, 11, 31, 23, 59, 59, 500),
    new Date(2027, 0, 1, 0, 0, 0),
    new Date(2026, 2, 29, 3, 0, 0),
    new Date(2026, 8, 6, 23, 59, 59, 1),
    new Date(2026, 3, 4, 23, 59, 59, 1),
    new Date(2026, 2, 1, 0, 0, 0),
    // Rolled-over texts: the 30th of February is the 2nd of March.
    new Date(2026, 2, 2, 12, 0, 0),
    // Two-digit years are read as 19xx.
    new Date(1960, 0, 1, 12, 0, 0),
  ]

  it('agrees with isOverdue for every text and moment', () => {
    const disagreements: string[] = []
    for (const now of moments()) {
      const check = overdueCheck(now)
      for (const dueDate of dueTexts) {
        for (const completed of [false, true]) {
          const task = { dueDate, completed }
          if (check(task) !== isOverdue(task, now)) disagreements.push(`${dueDate} at ${now.toString()} done=${completed}`)
        }
      }
    }
    expect(disagreements).toEqual([])
  })

  it('takes odd stored values as the single check does', () => {
    const now = new Date(2026, 11, 15, 12, 0, 0)
    const check = overdueCheck(now)
    const odd = [{ dueDate: undefined }, { dueDate: 20261214 }, { dueDate: null }, { dueDate: '2026-12-14', completed: 'yes' }]
    for (const task of odd) expect(check(task as never)).toBe(isOverdue(task as never, now))
    expect(check({ dueDate: '2026-12-14', completed: 'yes' } as never)).toBe(true)
  })
})
