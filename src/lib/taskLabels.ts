import type { Priority, QuadrantId } from './task'
import { tagLabels } from './tags'

export const PRIORITY_LABELS: Readonly<Record<Priority, string>> = {
  critical: 'КРИТИЧЕСКИЙ',
  high: 'ВЫСОКИЙ',
  medium: 'СРЕДНИЙ',
  low: 'НИЗКИЙ',
}

export const BASE_STATUS_LABELS: Readonly<Record<string, string>> = {
  backlog: 'ОЧЕРЕДЬ',
  inprogress: 'В РАБОТЕ',
  review: 'НА ПРОВЕРКЕ',
  done: 'ГОТОВО',
}

/** A base column's label, or a custom column's id in upper case. */
export function statusLabel(status: string): string {
  return Object.hasOwn(BASE_STATUS_LABELS, status) ? BASE_STATUS_LABELS[status] : status.toUpperCase()
}

/** Quadrant names as the form's select writes them (plain hyphen). */
export const QUADRANT_FORM_LABELS: Readonly<Record<QuadrantId, string>> = {
  q1: 'Q1 - СДЕЛАТЬ ПЕРВЫМ',
  q2: 'Q2 - ЗАПЛАНИРОВАТЬ',
  q3: 'Q3 - ДЕЛЕГИРОВАТЬ',
  q4: 'Q4 - ИСКЛЮЧИТЬ',
}

/** Quadrant names as the detail dialog writes them (em dash). */
export const QUADRANT_DETAIL_LABELS: Readonly<Record<QuadrantId, string>> = {
  q1: 'Q1 — СДЕЛАТЬ ПЕРВЫМ',
  q2: 'Q2 — ЗАПЛАНИРОВАТЬ',
  q3: 'Q3 — ДЕЛЕГИРОВАТЬ',
  q4: 'Q4 — ИСКЛЮЧИТЬ',
}

/** The detail dialog's tag label: a custom tag keeps its stored letters. */
export function detailTagLabel(tag: string): string {
  return Object.hasOwn(tagLabels, tag) ? tagLabels[tag] : tag
}

const MONTHS = ['янв', 'фев', 'мар', 'апр', 'май', 'июн', 'июл', 'авг', 'сен', 'окт', 'ноя', 'дек']
const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/

/** A YYYY-MM-DD day as "5 мар", read from the text itself so no time zone moves it; "--" when absent. */
export function formatDayMonth(dueDate: string | undefined): string {
  const m = dueDate ? ISO_DAY.exec(dueDate) : null
  if (!m) return '--'
  const month = Number(m[2]) - 1
  if (month < 0 || month > 11) return '--'
  return `${Number(m[3])} ${MONTHS[month]}`
}

/** An ISO instant as "5 мар" of its local day; "--" when absent or unreadable. */
export function formatInstantDayMonth(iso: string | undefined): string {
  if (!iso) return '--'
  const d = new Date(iso)
  if (Number.isNaN(d.getTime())) return '--'
  return `${d.getDate()} ${MONTHS[d.getMonth()]}`
}

/** The detail dialog's due line: "5 мар в 18:00", "-- в 18:00" or "5 мар". */
export function formatDue(dueDate: string | undefined, dueTime: string | undefined): string {
  const day = formatDayMonth(dueDate)
  return dueTime ? `${day} в ${dueTime}` : `${day} `
}
