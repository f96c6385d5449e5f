import { memo, type ReactElement } from 'react'
import { knownPriority } from '../lib/priorities'
import type { Task } from '../lib/task'

/** Entries drawn in a day cell; the rest are counted. */
export const ENTRIES_PER_DAY = 3

export interface CalendarDayProps {
  day: Date
  inMonth: boolean
  isToday: boolean
  isSelected: boolean
  /** The day's tasks after search and filter, in list order. */
  tasks: readonly Task[] | undefined
  /** Recurring tasks that come again on this day, drawn dimmed after the day's own tasks. */
  future?: readonly Task[]
  onSelect: (day: Date) => void
  onOpenTask: (taskId: string) => void
}

function CalendarDayImpl({ day, inMonth, isToday, isSelected, tasks = [], future = [], onSelect, onOpenTask }: CalendarDayProps): ReactElement {
  const classes = ['cal-day']
  if (!inMonth) classes.push('other-month')
  if (isToday) classes.push('today')
  if (isSelected) classes.push('selected')
  const entries = [...tasks.map((task) => ({ task, future: false })), ...future.map((task) => ({ task, future: true }))]
  const extra = entries.length - ENTRIES_PER_DAY
  return (
    <div className={classes.join(' ')} onClick={() => onSelect(day)}>
      <div className="cal-day-num">{day.getDate()}</div>
      {entries.slice(0, ENTRIES_PER_DAY).map(({ task, future: coming }) => {
        const priority = knownPriority(task.priority)
        const title = typeof task.title === 'string' ? task.title : String(task.title ?? '')
        const classes = ['cal-task-dot']
        if (priority) classes.push(priority)
        if (coming) classes.push('future')
        return (
          <div
            key={coming ? `${task.id}@future` : task.id}
            className={classes.join(' ')}
            title={coming ? `↻ ${title}` : title}
            onClick={(e) => {
              // Opening a task does not mark the day.
              e.stopPropagation()
              onOpenTask(task.id)
            }}
          >
            {coming ? `↻ ${title}` : title}
          </div>
        )
      })}
      {extra > 0 && <div className="cal-more">+{extra} ещё</div>}
    </div>
  )
}

/** One day of the month grid with up to three of its tasks. */
export const CalendarDay = memo(CalendarDayImpl)
