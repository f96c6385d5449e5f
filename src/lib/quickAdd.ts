import { casual, type ParsedResult } from 'chrono-node/ru'
import { addDaysKey, localDateKey } from './dates'
import type { Priority, QuadrantId, Recurrence, TaskFields } from './task'
import { defaultTaskForm, PRIORITY_QUADRANT } from './taskForm'
import { STANDARD_TAGS, tagLabels } from './tags'

/** What one line typed into the quick-add field makes. */
export interface QuickAddResult {
  /** The words that are none of the recognised pieces, in their order; may be empty. */
  title: string
  dueDate?: string
  dueTime?: string
  /** Tag ids, in the order typed. */
  tags: string[]
  /** "#name" words that name no existing tag; they stay in the title. */
  unknownTags: string[]
  priority: Priority
  quadrant: QuadrantId
  /** Whether the priority was typed ("!высокий") rather than the form's default. */
  priorityTyped: boolean
  recurrence?: Recurrence
}

// JavaScript's \b knows only Latin letters; these bound a word of any script.
const BEFORE = '(?<![\\p{L}\\p{N}])'
const AFTER = '(?![\\p{L}\\p{N}])'

const WEEKDAY_RULES: readonly [RegExp, string][] = [
  [/понедельник/u, 'MO'],
  [/вторник/u, 'TU'],
  [/сред[ау]/u, 'WE'],
  [/четверг/u, 'TH'],
  [/пятниц[ау]/u, 'FR'],
  [/суббот[ау]/u, 'SA'],
  [/воскресенье/u, 'SU'],
]
const BYDAY_WEEKDAY: Readonly<Record<string, number>> = { SU: 0, MO: 1, TU: 2, WE: 3, TH: 4, FR: 5, SA: 6 }

const EVERY_WEEKDAY = new RegExp(
  `${BEFORE}кажд(?:ый|ую|ое)\\s+(понедельник|вторник|среду|четверг|пятницу|субботу|воскресенье)${AFTER}`,
  'iu',
)
const PLAIN_RULES: readonly [RegExp, string][] = [
  [new RegExp(`${BEFORE}(?:каждый\\s+день|ежедневно)${AFTER}`, 'iu'), 'FREQ=DAILY'],
  [new RegExp(`${BEFORE}(?:каждую\\s+неделю|еженедельно)${AFTER}`, 'iu'), 'FREQ=WEEKLY'],
  [new RegExp(`${BEFORE}(?:каждый\\s+месяц|ежемесячно)${AFTER}`, 'iu'), 'FREQ=MONTHLY'],
  [new RegExp(`${BEFORE}(?:каждый\\s+год|ежегодно)${AFTER}`, 'iu'), 'FREQ=YEARLY'],
]

const PRIORITY_WORDS: Readonly<Record<string, Priority>> = {
  критично: 'critical',
  высокий: 'high',
  средний: 'medium',
  низкий: 'low',
}
const PRIORITY_MARK = new RegExp(`(?<!\\S)!(критично|высокий|средний|низкий)${AFTER}`, 'iu')
const TAG_MARK = /(?<!\S)#([\p{L}\p{N}_.-]+)/gu

// Chrono's casual words for a part of the day; it leaves their hour uncertain, yet it is what was typed.
const DAY_PART_TAGS = ['casualReference/morning', 'casualReference/afternoon', 'casualReference/evening', 'casualReference/noon']
// A bare "3 часа" or "2 недели" is an amount ("купить 3 часа интернета"), not a moment; only "через …" or "+…" moves the date.
const RELATIVE_LEAD = /^(?:через|\+)/iu

/** A span of the typed text taken by a recognised piece; blanked out of the title. */
type Span = [start: number, end: number]

function blank(text: string, spans: readonly Span[]): string {
  let out = text
  for (const [start, end] of spans) out = out.slice(0, start) + ' '.repeat(end - start) + out.slice(end)
  return out
}

/** A tag's comparable name: lower case, without the dots a short label ends in ("РАЗРАБ."). */
function tagKey(name: string): string {
  return name.toLowerCase().replace(/^\.+|\.+$/g, '')
}

/** Every name a "#word" may use for an existing tag: a standard tag by its id or label, a custom one by its name. */
function tagIndex(customTags: readonly string[]): Map<string, string> {
  const index = new Map<string, string>()
  for (const id of STANDARD_TAGS) {
    index.set(tagKey(id), id)
    index.set(tagKey(tagLabels[id]), id)
  }
  for (const name of customTags) if (!index.has(tagKey(name))) index.set(tagKey(name), name)
  return index
}

function findRecurrence(text: string): { rule: string; span: Span; weekday?: number } | null {
  const weekly = EVERY_WEEKDAY.exec(text)
  if (weekly) {
    const day = weekly[1].toLowerCase()
    const byday = WEEKDAY_RULES.find(([re]) => re.test(day))?.[1]
    if (byday) return { rule: `FREQ=WEEKLY;BYDAY=${byday}`, span: [weekly.index, weekly.index + weekly[0].length], weekday: BYDAY_WEEKDAY[byday] }
  }
  for (const [re, rule] of PLAIN_RULES) {
    const m = re.exec(text)
    if (m) return { rule, span: [m.index, m.index + m[0].length] }
  }
  return null
}

