import { memo, type ReactElement } from 'react'
import { EmptyState } from '../components/EmptyState'
import type { CardActions } from '../hooks/useCardActions'
import { useProgressiveCount } from '../hooks/useProgressiveCount'
import type { TaskFilter } from '../hooks/useTaskFilter'
import type { Task } from '../lib/task'
import { CardBlock } from './CardBlock'
import { blockRanges } from './cardBlocks'

export interface CardListProps {
  listed: readonly Task[]
  emptyText: string
  overdueNow: Date
  /** Changes with the search and the filter; the cards are then drawn afresh in batches. */
  filterKey: TaskFilter
  actions: CardActions
}

/** The cards of one kanban column, drawn in batches and in blocks like the matrix's. */
export const CardList = memo(function CardList({ listed, emptyText, overdueNow, filterKey, actions }: CardListProps): ReactElement {
  const { shown, generation } = useProgressiveCount(listed.length, filterKey)
  if (listed.length === 0) return <EmptyState text={emptyText} />
  return (
    <div className="card-list" key={generation}>
      {blockRanges(listed.length, shown).map(([start, end]) => (
        <CardBlock key={start} list={listed} start={start} end={end} overdueNow={overdueNow} actions={actions} />
      ))}
    </div>
  )
})
