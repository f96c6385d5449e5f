import type { Task } from './task'

const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/

/** The local calendar day of `date` written YYYY-MM-DD. */
export function localDateKey(date: Date): string {
  const y = String(date.getFullYear()).padStart(4, '0')
  const m = String(date.getMonth() + 1).padStart(2, '0')
  const d = String(date.getDate()).padStart(2, '0')
  return `${y}-${m}-${d}`
}

/** `base` moved by `days` local calendar days, as a YYYY-MM-DD key. */
export function addDaysKey(base: Date, days: number): string {
  const d = new Date(base.getFullYear(), base.getMonth(), base.getDate() + days)
  return localDateKey(d)
}

/**
 * A task is overdue once the last second of its due day (local time) has
 * begun to pass; the due time of day plays no part, and a completed task never
 * is.
 */
export function isOverdue(task: Pick<Task, 'dueDate' | 'completed'>, now: Date = new Date()): boolean {
  if (typeof task.dueDate !== 'string' || task.completed === true) return false
  const m = ISO_DAY.exec(task.dueDate)
  if (!m) return false
  const endOfDay = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), 23, 59, 59)
  return endOfDay.getTime() < now.getTime()
}

/**
 * Day and month of a YYYY-MM-DD text as DD.MM, read straight from the text so
 * that no time-zone shift can move it to a neighbouring day.
 */
export function formatShortDate(dueDate: string): string {
  const m = ISO_DAY.exec(dueDate)
  if (!m) return dueDate
  return `${m[3]}.${m[2]}`
}

// One formatter for the life of the page: `toLocaleTimeString` builds a new
// one on every call, a good part of a clock tick's script time.
const clockFormat = new Intl.DateTimeFormat('ru-RU', { hour: '2-digit', minute: '2-digit', second: '2-digit' })

/** Time of day as the ru-RU clock shows it: HH:MM:SS. */
export function formatClock(date: Date): string {
  return clockFormat.format(date)
}

/** Whether the last second of `now`'s own day has begun to pass: a task due today is then overdue. */
function todayIsOver(now: Date): boolean {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate(), 23, 59, 59).getTime() < now.getTime()
}

const DAYS_IN_MONTH = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

/**
 * Whether a matched YYYY-MM-DD names a real day that the Date constructor
 * takes as written: a known month, a day inside it, a year of four digits
 * (years below 100 are read as 19xx).
 */
function isPlainDay(m: RegExpExecArray): boolean {
  const year = Number(m[1])
  const month = Number(m[2])
  const day = Number(m[3])
  if (year < 1000 || month < 1 || month > 12 || day < 1) return false
  const leap = year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0)
  return day <= (month === 2 && leap ? 29 : DAYS_IN_MONTH[month - 1])
}

/**
 * `isOverdue` at one moment for a whole list. The last day already over is
 * worked out once; a real day is then overdue exactly when its text sorts
 * at or before that day's, so no date is built per task. Texts the Date
 * constructor would roll over (a 30th of February) take the slow path and
 * keep its result.
 */
export function overdueCheck(now: Date): (task: Pick<Task, 'dueDate' | 'completed'>) => boolean {
  const lastOver = todayIsOver(now) ? localDateKey(now) : addDaysKey(now, -1)
  return (task) => {
    if (typeof task.dueDate !== 'string' || task.completed === true) return false
    const m = ISO_DAY.exec(task.dueDate)
    if (!m) return false
    return isPlainDay(m) ? task.dueDate <= lastOver : isOverdue(task, now)
  }
}

/**
 * A key that changes exactly when `isOverdue` may change for some task: at the
 * start of each local day and once the day's 23:59:59 has passed. Lists keyed
 * on it can skip redrawing on clock ticks between those moments.
 */
export function overdueEpoch(now: Date): string {
  return `${localDateKey(now)}${todayIsOver(now) ? '+' : ''}`
}
