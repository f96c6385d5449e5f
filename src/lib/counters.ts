import { overdueCheck } from './dates'
import type { Task } from './task'

export interface TaskCounters {
  total: number
  active: number
  done: number
  overdue: number
}

/** Counts over the whole list; search and filter never apply to them. */
export function countTasks(tasks: readonly Task[], now: Date): TaskCounters {
  let done = 0
  let overdue = 0
  const isOverdue = overdueCheck(now)
  for (const t of tasks) {
    if (t.completed === true) done++
    if (isOverdue(t)) overdue++
  }
  return { total: tasks.length, active: tasks.length - done, done, overdue }
}
