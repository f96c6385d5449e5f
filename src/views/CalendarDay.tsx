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
  onSelect: (day: Date) => void
  onOpenTask: (taskId: string) => void
}

function CalendarDayImpl({ day, inMonth, isToday, isSelected, tasks = [], onSelect, onOpenTask }: CalendarDayProps): ReactElement {
  const classes = ['cal-day']
  if (!inMonth) classes.push('other-month')
  if (isToday) classes.push('today')
  if (isSelected) classes.push('selected')
  const extra = tasks.length - ENTRIES_PER_DAY
  return (
    <div className={classes.join(' ')} onClick={() => onSelect(day)}>
      <div className="cal-day-num">{day.getDate()}</div>
      {tasks.slice(0, ENTRIES_PER_DAY).map((task) => {
        const priority = knownPriority(task.priority)
        const title = typeof task.title === 'string' ? task.title : String(task.title ?? '')
        return (
          <div
            key={task.id}
            className={priority ? `cal-task-dot ${priority}` : 'cal-task-dot'}
            title={title}
            onClick={(e) => {
              // Opening a task does not mark the day.
              e.stopPropagation()
              onOpenTask(task.id)
            }}
          >
            {title}
          </div>
        )
      })}
      {extra > 0 && <div className="cal-more">+{extra} ещё</div>}
    </div>
  )
}

/** One day of the month grid with up to three of its tasks. */
export const CalendarDay = memo(CalendarDayImpl)
