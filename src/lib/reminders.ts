import type { Task } from './task'
import { viewOfTask } from './taskFields'

const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/

function localDay(dueDate: string): Date | null {
  const m = ISO_DAY.exec(dueDate)
  return m ? new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])) : null
}

/**
 * The open tasks due today or earlier, in store order: their due day's
 * 23:59:59 (local) comes before the start of the next day. The due time of
 * day plays no part.
 */
export function selectReminderTasks(tasks: readonly Task[], now: Date): Task[] {
  const nextDay = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime()
  return tasks.filter((task) => {
    if (task.completed === true || typeof task.dueDate !== 'string') return false
    const day = localDay(task.dueDate)
    if (!day) return false
    const endOfDue = new Date(day.getFullYear(), day.getMonth(), day.getDate(), 23, 59, 59).getTime()
    return endOfDue < nextDay
  })
}

/** Calendar days from today to the due day (0 today, negative when past). */
export function daysUntil(dueDate: string, now: Date): number {
  const day = localDay(dueDate)
  if (!day) return 0
  // Noon to noon, so a daylight-saving change never tips the rounding.
  const a = Date.UTC(now.getFullYear(), now.getMonth(), now.getDate())
  const b = Date.UTC(day.getFullYear(), day.getMonth(), day.getDate())
  return Math.round((b - a) / 86_400_000)
}

export interface DayChip {
  text: string
  overdue: boolean
}

export function reminderChip(days: number): DayChip {
  return days < 0 ? { text: `ПРОСРОЧЕНО ${-days} дн.`, overdue: true } : { text: 'СЕГОДНЯ', overdue: false }
}

/** A description cut to its first 80 characters, with "..." only when it was longer. */
export function descriptionPreview(description: string): string {
  return description.length > 80 ? `${description.slice(0, 80)}...` : description
}

export function reminderEntry(task: Task, now: Date) {
  const v = viewOfTask(task)
  return { view: v, chip: reminderChip(v.dueDate ? daysUntil(v.dueDate, now) : 0) }
}
