import { RRule, type Weekday } from 'rrule'
import { isRecurrence, recurrenceText, ruleOptions } from './recurrence'
import type { Recurrence } from './task'

/** What the form's "ПОВТОР" controls show. Week days count from Monday (0) to Sunday (6). */
export interface RepeatForm {
  kind: 'none' | 'daily' | 'weekly' | 'monthly' | 'yearly' | 'interval' | 'kept'
  weekDays: number[]
  /** Monthly: on the due date's day of the month, or on its weekday of the month ("второй вторник"). */
  monthBy: 'date' | 'weekday'
  /** Every N of `unit` (the "every N" kind); the number field's text. */
  every: string
  unit: 'day' | 'week' | 'month'
  end: 'never' | 'count' | 'until'
  count: string
  /** YYYY-MM-DD. */
  until: string
  from: 'due' | 'completion'
  /** A stored rule the controls cannot show, kept as it is while the kind stays "kept". */
  kept?: Recurrence
}

export const REPEAT_KIND_LABELS: Readonly<Record<Exclude<RepeatForm['kind'], 'kept'>, string>> = {
  none: 'не повторять',
  daily: 'каждый день',
  weekly: 'каждую неделю',
  monthly: 'каждый месяц',
  yearly: 'каждый год',
  interval: 'каждые N дней, недель или месяцев',
}

export const WEEKDAY_BUTTONS = ['ПН', 'ВТ', 'СР', 'ЧТ', 'ПТ', 'СБ', 'ВС'] as const
const CODES = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU']

/** What the form says instead of saving a rule on a task without a due date. */
export const REPEAT_NEEDS_DUE_TEXT = 'Для повтора нужен дедлайн'
export const REPEAT_BAD_COUNT_TEXT = 'Число повторов — целое число от 1'
export const REPEAT_BAD_EVERY_TEXT = 'Интервал — целое число от 1'
export const REPEAT_BAD_UNTIL_TEXT = 'Укажите дату окончания повтора'

export function defaultRepeatForm(): RepeatForm {
  return { kind: 'none', weekDays: [], monthBy: 'date', every: '2', unit: 'week', end: 'never', count: '5', until: '', from: 'due' }
}

const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/

/** Day of the month, weekday (Monday 0) and its place in the month (1–4, or -1 for the last) of a due date. */
function dueParts(dueDate: string): { day: number; weekday: number; nth: number } | null {
  const m = ISO_DAY.exec(dueDate)
  if (!m) return null
  const date = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])))
  const day = date.getUTCDate()
  const weekday = (date.getUTCDay() + 6) % 7
  const daysInMonth = new Date(Date.UTC(Number(m[1]), Number(m[2]), 0)).getUTCDate()
  const nth = day + 7 > daysInMonth ? -1 : Math.ceil(day / 7)
  return { day, weekday, nth }
}

// Masculine, feminine and neuter, after the weekday's gender.
const ORDINALS: Record<number, [string, string, string]> = {
  1: ['первый', 'первая', 'первое'],
  2: ['второй', 'вторая', 'второе'],
  3: ['третий', 'третья', 'третье'],
  4: ['четвёртый', 'четвёртая', 'четвёртое'],
  [-1]: ['последний', 'последняя', 'последнее'],
}
const WEEKDAY_NAMES = ['понедельник', 'вторник', 'среда', 'четверг', 'пятница', 'суббота', 'воскресенье']
const WEEKDAY_GENDER = [0, 0, 1, 0, 1, 1, 2]

/** The monthly choices' words for a due date: "15 числа", "второй вторник". */
export function monthlyChoiceLabels(dueDate: string): { date: string; weekday: string } {
  const parts = dueParts(dueDate)
  if (!parts) return { date: 'в тот же день месяца', weekday: 'в тот же день недели месяца' }
  const ordinal = ORDINALS[parts.nth][WEEKDAY_GENDER[parts.weekday]]
  return { date: `${parts.day} числа`, weekday: `${ordinal} ${WEEKDAY_NAMES[parts.weekday]}` }
}

function positiveInteger(text: string): number | null {
  const n = Number(text.trim())
  return /^\d+$/.test(text.trim()) && Number.isSafeInteger(n) && n >= 1 ? n : null
}

/** Why the form refuses its repeat settings with this due date, or null. */
export function repeatProblem(repeat: RepeatForm, dueDate: string): string | null {
  if (repeat.kind === 'none') return null
  if (!ISO_DAY.test(dueDate)) return REPEAT_NEEDS_DUE_TEXT
  if (repeat.kind === 'kept') return null
  if (repeat.kind === 'interval' && positiveInteger(repeat.every) === null) return REPEAT_BAD_EVERY_TEXT
  if (repeat.end === 'count' && positiveInteger(repeat.count) === null) return REPEAT_BAD_COUNT_TEXT
  if (repeat.end === 'until' && !ISO_DAY.test(repeat.until)) return REPEAT_BAD_UNTIL_TEXT
  return null
}

