import type { ReactElement, ReactNode } from 'react'
import type { QuadrantId } from '../lib/task'

export interface QuadrantProps {
  id: QuadrantId
  /** A dragged card is over this quadrant right now. */
  isOver?: boolean
  children: ReactNode
}

/** One cell of the matrix; the drop target of a dragged card. */
export function Quadrant({ id, isOver = false, children }: QuadrantProps): ReactElement {
  const classes = `quadrant ${id} corner-deco${isOver ? ' drop-hover' : ''}`
  return (
    <div className={classes} data-quadrant={id}>
      {children}
    </div>
  )
}
