import { memo, type ReactElement } from 'react'
import { TaskCard, type TaskAction } from '../components/TaskCard'
import type { Task } from '../lib/task'
import { sameEntries } from './cardBlocks'

export interface CardBlockProps {
  tasks: readonly Task[]
  /** Whether each task's due date is past, in the order of `tasks`. */
  overdue: readonly boolean[]
  onEdit: TaskAction
  onDelete: TaskAction
  onToggle: TaskAction
  onClick: TaskAction
}

function CardBlockImpl({ tasks, overdue, ...handlers }: CardBlockProps): ReactElement {
  return (
    <div className="q-block">
      {tasks.map((task, i) => (
        <TaskCard key={task.id} task={task} overdue={overdue[i]} {...handlers} />
      ))}
    </div>
  )
}

// The lists are sliced afresh on every render of the quadrant (each batch,
// each edit); a block whose cards are all unchanged is left alone.
export const CardBlock = memo(
  CardBlockImpl,
  (prev, next) =>
    sameEntries(prev.tasks, next.tasks) &&
    sameEntries(prev.overdue, next.overdue) &&
    prev.onEdit === next.onEdit &&
    prev.onDelete === next.onDelete &&
    prev.onToggle === next.onToggle &&
    prev.onClick === next.onClick,
)
