import { useDraggable } from '@dnd-kit/core'
import type { ReactElement } from 'react'
import { TaskCard, type TaskCardProps } from '../components/TaskCard'

/**
 * A task card that can be picked up. The drag hook re-renders this wrapper
 * whenever a drag starts, moves over a new target or ends; the card below
 * is memoised and its drag props keep their identity, so thousands of cards
 * cost a hook call each rather than a redraw.
 */
export function DraggableTaskCard(props: Omit<TaskCardProps, 'isOverlay'>): ReactElement {
  const { setNodeRef, listeners, attributes } = useDraggable({ id: props.task.id })
  return <TaskCard {...props} nodeRef={setNodeRef} dragListeners={listeners} dragAttributes={attributes} />
}
