import { MouseSensor, TouchSensor, useSensor, useSensors, type SensorDescriptor, type SensorOptions } from '@dnd-kit/core'
import type { MouseEvent as ReactMouseEvent, TouchEvent as ReactTouchEvent } from 'react'

/** Movement (px) before a held mouse button becomes a drag; less is a click. */
export const MOUSE_DRAG_DISTANCE = 5
/** A touch held this long (ms) without moving more than the tolerance becomes a drag. */
export const TOUCH_HOLD_MS = 100
export const TOUCH_TOLERANCE = 5

/** A press on the card's check box or buttons acts on that control and never picks the card up. */
function onControl(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest('button, input, textarea, select, a') !== null
}

/** Primary button only: the right or middle button never starts a drag. */
export class CardMouseSensor extends MouseSensor {
  static activators = [
    {
      eventName: 'onMouseDown' as const,
      handler: ({ nativeEvent: event }: ReactMouseEvent) => event.button === 0 && !onControl(event.target),
    },
  ]
}

/** One finger only. */
export class CardTouchSensor extends TouchSensor {
  static activators = [
    {
      eventName: 'onTouchStart' as const,
      handler: ({ nativeEvent: event }: ReactTouchEvent) => event.touches.length <= 1 && !onControl(event.target),
    },
  ]
}

// Kept at module level: new option objects would make new sensors on every
// render, and with them new listeners on every card.
const mouseOptions = { activationConstraint: { distance: MOUSE_DRAG_DISTANCE } }
const touchOptions = { activationConstraint: { delay: TOUCH_HOLD_MS, tolerance: TOUCH_TOLERANCE } }

/** The two sensors of the board; there is no keyboard dragging. */
export function useCardSensors(): SensorDescriptor<SensorOptions>[] {
  return useSensors(useSensor(CardMouseSensor, mouseOptions), useSensor(CardTouchSensor, touchOptions))
}
