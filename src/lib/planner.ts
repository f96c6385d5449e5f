import { dateKey, sameDay } from './calendar'
import type { Task } from './task'

/** The timeline's hours, 06:00 to 23:00. */
export const PLANNER_HOURS: readonly number[] = Array.from({ length: 18 }, (_, i) => 6 + i)
export const FIRST_HOUR = 6
export const HOUR_HEIGHT_PX = 50
export const UPCOMING_LIMIT = 8

const SHORT_MONTHS = ['янв', 'фев', 'мар', 'апр', 'май', 'июн', 'июл', 'авг', 'сен', 'окт', 'ноя', 'дек'] as const
const WEEKDAYS = ['воскресенье', 'понедельник', 'вторник', 'среда', 'четверг', 'пятница', 'суббота'] as const

const TIME = /^(\d{1,2}):/

/**
 * The hour a day task is shown in: the number before the colon of its due
 * time, or the first hour when it has none. An hour outside the timeline (a
 * task at 05:30) is returned as it is and lands in no slot.
 */
export function slotHourOf(task: Pick<Task, 'dueTime'>): number | null {
  if (typeof task.dueTime !== 'string' || task.dueTime === '') return FIRST_HOUR
  const m = TIME.exec(task.dueTime)
  return m ? Number(m[1]) : null
}

/** The day's tasks by the hour slot they are shown in, each slot in list order. */
export function tasksBySlot(dayTasks: readonly Task[]): Map<number, Task[]> {
  const slots = new Map<number, Task[]>()
  for (const task of dayTasks) {
    const hour = slotHourOf(task)
    if (hour === null) continue
    const list = slots.get(hour)
    if (list) list.push(task)
    else slots.set(hour, [task])
  }
  return slots
}

/**
 * The nearest deadlines over the whole list: open tasks due today or later,
 * earliest day first (tasks of one day keep their list order), at most eight.
 */
export function upcomingTasks(tasks: readonly Task[], now: Date, limit: number = UPCOMING_LIMIT): Task[] {
  const today = dateKey(now)
  const open = tasks.filter(
    (t) => typeof t.dueDate === 'string' && t.dueDate !== '' && t.completed !== true && t.dueDate >= today,
  )
  // Array sort is stable, so equal days keep the list's order.
  return open.sort((a, b) => ((a.dueDate as string) < (b.dueDate as string) ? -1 : a.dueDate === b.dueDate ? 0 : 1)).slice(0, limit)
}

/** "СЕГОДНЯ" for the present day, else e.g. "7 мар, пятница". */
export function plannerTitle(day: Date, now: Date): string {
  if (sameDay(day, now)) return 'СЕГОДНЯ'
  return `${day.getDate()} ${SHORT_MONTHS[day.getMonth()]}, ${WEEKDAYS[day.getDay()]}`
}

/** `day` moved by whole calendar days, keeping its time of day. */
export function stepDay(day: Date, delta: number): Date {
  const next = new Date(day.getTime())
  next.setDate(next.getDate() + delta)
  return next
}

/** Distance of the now line from the top of the timeline, in px (negative before 06:00). */
export function nowLineOffset(time: Date): number {
  return (time.getHours() - FIRST_HOUR) * HOUR_HEIGHT_PX + (time.getMinutes() * HOUR_HEIGHT_PX) / 60
}

/** Two-digit hour label of a slot: "06:00". */
export function hourLabel(hour: number): string {
  return `${String(hour).padStart(2, '0')}:00`
}
