import type { ReactElement } from 'react'
import type { Task } from '../lib/task'

export interface UpcomingListProps {
  tasks: readonly Task[]
  onOpenTask: (taskId: string) => void
}

/** The nearest deadlines over all days. */
export function UpcomingList({ tasks, onOpenTask }: UpcomingListProps): ReactElement {
  return (
    <div className="planner-upcoming">
      <h4>БЛИЖАЙШИЕ ДЕДЛАЙНЫ</h4>
      <div id="plan-upcoming">
        {tasks.length === 0 ? (
          <p className="planner-up-empty">НЕТ БЛИЖАЙШИХ ДЕДЛАЙНОВ</p>
        ) : (
          tasks.map((task) => (
            <div key={task.id} className="planner-up-item" onClick={() => onOpenTask(task.id)}>
              <div className="pui-date">{task.dueDate}</div>
              <div className="pui-title" title={String(task.title ?? '')}>
                {String(task.title ?? '')}
              </div>
            </div>
          ))
        )}
      </div>
    </div>
  )
}