function givesDate(result: ParsedResult): boolean {
  const s = result.start
  return s.isCertain('day') || s.isCertain('weekday') || s.isCertain('month')
}

function givesTime(result: ParsedResult): boolean {
  if (result.start.isCertain('hour')) return true
  const tags = result.tags()
  return DAY_PART_TAGS.some((t) => tags.has(t))
}

function isBareAmount(result: ParsedResult): boolean {
  return result.tags().has('result/relativeDate') && !RELATIVE_LEAD.test(result.text)
}

// "в 15 часов" is a time of day, but chrono's Russian parser reads "15 часов" as fifteen hours from now.
const CLOCK_HOURS = new RegExp(`${BEFORE}в\\s+(\\d{1,2})\\s+час(?:а|ов)?${AFTER}`, 'giu')

/**
 * The text with each "в N часов" written "в N:00", padded to its length so
 * every match keeps its place, and the stretches so rewritten.
 */
function withClockHours(text: string): { text: string; rewritten: Span[] } {
  const rewritten: Span[] = []
  const out = text.replace(CLOCK_HOURS, (whole: string, hour: string, offset: number) => {
    if (Number(hour) > 23) return whole
    rewritten.push([offset, offset + whole.length])
    return `в ${hour}:00`.padEnd(whole.length, ' ')
  })
  return { text: out, rewritten }
}

/** A match's span, widened over any rewritten stretch it touches, so none of "часов" is left behind. */
function widened([start, end]: Span, rewritten: readonly Span[]): Span {
  for (const [a, b] of rewritten) if (a < end && start < b) [start, end] = [Math.min(start, a), Math.max(end, b)]
  return [start, end]
}

function clockOf(date: Date): string {
  return `${String(date.getHours()).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')}`
}

/**
 * Reads one typed line: a repeat ("каждый понедельник"), "#tags" naming
 * existing tags, a "!priority" and the dates and times chrono's Russian
 * parser finds (a time with no day is its next coming); what is left is the
 * title. A repeat with no day typed starts on its first day from `now`.
 */
export function parseQuickAdd(text: string, now: Date, customTags: readonly string[] = []): QuickAddResult {
  const spans: Span[] = []
  const defaults = defaultTaskForm()
  let work = text

  const recurrence = findRecurrence(work)
  if (recurrence) spans.push(recurrence.span)
  work = blank(text, spans)

  const index = tagIndex(customTags)
  const tags: string[] = []
  const unknownTags: string[] = []
  for (const m of work.matchAll(TAG_MARK)) {
    const id = index.get(tagKey(m[1]))
    if (id === undefined) {
      unknownTags.push(m[0])
      continue
    }
    if (!tags.includes(id)) tags.push(id)
    spans.push([m.index, m.index + m[0].length])
  }
  work = blank(text, spans)

  const mark = PRIORITY_MARK.exec(work)
  const priority = mark ? PRIORITY_WORDS[mark[1].toLowerCase()] : defaults.priority
  if (mark) spans.push([mark.index, mark.index + mark[0].length])
  work = blank(text, spans)

  const clock = withClockHours(work)
  const found = casual.parse(clock.text, now, { forwardDate: true }).filter((r) => !isBareAmount(r))
  const dateResult = found.find(givesDate)
  const timeResult = found.find(givesTime)
  for (const used of new Set([dateResult, timeResult]))
    if (used) spans.push(widened([used.index, used.index + used.text.length], clock.rewritten))
  const dueTime = timeResult ? clockOf(timeResult.start.date()) : undefined
  // A time with no day falls on its next coming, the day chrono gives it; under a repeat, on the repeat's first day.
  let dueDate = dateResult ? localDateKey(dateResult.start.date()) : undefined
  if (dueDate === undefined && timeResult && !recurrence) dueDate = localDateKey(timeResult.start.date())

  if (recurrence && dueDate === undefined) {
    const ahead = recurrence.weekday === undefined ? 0 : (recurrence.weekday - now.getDay() + 7) % 7
    dueDate = addDaysKey(now, ahead)
  }

  const title = blank(text, spans).split(/\s+/u).filter(Boolean).join(' ')
  return {
    title,
    ...(dueDate === undefined ? {} : { dueDate }),
    ...(dueTime === undefined ? {} : { dueTime }),
    tags,
    unknownTags,
    priority,
    quadrant: mark ? PRIORITY_QUADRANT[priority] : defaults.quadrant,
    priorityTyped: mark !== null,
    ...(recurrence ? { recurrence: { rule: recurrence.rule, from: 'due' as const } } : {}),
  }
}

/** The new task a read line makes, as the form would store it; null when no title is left (nothing is created). */
export function quickAddFields(result: QuickAddResult): TaskFields | null {
  const title = result.title.trim()
  if (title === '') return null
  return {
    title,
    description: '',
    priority: result.priority,
    status: defaultTaskForm().status,
    quadrant: result.quadrant,
    tags: [...result.tags],
    ...(result.dueDate === undefined ? {} : { dueDate: result.dueDate }),
    ...(result.dueTime === undefined ? {} : { dueTime: result.dueTime }),
    ...(result.recurrence ? { recurrence: { ...result.recurrence } } : {}),
    completed: false,
  }
}
