import { describe, expect, it } from 'vitest'
import { inTimeZone } from '../../test/timeZone'
import { dateKey, monthGrid, monthTitle, shiftMonth, tasksByDueDate } from '../calendar'

function describeInTimeZone(tz: string, body: () => void) {
  describe(`in ${tz}`, () => {
    inTimeZone(tz)
    body()
  })
}

const weekday = (d: Date) => (d.getDay() + 6) % 7

for (const tz of ['UTC', 'Europe/Moscow', 'America/New_York']) {
  describeInTimeZone(tz, () => {
    describe('monthGrid', () => {
      it.each([
        // name, year, month (0-based), cells, leading days, first key, last key
        { name: 'February of a common year starting on Monday (2027)', y: 2027, m: 1, cells: 28, lead: 0, first: '2027-02-01', last: '2027-02-28' },
        { name: 'a 31-day month starting on Saturday (March 2025)', y: 2025, m: 2, cells: 42, lead: 5, first: '2025-02-24', last: '2025-04-06' },
        { name: 'a month starting on Sunday (June 2025)', y: 2025, m: 5, cells: 42, lead: 6, first: '2025-05-26', last: '2025-07-06' },
        { name: 'a month starting on Monday, 30 days (September 2025)', y: 2025, m: 8, cells: 35, lead: 0, first: '2025-09-01', last: '2025-10-05' },
        { name: 'February of a leap year (2028, starts Tuesday)', y: 2028, m: 1, cells: 35, lead: 1, first: '2028-01-31', last: '2028-03-05' },
        { name: 'December into the next year (2026)', y: 2026, m: 11, cells: 35, lead: 1, first: '2026-11-30', last: '2027-01-03' },
        { name: 'March with the clocks going forward (2026, starts Sunday)', y: 2026, m: 2, cells: 42, lead: 6, first: '2026-02-23', last: '2026-04-05' },
      ])('$name', ({ y, m, cells, lead, first, last }) => {
        const grid = monthGrid(y, m)
        expect(grid).toHaveLength(cells)
        expect(grid[0].key).toBe(first)
        expect(grid.at(-1)!.key).toBe(last)
        expect(grid.filter((c) => !c.inMonth && c.day.getMonth() !== m && grid.indexOf(c) < lead)).toHaveLength(lead)
        // Monday first, whole weeks, consecutive days without gaps or repeats.
        grid.forEach((cell, i) => expect(weekday(cell.day)).toBe(i % 7))
        expect(new Set(grid.map((c) => c.key)).size).toBe(cells)
        const inMonth = grid.filter((c) => c.inMonth)
        expect(inMonth[0].key).toBe(`${y}-${String(m + 1).padStart(2, '0')}-01`)
        expect(inMonth.every((c) => c.day.getMonth() === m)).toBe(true)
        expect(inMonth).toHaveLength(new Date(y, m + 1, 0).getDate())
      })

      it('ends a 31-day month starting on Saturday with six days of the next month', () => {
        const trailing = monthGrid(2025, 2).slice(-6)
        expect(trailing.map((c) => c.key)).toEqual(['2025-04-01', '2025-04-02', '2025-04-03', '2025-04-04', '2025-04-05', '2025-04-06'])
        expect(trailing.every((c) => !c.inMonth)).toBe(true)
      })
    })

    describe('dateKey', () => {
      it('is the local calendar day, not the UTC one', () => {
        expect(dateKey(new Date(2026, 2, 10, 0, 30))).toBe('2026-03-10')
        expect(dateKey(new Date(2026, 2, 10, 23, 59, 59))).toBe('2026-03-10')
        expect(dateKey(new Date(2026, 0, 1, 0, 0))).toBe('2026-01-01')
      })
    })
  })
}

describeInTimeZone('Europe/Moscow', () => {
  it('in UTC+3 a moment shortly after local midnight is already the new day', () => {
    // 21:30 UTC on the 9th is 00:30 on the 10th in Moscow.
    const moment = new Date(Date.UTC(2026, 2, 9, 21, 30))
    expect(dateKey(moment)).toBe('2026-03-10')
    expect(moment.toISOString().slice(0, 10)).toBe('2026-03-09')
  })
})

describe('month navigation', () => {
  it.each([
    { from: new Date(2026, 0, 31), delta: -1, expected: '2025-12-01' },
    { from: new Date(2026, 11, 15), delta: 1, expected: '2027-01-01' },
    { from: new Date(2026, 0, 31), delta: 1, expected: '2026-02-01' },
  ])('$from moved by $delta month(s) is $expected', ({ from, delta, expected }) => {
    expect(dateKey(shiftMonth(from, delta))).toBe(expected)
  })

  it('titles a month with its name and the four-digit year', () => {
    expect(monthTitle(new Date(2025, 2, 7))).toBe('МАРТ 2025')
    expect(monthTitle(new Date(2026, 11, 1))).toBe('ДЕКАБРЬ 2026')
  })
})

describe('tasksByDueDate', () => {
  it('groups by due text in list order and skips tasks without a readable due date', () => {
    const tasks = [
      { id: 'a', dueDate: '2026-03-10' },
      { id: 'b' },
      { id: 'c', dueDate: '2026-03-11' },
      { id: 'd', dueDate: '2026-03-10' },
      { id: 'e', dueDate: '' },
      { id: 'f', dueDate: 42 },
    ]
    const byDay = tasksByDueDate(tasks)
    expect(byDay.get('2026-03-10')?.map((t) => t.id)).toEqual(['a', 'd'])
    expect(byDay.get('2026-03-11')?.map((t) => t.id)).toEqual(['c'])
    expect(byDay.size).toBe(2)
  })
})
