import { memo, type ReactElement } from 'react'
import { knownPriority } from '../lib/priorities'
import { HOUR_HEIGHT_PX, PLANNER_HOURS, hourLabel, nowLineOffset } from '../lib/planner'
import type { Task, TaskPreset } from '../lib/task'

export interface PlannerTimelineProps {
  dayKey: string
  /** The day's tasks by hour. */
  slots: ReadonlyMap<number, readonly Task[]>
  /** Recurring tasks coming again this day, by hour, drawn dimmed after the hour's own tasks. */
  futureSlots?: ReadonlyMap<number, readonly Task[]>
  /** Where the now line goes; null on any day but today. */
  nowLineTime: Date | null
  onOpenTask: (taskId: string) => void
  onNewTask: (preset?: TaskPreset) => void
}

function PlannerTimelineImpl({ dayKey, slots, futureSlots, nowLineTime, onOpenTask, onNewTask }: PlannerTimelineProps): ReactElement {
  return (
    <div className="planner-main">
      <div className="planner-timeline" id="plan-timeline" style={{ ['--hour-height' as string]: `${HOUR_HEIGHT_PX}px` }}>
        {nowLineTime && <div className="time-now" style={{ top: `${nowLineOffset(nowLineTime)}px` }} />}
        {PLANNER_HOURS.map((hour) => {
          const tasks = slots.get(hour) ?? []
          const coming = futureSlots?.get(hour) ?? []
          return (
            <div key={hour} className="time-slot" data-hour={hour}>
              <div className="time-label">{hourLabel(hour)}</div>
              <div className="time-content" onClick={() => onNewTask({ dueDate: dayKey, dueTime: hourLabel(hour) })}>
                {tasks.length === 0 && coming.length === 0 ? (
                  <span className="time-add">+ Добавить задачу</span>
                ) : (
                  <>
                    {tasks.map((task) => (
                      <MiniCard key={task.id} task={task} onOpen={onOpenTask} />
                    ))}
                    {coming.map((task) => (
                      <MiniCard key={`${task.id}@future`} task={task} future onOpen={onOpenTask} />
                    ))}
                  </>
                )}
              </div>
            </div>
          )
        })}
      </div>
    </div>
  )
}

/**
 * A task in its hour slot. A coming occurrence of a recurring task is dimmed
 * and carries its task's id as the one it comes from, not as its own.
 */
function MiniCard({ task, future = false, onOpen }: { task: Task; future?: boolean; onOpen: (taskId: string) => void }): ReactElement {
  const priority = knownPriority(task.priority)
  const title = String(task.title ?? '')
  const classes = ['task-card', 'planner-mini']
  if (future) classes.push('future')
  else if (task.completed === true) classes.push('completed')
  return (
    <div
      className={classes.join(' ')}
      data-id={future ? undefined : task.id}
      data-occurrence-of={future ? task.id : undefined}
      onClick={(e) => {
        // A card opens its task and nothing else.
        e.stopPropagation()
        onOpen(task.id)
      }}
    >
      <div className="tc-top">
        <div className={priority ? `tc-priority ${priority}` : 'tc-priority'} />
        <div className="tc-title" title={future ? `↻ ${title}` : title}>
          {future ? `↻ ${title}` : title}
        </div>
      </div>
    </div>
  )
}

/** The day's 18 hour slots from 06:00, the now line on today, and the mini cards. */
export const PlannerTimeline = memo(PlannerTimelineImpl)
