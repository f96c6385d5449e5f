import { describe, expect, it } from 'vitest'
import { decideDrop } from '../dropDecision'

describe('decideDrop', () => {
  const custom = ['qa', 'q1', 'blocked']

  it.each([
    { name: 'a quadrant changes only the quadrant', target: { id: 'q4', kind: 'quadrant' as const }, expected: { quadrant: 'q4' } },
    { name: 'the "done" column completes', target: { id: 'done', kind: 'column' as const }, expected: { status: 'done', completed: true } },
    { name: 'any other base column reopens', target: { id: 'inprogress', kind: 'column' as const }, expected: { status: 'inprogress', completed: false } },
    { name: 'custom column "qa" is a column', target: { id: 'qa', kind: 'column' as const }, expected: { status: 'qa', completed: false } },
    { name: 'custom column "q1" is a column, not a quadrant', target: { id: 'q1', kind: 'column' as const }, expected: { status: 'q1', completed: false } },
  ])('$name', ({ target, expected }) => {
    expect(decideDrop(target, custom)?.changes).toEqual(expected)
  })

  it.each([
    { name: 'no target', target: null },
    { name: 'a column that is not on the board (deleted)', target: { id: 'archive', kind: 'column' as const } },
    { name: 'a quadrant id that is not a quadrant', target: { id: 'q5', kind: 'quadrant' as const } },
    { name: 'a target that says nothing of its kind', target: { id: 'q1' } },
  ])('$name changes nothing', ({ target }) => {
    expect(decideDrop(target, custom)).toBeNull()
  })

  it('without the custom column "q1" the same column id changes nothing', () => {
    expect(decideDrop({ id: 'q1', kind: 'column' }, ['qa'])).toBeNull()
  })
})
