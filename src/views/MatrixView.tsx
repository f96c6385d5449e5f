import { useMemo, type ReactElement } from 'react'
import { EmptyState } from '../components/EmptyState'
import type { TaskAction } from '../components/TaskCard'
import { useProgressiveCount } from '../hooks/useProgressiveCount'
import { isOverdue, overdueEpoch } from '../lib/dates'
import type { Task } from '../lib/task'
import { CardBlock } from './CardBlock'
import { splitIntoBlocks } from './cardBlocks'
import { Quadrant } from './Quadrant'
import { QUADRANTS } from './quadrants'

interface CardHandlers {
  onEdit: TaskAction
  onDelete: TaskAction
  onToggle: TaskAction
  onClick: TaskAction
}

export interface MatrixViewProps extends CardHandlers {
  tasks: readonly Task[]
  filterTasks: (tasks: readonly Task[]) => Task[]
}

interface QuadrantTasksProps extends CardHandlers {
  id: string
  listed: readonly Task[]
  now: Date
  /** Changes with the search and the filter; the cards are then drawn afresh in batches. */
  filterKey: unknown
}

function QuadrantTasks({ id, listed, now, filterKey, ...handlers }: QuadrantTasksProps): ReactElement {
  const { shown, generation } = useProgressiveCount(listed.length, filterKey)
  return (
    <div className="q-tasks" id={`${id}-tasks`} key={generation}>
      {listed.length === 0 ? (
        <EmptyState text="НЕТ ЗАДАЧ В КВАДРАНТЕ" />
      ) : (
        splitIntoBlocks(listed, shown).map((block, i) => (
          // Blocks are keyed by position: a card moves to the next block
          // only when a task before it is added or removed.
          <CardBlock key={i} tasks={block} overdue={block.map((task) => isOverdue(task, now))} {...handlers} />
        ))
      )}
    </div>
  )
}

export function MatrixView({ tasks, filterTasks, onEdit, onDelete, onToggle, onClick }: MatrixViewProps): ReactElement {
  // The frame re-renders every second for its clock; the matrix is redrawn
  // only when its tasks, the filter or some task's overdue state can change.
  const epoch = overdueEpoch(new Date())
  return useMemo(() => {
    const now = new Date()
    const handlers = { onEdit, onDelete, onToggle, onClick }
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
                <QuadrantTasks id={id} listed={listed} now={now} filterKey={filterTasks} {...handlers} />
              </Quadrant>
            )
          })}
        </div>
      </div>
    )
    // `epoch` stands for the current moment as far as overdue marks go.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [tasks, filterTasks, epoch, onEdit, onDelete, onToggle, onClick])
}
