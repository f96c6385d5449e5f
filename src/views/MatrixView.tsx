import type { ReactElement } from 'react'
import { EmptyState } from '../components/EmptyState'
import { TaskCard, type TaskAction } from '../components/TaskCard'
import { isOverdue } from '../lib/dates'
import type { Task } from '../lib/task'
import { Quadrant } from './Quadrant'
import { QUADRANTS } from './quadrants'

export interface MatrixViewProps {
  tasks: readonly Task[]
  filterTasks: (tasks: readonly Task[]) => Task[]
  onEdit: TaskAction
  onDelete: TaskAction
  onToggle: TaskAction
  onClick: TaskAction
}

export function MatrixView({ tasks, filterTasks, onEdit, onDelete, onToggle, onClick }: MatrixViewProps): ReactElement {
  const now = new Date()
  return (
    <div className="view active" id="view-matrix">
      <div className="matrix-labels-top">
        <div className="matrix-label-col">СРОЧНО</div>
        <div className="matrix-label-col">НЕ СРОЧНО</div>
      </div>
      <div className="matrix-grid">
        {QUADRANTS.map(({ id, title, icon: Icon }) => {
          const listed = filterTasks(tasks.filter((t) => t.quadrant === id))
          return (
            <Quadrant key={id} id={id}>
              <div className="q-header">
                <Icon />
                <span className="q-title">{title}</span>
                <span className="q-count" id={`${id}-count`}>
                  {listed.length}
                </span>
              </div>
              <div className="q-tasks" id={`${id}-tasks`}>
                {listed.length === 0 ? (
                  <EmptyState text="НЕТ ЗАДАЧ В КВАДРАНТЕ" />
                ) : (
                  listed.map((task) => (
                    <TaskCard
                      key={task.id}
                      task={task}
                      overdue={isOverdue(task, now)}
                      onEdit={onEdit}
                      onDelete={onDelete}
                      onToggle={onToggle}
                      onClick={onClick}
                    />
                  ))
                )}
              </div>
            </Quadrant>
          )
        })}
      </div>
    </div>
  )
}