/**
 * The recurrence the form's settings make for a task due on `dueDate`:
 * undefined for "не повторять", null when the settings are refused
 * (`repeatProblem` says why).
 */
export function recurrenceFromForm(repeat: RepeatForm, dueDate: string): Recurrence | undefined | null {
  if (repeat.kind === 'none') return undefined
  if (repeatProblem(repeat, dueDate) !== null) return null
  if (repeat.kind === 'kept') return repeat.kept ? { rule: repeat.kept.rule, from: repeat.from } : null
  const parts = dueParts(dueDate)
  if (!parts) return null
  const rule: string[] = []
  switch (repeat.kind) {
    case 'daily':
      rule.push('FREQ=DAILY')
      break
    case 'weekly': {
      rule.push('FREQ=WEEKLY')
      const days = [...new Set(repeat.weekDays)].filter((d) => d >= 0 && d <= 6).sort((a, b) => a - b)
      if (days.length > 0) rule.push(`BYDAY=${days.map((d) => CODES[d]).join(',')}`)
      break
    }
    case 'monthly':
      rule.push('FREQ=MONTHLY')
      if (repeat.monthBy === 'weekday') rule.push(`BYDAY=${parts.nth > 0 ? '+' : ''}${parts.nth}${CODES[parts.weekday]}`)
      // A date past the 28th falls on the month's last day in shorter months.
      else if (parts.day > 28) {
        const days = []
        for (let d = 28; d <= parts.day; d++) days.push(d)
        rule.push(`BYMONTHDAY=${days.join(',')}`, 'BYSETPOS=-1')
      } else rule.push(`BYMONTHDAY=${parts.day}`)
      break
    case 'yearly':
      rule.push('FREQ=YEARLY')
      break
    case 'interval': {
      const freq = { day: 'DAILY', week: 'WEEKLY', month: 'MONTHLY' }[repeat.unit]
      rule.push(`FREQ=${freq}`, `INTERVAL=${positiveInteger(repeat.every)}`)
      break
    }
  }
  if (repeat.end === 'count') rule.push(`COUNT=${positiveInteger(repeat.count)}`)
  if (repeat.end === 'until') rule.push(`UNTIL=${repeat.until.replaceAll('-', '')}`)
  return { rule: rule.join(';'), from: repeat.from }
}

function isoOf(date: Date): string {
  return date.toISOString().slice(0, 10)
}

/**
 * The controls for a stored recurrence. A rule the controls would not make
 * again as it is stays "kept", so opening and saving the form never changes it.
 */
export function repeatFormFrom(recurrence: unknown, dueDate: string): RepeatForm {
  const form = defaultRepeatForm()
  if (!isRecurrence(recurrence)) return form
  const o = ruleOptions(recurrence.rule)
  const kept: RepeatForm = { ...form, kind: 'kept', kept: recurrence, from: recurrence.from }
  if (!o) return kept
  const candidate: RepeatForm = { ...form, from: recurrence.from }
  if (o.count != null) Object.assign(candidate, { end: 'count', count: String(o.count) })
  if (o.until) Object.assign(candidate, { end: 'until', until: isoOf(o.until) })
  const interval = o.interval ?? 1
  const days = o.byweekday == null ? [] : [o.byweekday].flat()
  if (interval > 1) Object.assign(candidate, { kind: 'interval', every: String(interval) })
  if (o.freq === RRule.DAILY) candidate.kind = interval > 1 ? 'interval' : 'daily'
  if (interval > 1) candidate.unit = o.freq === RRule.DAILY ? 'day' : o.freq === RRule.WEEKLY ? 'week' : 'month'
  if (o.freq === RRule.WEEKLY && interval === 1) {
    candidate.kind = 'weekly'
    candidate.weekDays = days.map((d) => (typeof d === 'number' ? d : typeof d === 'string' ? CODES.indexOf(d) : (d as Weekday).weekday))
  }
  if (o.freq === RRule.MONTHLY && interval === 1) {
    candidate.kind = 'monthly'
    candidate.monthBy = days.length > 0 ? 'weekday' : 'date'
  }
  if (o.freq === RRule.YEARLY && interval === 1) candidate.kind = 'yearly'
  // Only what the controls would write again for this due date is shown as controls.
  const again = recurrenceFromForm(candidate, dueDate)
  return again && again.rule === recurrence.rule ? candidate : kept
}

/** The words of a kept rule, for its option in the select. */
export function keptLabel(repeat: RepeatForm): string {
  return repeat.kept ? `как задано: ${recurrenceText(repeat.kept) ?? repeat.kept.rule}` : 'как задано'
}
