/** An arrow key's direction on the board. */
export type ArrowDirection = 'left' | 'right' | 'up' | 'down'

export interface Box {
  left: number
  top: number
  width: number
  height: number
}

export interface Point {
  x: number
  y: number
}

const ARROWS: Readonly<Record<string, ArrowDirection>> = {
  ArrowLeft: 'left',
  ArrowRight: 'right',
  ArrowUp: 'up',
  ArrowDown: 'down',
}

/** The direction an arrow key's code names, or null for any other key. */
export function arrowDirection(code: string): ArrowDirection | null {
  return Object.hasOwn(ARROWS, code) ? ARROWS[code] : null
}

export function centerOf(box: Box): Point {
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 }
}

/** Whether the whole box lies beyond the point in the direction. */
function beyond(box: Box, p: Point, direction: ArrowDirection): boolean {
  switch (direction) {
    case 'right':
      return box.left >= p.x
    case 'left':
      return box.left + box.width <= p.x
    case 'down':
      return box.top >= p.y
    case 'up':
      return box.top + box.height <= p.y
  }
}

/**
 * The drop target an arrow key moves a carried card to: of the targets lying
 * wholly that way from the card's centre, the nearest, counting a step
 * sideways twice as far as a step ahead, so that in a grid Right means the
 * cell beside and not the one diagonally across, and Down on a row of tall
 * columns goes nowhere. Null when nothing lies that way.
 */
export function nextTarget<Id>(from: Point, direction: ArrowDirection, targets: ReadonlyMap<Id, Box>): Id | null {
  let best: Id | null = null
  let bestScore = Infinity
  for (const [id, box] of targets) {
    if (!beyond(box, from, direction)) continue
    const c = centerOf(box)
    const ahead = direction === 'right' ? c.x - from.x : direction === 'left' ? from.x - c.x : direction === 'down' ? c.y - from.y : from.y - c.y
    const aside = direction === 'right' || direction === 'left' ? Math.abs(c.y - from.y) : Math.abs(c.x - from.x)
    const score = ahead + 2 * aside
    if (score < bestScore) {
      best = id
      bestScore = score
    }
  }
  return best
}
