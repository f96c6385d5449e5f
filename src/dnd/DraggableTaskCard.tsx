import { useContext, type ReactElement } from 'react'
import { TaskCard, type TaskCardProps } from '../components/TaskCard'
import { CARD_DRAG_HELP_ID, CardGripContext } from './CardPickup'

// A card is a control: it opens its detail on a click or Enter and is picked
// up by a press that moves, or by Space; the keys are told in the text the
// drag context draws under CARD_DRAG_HELP_ID.
const cardAttributes = {
  role: 'button',
  tabIndex: 0,
  'aria-roledescription': 'перемещаемая задача',
  'aria-describedby': CARD_DRAG_HELP_ID,
} as const

/**
 * A task card that can be picked up. The grip is one object for every card,
 * so a drag starting or ending re-renders none of them.
 */
export function DraggableTaskCard(props: Omit<TaskCardProps, 'isOverlay'>): ReactElement {
  const grip = useContext(CardGripContext)
  return <TaskCard {...props} dragListeners={grip} dragAttributes={cardAttributes} />
}
