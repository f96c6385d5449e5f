import { useDndMonitor, useDraggable, type DraggableSyntheticListeners } from '@dnd-kit/core'
import {
  createContext,
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactElement,
  type ReactNode,
  type RefObject,
  type SyntheticEvent,
} from 'react'
import { flushSync } from 'react-dom'
import type { CardGrip } from '../components/TaskCard'

export const CardGripContext = createContext<CardGrip | undefined>(undefined)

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
  useDndMonitor({
    onDragStart: () => {
      dragging.current = true
    },
    onDragEnd: () => {
      dragging.current = false
    },
    onDragCancel: () => {
      dragging.current = false
    },
  })

  const pickUp = useCallback((activator: keyof CardGrip, event: SyntheticEvent<HTMLElement>) => {
    if (dragging.current) return
    const element = event.currentTarget
    const id = element.dataset.id
    if (id === undefined) return
    flushSync(() => setArmed((current) => (current?.id === id && current.element === element ? current : { id, element })))
    const handler: unknown = listenersRef.current?.[activator]
    if (typeof handler === 'function') handler(event)
  }, [])
  const onMouseDown = useCallback((event: SyntheticEvent<HTMLElement>) => pickUp('onMouseDown', event), [pickUp])
  const onTouchStart = useCallback((event: SyntheticEvent<HTMLElement>) => pickUp('onTouchStart', event), [pickUp])
  const grip = useMemo<CardGrip>(() => ({ onMouseDown, onTouchStart }), [onMouseDown, onTouchStart])

  return (
    <CardGripContext value={grip}>
      {armed && <ArmedDraggable key={armed.id} card={armed} listenersRef={listenersRef} />}
      {children}
    </CardGripContext>
  )
}
