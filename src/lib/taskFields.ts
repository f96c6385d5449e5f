import type { Priority, QuadrantId, Task } from './task'

export const PRIORITIES: readonly Priority[] = ['critical', 'high', 'medium', 'low']
export const QUADRANTS: readonly QuadrantId[] = ['q1', 'q2', 'q3', 'q4']
export const BASE_STATUSES = ['backlog', 'inprogress', 'review', 'done'] as const

const DUE_DATE = /^\d{4}-\d{2}-\d{2}$/
const DUE_TIME = /^\d{2}:\d{2}$/

/**
 * A task's fields as the dialogs show them. A record read from storage or an
 * import may carry any JSON in any field; each field that is not of its type
 * reads as the task form's default, so no view ever prints "[object Object]"
 * or an empty chip.
 */
export interface TaskView {
  id: string
  title: string
  description: string
  priority: Priority
  status: string
  quadrant: QuadrantId
  dueDate?: string
  dueTime?: string
  estimate?: number
  tags: string[]
  completed: boolean
  createdAt: string
}

/** Text as it is, a number written out; anything else (an object, a list, null) is the fallback. */
function textOr(value: unknown, fallback: string): string {
  if (typeof value === 'string') return value
  return typeof value === 'number' && Number.isFinite(value) ? String(value) : fallback
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value) ? (value as T) : fallback
}

/** The tags of a record: its string entries, each once, in their order. */
export function tagsOf(value: unknown): string[] {
  if (!Array.isArray(value)) return []
  const seen = new Set<string>()
  for (const tag of value) if (typeof tag === 'string' && tag !== '') seen.add(tag)
  return [...seen]
}

export function viewOfTask(task: Task): TaskView {
  const status = typeof task.status === 'string' && task.status.trim() !== '' ? task.status : 'backlog'
  const estimate = typeof task.estimate === 'number' && Number.isFinite(task.estimate) ? task.estimate : undefined
  return {
    id: String(task.id),
    title: textOr(task.title, ''),
    description: textOr(task.description, ''),
    priority: oneOf(task.priority, PRIORITIES, 'medium'),
    status,
    quadrant: oneOf(task.quadrant, QUADRANTS, 'q2'),
    dueDate: typeof task.dueDate === 'string' && DUE_DATE.test(task.dueDate) ? task.dueDate : undefined,
    dueTime: typeof task.dueTime === 'string' && DUE_TIME.test(task.dueTime) ? task.dueTime : undefined,
    estimate,
    tags: tagsOf(task.tags),
    completed: task.completed === true,
    createdAt: typeof task.createdAt === 'string' ? task.createdAt : '',
  }
}
