import { memo, type ReactElement } from 'react'
import { DraggableTaskCard } from '../dnd/DraggableTaskCard'
import type { CardActions } from '../hooks/useCardActions'
import { overdueCheck } from '../lib/dates'
import type { Task } from '../lib/task'
import { sameEntries, type BlockRange } from './cardBlocks'

export interface CardBlockProps {
  /** The whole list the block is part of; the block draws `range` of it. */
  list: readonly Task[]
  start: BlockRange[0]
  end: BlockRange[1]
  /** The moment overdue marks are computed for. */
  overdueNow: Date
  actions: CardActions
}

function CardBlockImpl({ list, start, end, overdueNow, actions }: CardBlockProps): ReactElement {
  const isOverdue = overdueCheck(overdueNow)
  return (
    <div className="q-block">
      {list.slice(start, end).map((task) => (
        <DraggableTaskCard key={task.id} task={task} overdue={isOverdue(task)} {...actions} />
      ))}
    </div>
  )
}

// A block whose own tasks, range and moment are unchanged is left alone: the
// earlier blocks while a long list is drawn batch by batch, and every block
// but the one holding a task that was edited or moved (the store's new list
// gives every list a new array).
export const CardBlock = memo(
  CardBlockImpl,
  (before, after) =>
    before.start === after.start &&
    before.end === after.end &&
    before.overdueNow === after.overdueNow &&
    before.actions === after.actions &&
    sameEntries(before.list, after.list, before.start, before.end),
)
