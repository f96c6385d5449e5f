import { useDndMonitor, useDraggable, type DraggableSyntheticListeners } from '@dnd-kit/core'
import {
  createContext,
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactElement,
  type ReactNode,
  type RefObject,
  type SyntheticEvent,
} from 'react'
import { flushSync } from 'react-dom'
import type { CardGrip } from '../components/TaskCard'
import { KEYBOARD_CODES } from './sensors'

export const CardGripContext = createContext<CardGrip | undefined>(undefined)

/** The id of the hidden text that tells how a card is carried with the keyboard. */
export const CARD_DRAG_HELP_ID = 'card-drag-help'

/** Focuses the card with this id once the drop has been drawn (not the overlay copy gliding back). */
function refocusCard(id: string): void {
  requestAnimationFrame(() => {
    for (const card of document.querySelectorAll<HTMLElement>('.task-card:not(.overlay)')) {
      if (card.dataset.id !== id) continue
      if (document.activeElement !== card) card.focus()
      return
    }
  })
}

interface ArmedCard {
  id: string
  element: HTMLElement
}

/** The one registered draggable: the card last pressed. */
function ArmedDraggable({ card, listenersRef }: { card: ArmedCard; listenersRef: RefObject<DraggableSyntheticListeners> }): null {
  const { setNodeRef, listeners } = useDraggable({ id: card.id })
  // After the drag layer's own registration of the id, in the same commit.
  useLayoutEffect(() => {
    setNodeRef(card.element)
    listenersRef.current = listeners
  })
  return null
}

/**
 * Makes every card below it draggable through a single registered draggable.
 * A press on a card registers that card, at once, and hands the press on to
 * the sensors. The drag layer re-renders every registered draggable whenever
 * a drag starts, moves over a new target or ends; with one per card that was
 * every card on the board, several times per drag.
 */
export function CardPickup({ children }: { children: ReactNode }): ReactElement {
  const [armed, setArmed] = useState<ArmedCard | null>(null)
  const listenersRef = useRef<DraggableSyntheticListeners>(undefined)
  // A second finger on another card must not swap the card being dragged.
  const dragging = useRef(false)
  // A card carried by the keyboard and dropped in another list is drawn anew
  // there; the focus goes to it, so the next keys act on the same card.
  const carriedByKeyboard = useRef(false)
  useDndMonitor({
    onDragStart: () => {
      dragging.current = true
    },
    onDragEnd: ({ active }) => {
      dragging.current = false
      if (carriedByKeyboard.current) refocusCard(String(active.id))
    },
    onDragCancel: () => {
      dragging.current = false
    },
  })

  const pickUp = useCallback((activator: keyof CardGrip, event: SyntheticEvent<HTMLElement>) => {
    if (dragging.current) return
    carriedByKeyboard.current = activator === 'onKeyDown'
    const element = event.currentTarget
    const id = element.dataset.id
    if (id === undefined) return
    flushSync(() => setArmed((current) => (current?.id === id && current.element === element ? current : { id, element })))
    const handler: unknown = listenersRef.current?.[activator]
    if (typeof handler === 'function') handler(event)
  }, [])
  const onMouseDown = useCallback((event: SyntheticEvent<HTMLElement>) => pickUp('onMouseDown', event), [pickUp])
  const onTouchStart = useCallback((event: SyntheticEvent<HTMLElement>) => pickUp('onTouchStart', event), [pickUp])
  // Registered like a press, but only for the key that picks a card up, on
  // the card itself: other keys, and keys on its buttons, register nothing.
  const onKeyDown = useCallback(
    (event: KeyboardEvent<HTMLElement>) => {
      // While a card is carried the keys are the drag's (the sensor listens
      // on the document); the card's own Enter must not open it meanwhile.
      if (dragging.current) {
        event.preventDefault()
        return
      }
      if (event.target === event.currentTarget && KEYBOARD_CODES.start.includes(event.code)) pickUp('onKeyDown', event)
    },
    [pickUp],
  )
  const grip = useMemo<CardGrip>(() => ({ onMouseDown, onTouchStart, onKeyDown }), [onMouseDown, onTouchStart, onKeyDown])

  return (
    <CardGripContext value={grip}>
      {armed && <ArmedDraggable key={armed.id} card={armed} listenersRef={listenersRef} />}
      {children}
    </CardGripContext>
  )
}
