import type { ReactElement, ReactNode } from 'react'
import { useDropTarget } from '../dnd/useDropTarget'
import type { QuadrantId } from '../lib/task'

export interface QuadrantProps {
  id: QuadrantId
  children: ReactNode
}

/**
 * One cell of the matrix and the drop target of a dragged card. Only this
 * component re-renders while a card moves over it; its content is handed in.
 */
export function Quadrant({ id, children }: QuadrantProps): ReactElement {
  const { setNodeRef, isOver } = useDropTarget(id, 'quadrant')
  const classes = `quadrant ${id} corner-deco${isOver ? ' drop-hover' : ''}`
  return (
    <div className={classes} data-quadrant={id} ref={setNodeRef}>
      {children}
    </div>
  )
}
