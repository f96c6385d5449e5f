export type Priority = 'critical' | 'high' | 'medium' | 'low'
export type QuadrantId = 'q1' | 'q2' | 'q3' | 'q4'

/**
 * How a task repeats: an RFC 5545 RRULE text without the "RRULE:" prefix, and
 * whether the next date counts from the due date or from the completion day.
 */
export interface Recurrence {
  rule: string
  from: 'due' | 'completion'
}

/**
 * One task as stored. Optional fields are left out rather than set to null or
 * an empty text; records read back from storage may carry further fields, which
 * are kept as they are.
 */
interface TaskRecord {
  id: string
  title: string
  description?: string
  priority: Priority | string
  status: string
  quadrant: QuadrantId | string
  dueDate?: string
  dueTime?: string
  estimate?: number
  tags?: string[]
  completed: boolean
  createdAt: string
  recurrence?: Recurrence
}

type ExtraFields = { [extra: string]: unknown }

export type Task = TaskRecord & ExtraFields
/** What `addTask` receives: everything but the id and creation time it assigns. */
export type TaskFields = Omit<TaskRecord, 'id' | 'createdAt'> & ExtraFields
export type TaskChanges = Partial<Omit<TaskRecord, 'id'>> & ExtraFields

/** Fields a new task starts with when it is created from a place in a view (a day, a time slot, a column). */
export type TaskPreset = Partial<Pick<TaskRecord, 'dueDate' | 'dueTime' | 'status' | 'quadrant'>>
