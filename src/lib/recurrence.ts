import { RRule, type Options, type Weekday } from 'rrule'
import { localDateKey } from './dates'
import type { Recurrence, Task, TaskFields } from './task'

/*
 * Rules are worked out on calendar days only: each day is the UTC midnight of
 * its date, so no time zone or clock change can move an occurrence to a
 * neighbouring day. Only "today" (the base of a rule that counts from the
 * completion) is read in local time.
 */

const FREQUENCIES = ['YEARLY', 'MONTHLY', 'WEEKLY', 'DAILY', 'HOURLY', 'MINUTELY', 'SECONDLY']
const PART = /^([A-Z-]+)=([^=]+)$/

/**
 * Whether a stored or imported value reads as a recurrence: an object whose
 * rule is an RRULE text (NAME=VALUE parts split by ";", one of them a known
 * FREQ) and whose `from` is "due" or "completion". The native store's import
 * holds the same test.
 */
export function isRecurrence(value: unknown): value is Recurrence {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false
  const { rule, from } = value as Record<string, unknown>
  if (from !== 'due' && from !== 'completion') return false
  if (typeof rule !== 'string') return false
  let freq = 0
  for (const part of rule.split(';')) {
    const m = PART.exec(part)
    if (!m) return false
    if (m[1] === 'FREQ') {
      if (!FREQUENCIES.includes(m[2])) return false
      freq += 1
    }
  }
  return freq === 1
}

const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/

function dayOf(key: string): Date | null {
  const m = ISO_DAY.exec(key)
  return m ? new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]))) : null
}

function keyOf(day: Date): string {
  return day.toISOString().slice(0, 10)
}

/** The rule's options, or null when rrule cannot read it. */
export function ruleOptions(rule: string): Partial<Options> | null {
  try {
    const options = RRule.parseString(rule)
    if (options.freq === undefined) return null
    if (options.byweekday && [options.byweekday].flat().some((d) => d === undefined)) return null
    return options
  } catch {
    return null
  }
}

export interface NextOccurrence {
  dueDate: string
  /** The rule the next occurrence carries: a COUNT is what is left of it. */
  recurrence: Recurrence
}

/**
 * The occurrence that follows completing a task due on `dueDate`: its date
 * and the rule it carries, or null when the rule has ended or does not read.
 * A COUNT counts the occurrences still to come, this one included, so the
 * next one carries one less and COUNT=1 is the last.
 */
export function nextOccurrence(recurrence: Recurrence, dueDate: string, today: Date = new Date()): NextOccurrence | null {
  const options = ruleOptions(recurrence.rule)
  if (!options) return null
  const base = dayOf(recurrence.from === 'completion' ? localDateKey(today) : dueDate)
  if (!base) return null
  let rule = recurrence.rule
  if (options.count != null) {
    if (options.count <= 1) return null
    rule = rule.replace(/(^|;)COUNT=\d+/, `$1COUNT=${options.count - 1}`)
  }
  let next: Date | null
  try {
    next = new RRule({ ...options, count: null, dtstart: base }).after(base, false)
  } catch {
    return null
  }
  if (!next) return null
  return { dueDate: keyOf(next), recurrence: { rule, from: recurrence.from } }
}

/**
 * The dates in [from, to] (YYYY-MM-DD, both included) on which a task due on
 * `dueDate` comes again, not counting `dueDate` itself: the future entries a
 * calendar shows. A rule counting from the completion has no dates known in
 * advance.
 */
export function occurrencesBetween(recurrence: Recurrence, dueDate: string, from: string, to: string): string[] {
  if (recurrence.from !== 'due') return []
  const options = ruleOptions(recurrence.rule)
  const start = dayOf(dueDate)
  const first = dayOf(from)
  const last = dayOf(to)
  if (!options || !start || !first || !last) return []
  try {
    const rule = new RRule({ ...options, dtstart: start })
    return rule
      .between(first, last, true)
      .map(keyOf)
      .filter((key) => key !== dueDate)
  } catch {
    return []
  }
}

// ── The rule in words ──────────────────────────────────────────────────────

const WEEKDAY_EVERY = [
  'каждый понедельник',
  'каждый вторник',
  'каждую среду',
  'каждый четверг',
  'каждую пятницу',
  'каждую субботу',
  'каждое воскресенье',
]
const WEEKDAY_SHORT = ['пн', 'вт', 'ср', 'чт', 'пт', 'сб', 'вс']
const WEEKDAY_IN = ['понедельник', 'вторник', 'среду', 'четверг', 'пятницу', 'субботу', 'воскресенье']
const ORDINAL_IN = ['', 'первый', 'второй', 'третий', 'четвёртый', 'пятый']
// Feminine and neuter forms for "в N-ю среду" and the like.
const ORDINAL_IN_F = ['', 'первую', 'вторую', 'третью', 'четвёртую', 'пятую']
const ORDINAL_IN_N = ['', 'первое', 'второе', 'третье', 'четвёртое', 'пятое']

/** "1 день", "2 дня", "5 дней". */
export function plural(n: number, one: string, few: string, many: string): string {
  const d10 = n % 10
  const d100 = n % 100
  if (d10 === 1 && d100 !== 11) return one
  if (d10 >= 2 && d10 <= 4 && (d100 < 12 || d100 > 14)) return few
  return many
}

function every(n: number, unit: [string, string, string], single: string): string {
  if (n <= 1) return single
  const word = plural(n, unit[0], unit[1], unit[2])
  return `${plural(n, 'каждый', 'каждые', 'каждые')} ${n} ${word}`
}

type DayValue = Weekday | number | string

