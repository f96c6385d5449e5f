import { useMemo, useState, type ReactElement } from 'react'
import { DAY_NAMES, dateKey, monthGrid, monthTitle, shiftMonth, tasksByDueDate } from '../lib/calendar'
import { futureOccurrencesByDay } from '../lib/recurrence'
import { ChevronLeft, ChevronRight } from './chevrons'
import { CalendarDay } from './CalendarDay'
import type { ViewProps } from './viewProps'

export type CalendarViewProps = Pick<ViewProps, 'tasks' | 'filterTasks' | 'overdueNow' | 'cardActions'>

/**
 * One month as whole weeks, Monday first, with the tasks due on each day and,
 * dimmed, the coming occurrences of recurring tasks.
 * `overdueNow` changes at the start of every day, which moves the today mark.
 */
export function CalendarView({ tasks, filterTasks, overdueNow, cardActions }: CalendarViewProps): ReactElement {
  const [shownMonth, setShownMonth] = useState(() => new Date())
  const [selectedDay, setSelectedDay] = useState<Date | null>(null)

  const shown = useMemo(() => filterTasks(tasks), [tasks, filterTasks])
  const byDay = useMemo(() => tasksByDueDate(shown), [shown])
  const cells = monthGrid(shownMonth.getFullYear(), shownMonth.getMonth())
  const futureByDay = futureOccurrencesByDay(shown, cells[0].key, cells[cells.length - 1].key)
  const todayKey = dateKey(overdueNow)
  const selectedKey = selectedDay ? dateKey(selectedDay) : null

  return (
    <div className="view active" id="view-calendar">
      <div className="cal-header">
        <button type="button" className="cal-nav" id="cal-prev" aria-label="Предыдущий месяц" onClick={() => setShownMonth((m) => shiftMonth(m, -1))}>
          <ChevronLeft />
        </button>
        <h2 id="cal-title">{monthTitle(shownMonth)}</h2>
        <button type="button" className="cal-nav" id="cal-next" aria-label="Следующий месяц" onClick={() => setShownMonth((m) => shiftMonth(m, 1))}>
          <ChevronRight />
        </button>
        <button
          type="button"
          className="cal-today-btn"
          id="cal-today"
          onClick={() => {
            const now = new Date()
            setShownMonth(now)
            setSelectedDay(now)
          }}
        >
          СЕГОДНЯ
        </button>
      </div>
      <div className="cal-grid" id="cal-grid">
        {DAY_NAMES.map((name) => (
          <div key={name} className="cal-day-name">
            {name}
          </div>
        ))}
        {cells.map((cell) => (
          <CalendarDay
            key={cell.key}
            day={cell.day}
            inMonth={cell.inMonth}
            isToday={cell.key === todayKey}
            isSelected={cell.key === selectedKey}
            tasks={byDay.get(cell.key)}
            future={futureByDay.get(cell.key)}
            onSelect={setSelectedDay}
            onOpenTask={cardActions.onClick}
          />
        ))}
      </div>
    </div>
  )
}
