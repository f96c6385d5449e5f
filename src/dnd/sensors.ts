import {
  MouseSensor,
  TouchSensor,
  useSensor,
  useSensors,
  type MouseSensorOptions,
  type SensorDescriptor,
  type SensorOptions,
  type SensorProps,
  type TouchSensorOptions,
} from '@dnd-kit/core'
import type { MouseEvent as ReactMouseEvent, TouchEvent as ReactTouchEvent } from 'react'
import { flushSync } from 'react-dom'

/** Movement (px) before a held mouse button becomes a drag; less is a click. */
export const MOUSE_DRAG_DISTANCE = 5
/** A touch held this long (ms) without moving more than the tolerance becomes a drag. */
export const TOUCH_HOLD_MS = 100
export const TOUCH_TOLERANCE = 5

/** A press on the card's check box or buttons acts on that control and never picks the card up. */
function onControl(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest('button, input, textarea, select, a') !== null
}

/**
 * The drag's start is drawn before the browser's next frame. The move that
 * crosses the threshold is a continuous event, so React would draw the start
 * in a task of its own after that frame, and the overlay would show a frame
 * late; a drag start is rare enough to be drawn at once.
 */
function startingAtOnce<P extends SensorProps<unknown>>(props: P): P {
  const { onStart } = props
  return { ...props, onStart: (coordinates) => flushSync(() => onStart(coordinates)) }
}

/** Primary button only: the right or middle button never starts a drag. */
export class CardMouseSensor extends MouseSensor {
  constructor(props: SensorProps<MouseSensorOptions>) {
    super(startingAtOnce(props))
  }

  static activators = [
    {
      eventName: 'onMouseDown' as const,
      handler: ({ nativeEvent: event }: ReactMouseEvent) => event.button === 0 && !onControl(event.target),
    },
  ]
}

/** One finger only. */
export class CardTouchSensor extends TouchSensor {
  constructor(props: SensorProps<TouchSensorOptions>) {
    super(startingAtOnce(props))
  }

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