function weekdayIndex(day: DayValue): number {
  if (typeof day === 'number') return day
  if (typeof day === 'string') return WEEKDAY_CODES.indexOf(day)
  return day.weekday
}

const WEEKDAY_CODES = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU']

function nthWeekday(day: Weekday): string {
  const i = day.weekday
  const n = day.n ?? 0
  const gender = i === 2 || i === 4 || i === 5 ? ORDINAL_IN_F : i === 6 ? ORDINAL_IN_N : ORDINAL_IN
  const last = i === 2 || i === 4 || i === 5 ? 'последнюю' : i === 6 ? 'последнее' : 'последний'
  const ordinal = n === -1 ? last : n >= 1 && n <= 5 ? gender[n] : ''
  const phrase = ordinal ? `${ordinal} ${WEEKDAY_IN[i]}` : WEEKDAY_IN[i]
  return `${phrase.startsWith('вт') ? 'во' : 'в'} ${phrase}`
}

function two(n: number): string {
  return String(n).padStart(2, '0')
}

/**
 * The rule in Russian words, as cards and the detail show it after "↻":
 * "каждый вторник", "каждые 2 недели, до 31.03". Null when the rule does not read.
 */
export function recurrenceText(recurrence: Recurrence): string | null {
  const o = ruleOptions(recurrence.rule)
  if (!o) return null
  const n = o.interval ?? 1
  const days: DayValue[] = o.byweekday == null ? [] : [o.byweekday].flat()
  let text: string
  switch (o.freq) {
    case RRule.DAILY:
      text = every(n, ['день', 'дня', 'дней'], 'каждый день')
      break
    case RRule.WEEKLY: {
      const idx = days.map(weekdayIndex).sort((a, b) => a - b)
      if (n <= 1 && idx.length === 1) text = WEEKDAY_EVERY[idx[0]]
      else {
        text = every(n, ['неделю', 'недели', 'недель'], 'каждую неделю')
        if (idx.length > 0) text += `: ${idx.map((i) => WEEKDAY_SHORT[i]).join(', ')}`
      }
      break
    }
    case RRule.MONTHLY: {
      text = every(n, ['месяц', 'месяца', 'месяцев'], 'каждый месяц')
      const monthDays = o.bymonthday == null ? [] : [o.bymonthday].flat()
      const nth = days.find((d): d is Weekday => typeof d === 'object' && d.n != null)
      if (nth) text += `, ${nthWeekday(nth)}`
      else if (monthDays.length > 0 && o.bysetpos === -1) text += `, ${Math.max(...monthDays)} числа или в последний день`
      else if (monthDays.length === 1) text += `, ${monthDays[0] === -1 ? 'в последний день' : `${monthDays[0]} числа`}`
      break
    }
    case RRule.YEARLY:
      text = every(n, ['год', 'года', 'лет'], 'каждый год')
      break
    default:
      text = 'повтор'
  }
  if (o.count != null) text += `, осталось ${o.count}`
  if (o.until) text += `, до ${two(o.until.getUTCDate())}.${two(o.until.getUTCMonth() + 1)}`
  if (recurrence.from === 'completion') text += ', от выполнения'
  return text
}

// ── The task records ───────────────────────────────────────────────────────

/**
 * The task with its recurrence (when it has one) as the last member, after
 * createdAt, where the export format puts it; other members keep their order.
 */
export function recurrenceLast<T extends { recurrence?: unknown }>(task: T): T {
  if (!('recurrence' in task)) return task
  const { recurrence, ...rest } = task
  return (recurrence === undefined ? rest : { ...rest, recurrence }) as T
}

/**
 * The record of the occurrence that follows `task` once completed, without
 * id and creation time: every field copied, not completed, in the backlog,
 * due on the rule's next date. Null when the task does not repeat, has no due
 * date or its rule has ended.
 */
export function occurrenceAfter(task: Task, today: Date = new Date()): TaskFields | null {
  if (!isRecurrence(task.recurrence) || typeof task.dueDate !== 'string') return null
  const next = nextOccurrence(task.recurrence, task.dueDate, today)
  if (!next) return null
  const fields: Record<string, unknown> = { ...task }
  delete fields.id
  delete fields.createdAt
  delete fields.recurrence
  return { ...fields, status: 'backlog', completed: false, dueDate: next.dueDate, recurrence: next.recurrence } as TaskFields
}

/** What cards and the detail show for a task's rule, "↻ каждый вторник"; null when it does not repeat. */
export function repeatLabel(task: Pick<Task, 'recurrence'>): string | null {
  if (!isRecurrence(task.recurrence)) return null
  const text = recurrenceText(task.recurrence)
  return text === null ? null : `↻ ${text}`
}

/**
 * The coming occurrences of the open recurring tasks in [from, to]
 * (YYYY-MM-DD), by day: what a calendar or planner draws dimmed, each entry
 * the task it comes from. A completed task has handed its rule on to the
 * occurrence it created, so only open ones count.
 */
export function futureOccurrencesByDay<T extends Task>(tasks: readonly T[], from: string, to: string): Map<string, T[]> {
  const byDay = new Map<string, T[]>()
  for (const task of tasks) {
    if (task.completed === true || task.recurrence === undefined || typeof task.dueDate !== 'string') continue
    if (!isRecurrence(task.recurrence)) continue
    for (const key of occurrencesBetween(task.recurrence, task.dueDate, from, to)) {
      if (key <= task.dueDate) continue
      const list = byDay.get(key)
      if (list) list.push(task)
      else byDay.set(key, [task])
    }
  }
  return byDay
}
