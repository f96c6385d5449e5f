import { useMemo, useState, type ReactElement } from 'react'
import { dateKey, sameDay } from '../lib/calendar'
import { plannerTitle, stepDay, tasksBySlot, upcomingTasks } from '../lib/planner'
import { futureOccurrencesByDay } from '../lib/recurrence'
import { ChevronLeft, ChevronRight } from './chevrons'
import { DaySummary } from './DaySummary'
import { PlannerTimeline } from './PlannerTimeline'
import { UpcomingList } from './UpcomingList'
import type { ViewProps } from './viewProps'

export type PlannerViewProps = Pick<ViewProps, 'tasks' | 'filterTasks' | 'overdueNow' | 'openNewTask' | 'cardActions'>

/**
 * One day as a timeline of hours with a summary and the nearest deadlines.
 * `overdueNow` changes at the start of every day, so "today" follows it.
 */
export function PlannerView({ tasks, filterTasks, overdueNow, openNewTask, cardActions }: PlannerViewProps): ReactElement {
  const [plannerDay, setPlannerDay] = useState(() => new Date())
  // Placed once when the view opens; it does not move while the view stays.
  const [nowLineTime] = useState(() => new Date())

  const dayKey = dateKey(plannerDay)
  const isToday = sameDay(plannerDay, overdueNow)
  const dayTasks = useMemo(() => filterTasks(tasks.filter((t) => t.dueDate === dayKey)), [tasks, filterTasks, dayKey])
  const slots = useMemo(() => tasksBySlot(dayTasks), [dayTasks])
  // Recurring tasks that come again this day, drawn dimmed; they are not yet tasks, so the summary leaves them out.
  const futureSlots = useMemo(
    () => tasksBySlot(futureOccurrencesByDay(filterTasks(tasks), dayKey, dayKey).get(dayKey) ?? []),
    [tasks, filterTasks, dayKey],
  )
  const todayKey = dateKey(overdueNow)
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the list changes only with the day, not with the moment
  const upcoming = useMemo(() => upcomingTasks(tasks, overdueNow), [tasks, todayKey])
  const doneCount = dayTasks.filter((t) => t.completed === true).length

  return (
    <div className="view active" id="view-planner">
      <div className="planner-wrap">
        <div className="planner-sidebar">
          <div className="planner-date-nav">
            <button type="button" className="cal-nav" id="plan-prev" aria-label="Предыдущий день" onClick={() => setPlannerDay((d) => stepDay(d, -1))}>
              <ChevronLeft />
            </button>
            <h3 id="plan-date-title">{plannerTitle(plannerDay, overdueNow)}</h3>
            <button type="button" className="cal-nav" id="plan-next" aria-label="Следующий день" onClick={() => setPlannerDay((d) => stepDay(d, 1))}>
              <ChevronRight />
            </button>
          </div>
          <DaySummary total={dayTasks.length} done={doneCount} />
          <UpcomingList tasks={upcoming} onOpenTask={cardActions.onClick} />
        </div>
        <PlannerTimeline
          dayKey={dayKey}
          slots={slots}
          futureSlots={futureSlots}
          nowLineTime={isToday ? nowLineTime : null}
          onOpenTask={cardActions.onClick}
          onNewTask={openNewTask}
        />
      </div>
    </div>
  )
}
