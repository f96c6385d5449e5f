import {
  KeyboardSensor,
  MouseSensor,
  TouchSensor,
  useSensor,
  useSensors,
  type KeyboardCoordinateGetter,
  type KeyboardSensorOptions,
  type MouseSensorOptions,
  type SensorDescriptor,
  type SensorOptions,
  type SensorProps,
  type TouchSensorOptions,
} from '@dnd-kit/core'
import type { MouseEvent as ReactMouseEvent, TouchEvent as ReactTouchEvent } from 'react'
import { flushSync } from 'react-dom'
import { arrowDirection, centerOf, nextTarget, type Box } from '../lib/keyboardMove'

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

/**
 * The keys of a keyboard drag: Space picks the focused card up and puts it
 * down, Escape (or Tab, which would take the focus away from the card being
 * carried) cancels. Enter is left to the card, which it opens.
 */
export const KEYBOARD_CODES = { start: ['Space'], cancel: ['Escape', 'Tab'], end: ['Space'] }

/**
 * An arrow carries the card to the next quadrant or column that way, not by
 * a few pixels: the card's rectangle is put on the target's centre, so the
 * collision rule finds that target.
 */
export const toNextTarget: KeyboardCoordinateGetter = (event, { context }) => {
  const direction = arrowDirection(event.code)
  const rect = context.collisionRect
  if (!direction || !rect) return undefined
  const targets = new Map<unknown, Box>()
  for (const [id, box] of context.droppableRects) {
    if (context.droppableContainers.get(id)?.disabled === false) targets.set(id, box)
  }
  const id = nextTarget(centerOf(rect), direction, targets)
  const target = id === null ? undefined : targets.get(id)
  if (!target) return undefined
  const c = centerOf(target)
  return { x: c.x - rect.width / 2, y: c.y - rect.height / 2 }
}

type KeyActivator = (typeof KeyboardSensor.activators)[0]['handler']

/** Keys pressed on the card itself only, never on its check box or buttons. */
export class CardKeyboardSensor extends KeyboardSensor {
  static activators = [
    {
      eventName: 'onKeyDown' as const,
      handler: (...args: Parameters<KeyActivator>) => {
        const [event] = args
        return event.target === event.currentTarget && !onControl(event.target) && KeyboardSensor.activators[0].handler(...args)
      },
    },
  ]
}

// Kept at module level: new option objects would make new sensors on every
// render, and with them new listeners on every card.
const mouseOptions = { activationConstraint: { distance: MOUSE_DRAG_DISTANCE } }
const touchOptions = { activationConstraint: { delay: TOUCH_HOLD_MS, tolerance: TOUCH_TOLERANCE } }
const keyboardOptions: KeyboardSensorOptions = { keyboardCodes: KEYBOARD_CODES, coordinateGetter: toNextTarget, scrollBehavior: 'auto' }

/** The board's sensors: mouse, touch, and the keyboard for whoever uses no pointer. */
export function useCardSensors(): SensorDescriptor<SensorOptions>[] {
  return useSensors(
    useSensor(CardMouseSensor, mouseOptions),
    useSensor(CardTouchSensor, touchOptions),
    useSensor(CardKeyboardSensor, keyboardOptions),
  )
}
