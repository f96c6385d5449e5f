import type { Task, TaskFields } from './task'
import { PRIORITIES, QUADRANTS } from './taskFields'
import { isRecurrence } from './recurrence'
import { RESERVED_COLUMN_NAMES, RESERVED_TAG_NAMES, acceptedNames, normaliseName, uniqueNames } from './customNames'

export interface ExportPayload {
  tasks: Task[]
  customTags: string[]
  customColumns: string[]
  exportedAt: string
}

export function buildExportPayload(
  tasks: readonly Task[],
  customTags: readonly string[],
  customColumns: readonly string[],
  now: Date = new Date(),
): ExportPayload {
  return { tasks: [...tasks], customTags: [...customTags], customColumns: [...customColumns], exportedAt: now.toISOString() }
}

/** The export file's text: two-space indentation, no line break after the closing brace. */
export function exportText(payload: unknown): string {
  return JSON.stringify(payload, null, 2)
}

/** "vortak-7-export-" and the UTC date. */
export function exportFileName(now: Date = new Date()): string {
  return `vortak-7-export-${now.toISOString().slice(0, 10)}.json`
}

export const EXPORT_MEDIA_TYPE = 'application/json'

/** What an import changes; a member left undefined is left as it is. */
export interface ImportPlan {
  tasks?: TaskFields[]
  customTags?: string[]
  customColumns?: string[]
}

export type ImportResult = { ok: true; plan: ImportPlan } | { ok: false }

const FAIL: ImportResult = { ok: false }

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
}

/** A member counts as given unless it is false, null, zero, an empty text or missing. */
function given(value: unknown): boolean {
  return value !== undefined && value !== false && value !== null && value !== 0 && value !== ''
}

function isStringList(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((entry) => typeof entry === 'string')
}

const DUE_DATE = /^\d{4}-\d{2}-\d{2}$/
const DUE_TIME = /^\d{2}:\d{2}$/

/**
 * One imported task, or null when it cannot be one: it must be an object with
 * a text title, its tags (when given) a list of texts and its recurrence
 * (when given) one that reads, kept as its rule and `from`. Any other field
 * that is missing or not of its type takes the task form's default; fields
 * this program does not know are kept. The store assigns id and createdAt.
 */
function importedTask(value: unknown): TaskFields | null {
  if (!isRecord(value) || typeof value.title !== 'string') return null
  if (value.tags !== undefined && !isStringList(value.tags)) return null
  if (value.recurrence !== undefined && !isRecurrence(value.recurrence)) return null
  const fields: Record<string, unknown> = { ...value }
  delete fields.id
  delete fields.createdAt
  fields.description = typeof value.description === 'string' ? value.description : ''
  fields.priority = PRIORITIES.includes(value.priority as never) ? value.priority : 'medium'
  // Status and tags name columns and tags, which the import lower-cases and
  // trims as the dialogs do; a task keeps pointing at its column or tag.
  const status = typeof value.status === 'string' ? normaliseName(value.status) : ''
  fields.status = status !== '' ? status : 'backlog'
  fields.quadrant = QUADRANTS.includes(value.quadrant as never) ? value.quadrant : 'q2'
  fields.tags = value.tags === undefined ? [] : uniqueNames((value.tags as string[]).map(normaliseName).filter((t) => t !== ''))
  fields.completed = value.completed === true
  if (!(typeof value.dueDate === 'string' && DUE_DATE.test(value.dueDate))) delete fields.dueDate
  if (!(typeof value.dueTime === 'string' && DUE_TIME.test(value.dueTime))) delete fields.dueTime
  if (!(typeof value.estimate === 'number' && Number.isFinite(value.estimate) && value.estimate >= 0)) {
    delete fields.estimate
  }
  if (isRecurrence(value.recurrence)) fields.recurrence = { rule: value.recurrence.rule, from: value.recurrence.from }
  return fields as TaskFields
}

/**
 * Reads an import text whole before anything changes: either every part of it
 * is usable, or the import fails and nothing is taken. A value without any of
 * the three members imports nothing, successfully.
 */
export function planImport(text: string): ImportResult {
  let data: unknown
  try {
    data = JSON.parse(text)
  } catch {
    return FAIL
  }
  if (data === null) return FAIL
  if (!isRecord(data)) return { ok: true, plan: {} }
  const plan: ImportPlan = {}
  if (given(data.tasks)) {
    if (!Array.isArray(data.tasks)) return FAIL
    const tasks: TaskFields[] = []
    for (const element of data.tasks) {
      const task = importedTask(element)
      if (task === null) return FAIL
      tasks.push(task)
    }
    plan.tasks = tasks
  }
  const reserved = { customTags: RESERVED_TAG_NAMES, customColumns: RESERVED_COLUMN_NAMES }
  for (const member of ['customTags', 'customColumns'] as const) {
    if (!given(data[member])) continue
    if (!isStringList(data[member])) return FAIL
    plan[member] = acceptedNames(data[member], reserved[member])
  }
  return { ok: true, plan }
}

/** A chosen file's text re-indented for the text area, or null when it is not JSON. */
export function reindent(text: string): string | null {
  try {
    return exportText(JSON.parse(text))
  } catch {
    return null
  }
}
