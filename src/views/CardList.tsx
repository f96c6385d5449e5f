import { memo, type ReactElement } from 'react'
import { EmptyState } from '../components/EmptyState'
import type { CardActions } from '../hooks/useCardActions'
import { useRevealedCount } from '../hooks/useRevealedCount'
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

const columnScroller = (sentinel: HTMLElement) => sentinel.closest('.kc-tasks')

/**
 * The cards of one kanban column, in blocks like the matrix's. Only the part
 * of the list near the column's visible area is drawn; scrolling the column
 * draws more.
 */
export const CardList = memo(function CardList({ listed, emptyText, overdueNow, filterKey, actions }: CardListProps): ReactElement {
  const { shown, generation, sentinelRef } = useRevealedCount(listed.length, filterKey, { scroller: columnScroller })
  if (listed.length === 0) return <EmptyState text={emptyText} />
  return (
    <div className="card-list" key={generation}>
      {blockRanges(listed.length, shown).map(([start, end]) => (
        <CardBlock key={start} list={listed} start={start} end={end} overdueNow={overdueNow} actions={actions} />
      ))}
      {shown < listed.length && <div className="card-list-more" ref={sentinelRef} aria-hidden="true" />}
    </div>
  )
})
