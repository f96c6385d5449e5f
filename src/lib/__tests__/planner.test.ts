import { describe, expect, it } from 'vitest'
import { inTimeZone } from '../../test/timeZone'
import { nowLineOffset, plannerTitle, slotHourOf, stepDay, tasksBySlot, upcomingTasks } from '../planner'
import { makeTask } from '../../test/factories'
import type { Task } from '../task'

function task(id: string, fields: Partial<Task> = {}): Task {
  return makeTask({ id, ...fields })
}

describe('slot assignment', () => {
  it.each([
    { dueTime: undefined, hour: 6 },
    { dueTime: '', hour: 6 },
    { dueTime: '06:00', hour: 6 },
    { dueTime: '09:15', hour: 9 },
    { dueTime: '23:45', hour: 23 },
    { dueTime: '05:30', hour: 5 },
    { dueTime: 'soon', hour: null },
  ])('due time $dueTime → hour $hour', ({ dueTime, hour }) => {
    expect(slotHourOf({ dueTime })).toBe(hour)
  })

  it('groups the day tasks by slot in list order; 05:30 lands in no timeline slot', () => {
    const slots = tasksBySlot([
      task('a', { dueTime: '09:10' }),
      task('b'),
      task('c', { dueTime: '09:50' }),
      task('d', { dueTime: '05:30' }),
      task('e', { dueTime: '23:45' }),
    ])
    expect(slots.get(9)?.map((t) => t.id)).toEqual(['a', 'c'])
    expect(slots.get(6)?.map((t) => t.id)).toEqual(['b'])
    expect(slots.get(23)?.map((t) => t.id)).toEqual(['e'])
    expect([...slots.keys()].filter((h) => h < 6 || h > 23)).toEqual([5])
  })
})

describe('upcomingTasks', () => {
  const now = new Date(2026, 2, 10, 14, 0)

  it('keeps open tasks due today or later, stable by day, ignoring the time', () => {
    const list = [
      task('late', { dueDate: '2026-03-12', dueTime: '08:00' }),
      task('overdue', { dueDate: '2026-03-09' }),
      task('today-evening', { dueDate: '2026-03-10', dueTime: '23:00' }),
      task('done', { dueDate: '2026-03-11', completed: true }),
      task('no-date'),
      task('today-morning', { dueDate: '2026-03-10', dueTime: '07:00' }),
      task('early', { dueDate: '2026-03-12', dueTime: '06:00' }),
    ]
    expect(upcomingTasks(list, now).map((t) => t.id)).toEqual(['today-evening', 'today-morning', 'late', 'early'])
  })

  it('holds at most eight, the earliest', () => {
    const list = Array.from({ length: 12 }, (_, i) => task(`t${i}`, { dueDate: `2026-03-${String(30 - i).padStart(2, '0')}` }))
    const shown = upcomingTasks(list, now)
    expect(shown).toHaveLength(8)
    expect(shown[0].dueDate).toBe('2026-03-19')
    expect(shown.at(-1)!.dueDate).toBe('2026-03-26')
  })

  it('counts a stored completed flag that is not true as open', () => {
    const odd = { ...task('odd', { dueDate: '2026-03-11' }), completed: 'no' } as unknown as Task
    expect(upcomingTasks([odd], now).map((t) => t.id)).toEqual(['odd'])
  })

  it('is empty when every open dated task is overdue', () => {
    expect(upcomingTasks([task('a', { dueDate: '2026-03-01' }), task('b', { dueDate: '2025-12-31' })], now)).toEqual([])
  })

  describe('in UTC+3 shortly after local midnight', () => {
    inTimeZone('Europe/Moscow')

    it('drops the previous day and lists the new one', () => {
      // 21:10 UTC on the 9th: already 00:10 on the 10th in Moscow.
      const moment = new Date(Date.UTC(2026, 2, 9, 21, 10))
      const list = [task('yesterday', { dueDate: '2026-03-09' }), task('today', { dueDate: '2026-03-10' })]
      expect(upcomingTasks(list, moment).map((t) => t.id)).toEqual(['today'])
    })
  })
})

describe('planner day', () => {
  const now = new Date(2025, 2, 7, 10, 30)

  it.each([
    { day: new Date(2025, 2, 7, 22, 0), title: 'СЕГОДНЯ' },
    { day: new Date(2025, 2, 8, 10, 30), title: '8 мар, суббота' },
    { day: new Date(2025, 2, 6, 10, 30), title: '6 мар, четверг' },
    { day: new Date(2025, 0, 1, 0, 0), title: '1 янв, среда' },
  ])('$day is titled $title', ({ day, title }) => {
    expect(plannerTitle(day, now)).toBe(title)
  })

  it('steps whole days and keeps the time of day, across months and years', () => {
    const next = stepDay(new Date(2025, 11, 31, 9, 45), 1)
    expect([next.getFullYear(), next.getMonth(), next.getDate(), next.getHours(), next.getMinutes()]).toEqual([2026, 0, 1, 9, 45])
    const back = stepDay(next, -1)
    expect(back.getTime()).toBe(new Date(2025, 11, 31, 9, 45).getTime())
  })

  it.each([
    { time: new Date(2026, 2, 10, 6, 0), px: 0 },
    { time: new Date(2026, 2, 10, 14, 30), px: 425 },
    { time: new Date(2026, 2, 10, 23, 59), px: 899 + 1 / 6 },
    { time: new Date(2026, 2, 10, 5, 0), px: -50 },
  ])('now line at $time is $px px down', ({ time, px }) => {
    expect(nowLineOffset(time)).toBeCloseTo(px, 6)
  })
})
