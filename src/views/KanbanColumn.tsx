import type { CSSProperties, ReactElement, ReactNode } from 'react'
import { useDropTarget } from '../dnd/useDropTarget'
import type { BoardColumn } from '../lib/kanbanColumns'
import { markupToken } from '../lib/markupToken'

export interface KanbanColumnProps {
  column: BoardColumn
  count: number
  children: ReactNode
}

/**
 * One column of the board and a drop target under its id; the collision
 * rule measures its task list. Only this component re-renders while a card
 * moves over it.
 */
export function KanbanColumn({ column, count, children }: KanbanColumnProps): ReactElement {
  const { setNodeRef, isOver } = useDropTarget(column.id, 'column')
  const glow = isOver ? `0 0 12px ${column.dot}` : column.restingGlow ? `0 0 8px ${column.dot}` : 'none'
  const dotStyle: CSSProperties = { background: column.dot, boxShadow: glow }
  // A custom column's id is a typed name; data-status holds it as it is.
  const token = markupToken(column.id)
  return (
    <div className={`kanban-col col-${token}${isOver ? ' drop-hover' : ''}`} data-status={column.id}>
      <div className="kc-header" style={{ borderBottomColor: column.border }}>
        <span className="kc-dot" style={dotStyle} />
        <span className="kc-title" title={column.title}>
          {column.title}
          {column.custom && <span className="kc-star">*</span>}
        </span>
        <span className="kc-count" id={`kb-count-${token}`}>
          {count}
        </span>
      </div>
      <div className="kc-tasks" id={`kb-tasks-${token}`} data-status={column.id} ref={setNodeRef}>
        {children}
      </div>
    </div>
  )
}
