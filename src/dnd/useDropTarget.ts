import { useDroppable } from '@dnd-kit/core'
import type { DropTargetKind } from '../lib/dropDecision'

export interface DropTarget {
  /** Attach to the element whose rectangle the collision rule measures. */
  setNodeRef: (element: HTMLElement | null) => void
  /** A dragged card is over this target right now. */
  isOver: boolean
}

/** Registers a quadrant or a column as a drop target; the kind travels with it, so a drop knows what it landed on. */
export function useDropTarget(id: string, kind: DropTargetKind): DropTarget {
  const { setNodeRef, isOver } = useDroppable({ id, data: { kind } })
  return { setNodeRef, isOver }
}
