import { localDateKey } from './dates'

/** The local calendar day of `day` as YYYY-MM-DD: the form of a task's `dueDate`. */
export function dateKey(day: Date): string {
  return localDateKey(day)
}

export const MONTH_NAMES = [
  'ЯНВАРЬ',
  'ФЕВРАЛЬ',
  'МАРТ',
  'АПРЕЛЬ',
  'МАЙ',
  'ИЮНЬ',
  'ИЮЛЬ',
  'АВГУСТ',
  'СЕНТЯБРЬ',
  'ОКТЯБРЬ',
  'НОЯБРЬ',
  'ДЕКАБРЬ',
] as const

/** Column heads, Monday first. */
export const DAY_NAMES = ['ПН', 'ВТ', 'СР', 'ЧТ', 'ПТ', 'СБ', 'ВС'] as const

export interface CalendarCell {
  /** Local midnight of the cell's day. */
  day: Date
  key: string
  /** The day belongs to the month shown (not a leading or trailing day). */
  inMonth: boolean
}

/**
 * The cells of one month as whole weeks, Monday first: the last days of the
 * month before up to the first Monday, the month itself, then the first days
 * of the month after up to the last Sunday. 28, 35 or 42 cells.
 */
export function monthGrid(year: number, month: number): CalendarCell[] {
  const first = new Date(year, month, 1)
  const length = new Date(year, month + 1, 0).getDate()
  // getDay counts from Sunday; the grid from Monday.
  const lead = (first.getDay() + 6) % 7
  const rest = (7 - ((lead + length) % 7)) % 7
  const cells: CalendarCell[] = []
  for (let i = -lead; i < length + rest; i++) {
    // Built from the calendar fields, so a daylight-saving change never
    // shifts a cell to a neighbouring day.
    const day = new Date(year, month, 1 + i)
    cells.push({ day, key: dateKey(day), inMonth: i >= 0 && i < length })
  }
  return cells
}

/** The first day of the month `delta` months from the month of `date`. */
export function shiftMonth(date: Date, delta: number): Date {
  return new Date(date.getFullYear(), date.getMonth() + delta, 1)
}

/** "МАРТ 2025": the month's name and the four-digit year. */
export function monthTitle(date: Date): string {
  return `${MONTH_NAMES[date.getMonth()]} ${String(date.getFullYear()).padStart(4, '0')}`
}

/** Whether two moments fall on the same local day. */
export function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
}

/**
 * The tasks of a list grouped by their due day, each group in list order.
 * One pass over the list, so a month of cells costs one lookup per cell
 * however many tasks there are.
 */
export function tasksByDueDate<T extends { dueDate?: unknown }>(tasks: readonly T[]): Map<string, T[]> {
  const byDay = new Map<string, T[]>()
  for (const task of tasks) {
    if (typeof task.dueDate !== 'string' || task.dueDate === '') continue
    const list = byDay.get(task.dueDate)
    if (list) list.push(task)
    else byDay.set(task.dueDate, [task])
  }
  return byDay
}
