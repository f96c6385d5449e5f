import type { QuickAddResult } from './quickAdd'
import { recurrenceText } from './recurrence'
import { tagLabel } from './tags'
import { PRIORITY_LABELS } from './taskLabels'

const WEEKDAY_SHORT = ['вс', 'пн', 'вт', 'ср', 'чт', 'пт', 'сб']
const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/

/** "чт 12.03.2026": the weekday too, so a "в пятницу" that lands a week on shows it. */
function dayText(key: string): string {
  const m = ISO_DAY.exec(key)
  if (!m) return key
  const weekday = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])).getDay()
  return `${WEEKDAY_SHORT[weekday]} ${m[3]}.${m[2]}.${m[1]}`
}

/**
 * The line under the quick-add field: what Enter would create, piece by
 * piece, or why it would create nothing.
 */
export function quickAddPreview(result: QuickAddResult): string {
  const parts: string[] = []
  parts.push(result.title.trim() === '' ? 'НЕТ НАЗВАНИЯ: Enter ничего не создаст' : `«${result.title}»`)
  if (result.dueDate !== undefined) parts.push(`СРОК: ${dayText(result.dueDate)}${result.dueTime === undefined ? '' : ` ${result.dueTime}`}`)
  else if (result.dueTime !== undefined) parts.push(`ВРЕМЯ: ${result.dueTime}`)
  if (result.tags.length > 0) parts.push(`ТЕГИ: ${result.tags.map((t) => `#${tagLabel(t)}`).join(' ')}`)
  parts.push(`ПРИОРИТЕТ: ${PRIORITY_LABELS[result.priority]} (${result.quadrant.toUpperCase()})`)
  if (result.recurrence) parts.push(`↻ ${recurrenceText(result.recurrence) ?? result.recurrence.rule}`)
  if (result.unknownTags.length > 0) parts.push(`НЕТ ТАКОГО ТЕГА: ${result.unknownTags.join(' ')}`)
  return `→ ${parts.join(' · ')}`
}
