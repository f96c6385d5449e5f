import { describe, expect, it } from 'vitest'
import { arrowDirection, nextTarget, type ArrowDirection, type Box } from '../keyboardMove'

const box = (left: number, top: number, width = 100, height = 100): Box => ({ left, top, width, height })

// The matrix: two rows of two cells.
const matrix = new Map([
  ['q1', box(0, 0)],
  ['q2', box(110, 0)],
  ['q3', box(0, 110)],
  ['q4', box(110, 110)],
])
// The kanban board: one row of columns, tall and narrow.
const board = new Map([
  ['backlog', box(0, 0, 80, 400)],
  ['inprogress', box(90, 0, 80, 400)],
  ['review', box(180, 0, 80, 400)],
])
// A card's centre, somewhere inside a target.
const inQ1 = { x: 30, y: 20 }
const inQ4 = { x: 190, y: 150 }
const inProgress = { x: 130, y: 40 }

describe('nextTarget', () => {
  it.each<[string, Map<string, Box>, { x: number; y: number }, ArrowDirection, string | null]>([
    ['matrix: right from q1 is q2', matrix, inQ1, 'right', 'q2'],
    ['matrix: down from q1 is q3, not q4', matrix, inQ1, 'down', 'q3'],
    ['matrix: left from q1 is nothing', matrix, inQ1, 'left', null],
    ['matrix: up from q1 is nothing', matrix, inQ1, 'up', null],
    ['matrix: left from q4 is q3', matrix, inQ4, 'left', 'q3'],
    ['matrix: up from q4 is q2', matrix, inQ4, 'up', 'q2'],
    ['kanban: right goes to the next column', board, inProgress, 'right', 'review'],
    ['kanban: left goes to the one before', board, inProgress, 'left', 'backlog'],
    ['kanban: down stays in the row, nothing that way', board, inProgress, 'down', null],
    // Carried to a target's centre, the next press goes on from there.
    ['kanban: right from the centre of the last column is nothing', board, { x: 220, y: 200 }, 'right', null],
  ])('%s', (_name, targets, from, direction, expected) => {
    expect(nextTarget(from, direction, targets)).toBe(expected)
  })

  it('a card between targets goes to the nearest one that way', () => {
    expect(nextTarget({ x: 105, y: 50 }, 'right', matrix)).toBe('q2')
    expect(nextTarget({ x: 105, y: 50 }, 'left', matrix)).toBe('q1')
  })
})

describe('arrowDirection', () => {
  it.each([
    ['ArrowLeft', 'left'],
    ['ArrowRight', 'right'],
    ['ArrowUp', 'up'],
    ['ArrowDown', 'down'],
    ['Space', null],
    ['KeyA', null],
    ['toString', null],
  ])('%s → %s', (code, direction) => {
    expect(arrowDirection(code)).toBe(direction)
  })
})
