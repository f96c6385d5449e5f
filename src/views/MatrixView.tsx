import { memo, useMemo, type ReactElement } from 'react'
import { EmptyState } from '../components/EmptyState'
import type { CardActions } from '../hooks/useCardActions'
import { useRevealedCount } from '../hooks/useRevealedCount'
import type { TaskFilter } from '../hooks/useTaskFilter'
import type { Task } from '../lib/task'
import { CardBlock } from './CardBlock'
import { blockRanges } from './cardBlocks'
import { Quadrant } from './Quadrant'
import { QUADRANTS } from './quadrants'
import type { ViewProps } from './viewProps'

export type MatrixViewProps = Pick<ViewProps, 'tasks' | 'filterTasks' | 'cardActions' | 'overdueNow'>

interface QuadrantTasksProps {
  id: string
  listed: readonly Task[]
  overdueNow: Date
  /** Changes with the search and the filter; the cards are then drawn afresh in batches. */
  filterKey: TaskFilter
  actions: CardActions
}

/**
 * The cards of one quadrant. The page scrolls the matrix, so only the part of
 * each list near the window is drawn, and scrolling down draws more: a search
 * keystroke or a drag start then costs the cards near the viewport, not
 * thousands.
 */
const QuadrantTasks = memo(function QuadrantTasks({ id, listed, overdueNow, filterKey, actions }: QuadrantTasksProps): ReactElement {
  const { shown, generation, sentinelRef } = useRevealedCount(listed.length, filterKey)
  return (
    <div className="q-tasks" id={`${id}-tasks`} key={generation}>
      {listed.length === 0 ? (
        <EmptyState text="НЕТ ЗАДАЧ В КВАДРАНТЕ" />
      ) : (
        blockRanges(listed.length, shown).map(([start, end]) => (
          // Blocks are keyed by position: a card moves to the next block
          // only when a task before it is added or removed.
          <CardBlock key={start} list={listed} start={start} end={end} overdueNow={overdueNow} actions={actions} />
        ))
      )}
      {shown < listed.length && <div className="card-list-more" ref={sentinelRef} aria-hidden="true" />}
    </div>
  )
})

export function MatrixView({ tasks, filterTasks, cardActions, overdueNow }: MatrixViewProps): ReactElement {
  const lists = useMemo(
    () => QUADRANTS.map(({ id }) => filterTasks(tasks.filter((t) => t.quadrant === id))),
    [tasks, filterTasks],
  )
  return (
    <div className="view active" id="view-matrix">
      <div className="matrix-labels-top">
        <div className="matrix-label-col">СРОЧНО</div>
        <div className="matrix-label-col">НЕ СРОЧНО</div>
      </div>
      <div className="matrix-grid">
        {QUADRANTS.map(({ id, title, icon: Icon }, i) => (
          <Quadrant key={id} id={id}>
            <div className="q-header">
              <Icon />
              <span className="q-title">{title}</span>
              <span className="q-count" id={`${id}-count`}>
                {lists[i].length}
              </span>
            </div>
            <QuadrantTasks id={id} listed={lists[i]} overdueNow={overdueNow} filterKey={filterTasks} actions={cardActions} />
          </Quadrant>
        ))}
      </div>
    </div>
  )
}
