import { describe, expect, it } from 'vitest'
import { sameEntries, splitIntoBlocks } from '../cardBlocks'

describe('splitIntoBlocks', () => {
  const list = Array.from({ length: 7 }, (_, i) => i)

  it.each([
    { count: 7, size: 3, blocks: [[0, 1, 2], [3, 4, 5], [6]] },
    { count: 6, size: 3, blocks: [[0, 1, 2], [3, 4, 5]] },
    { count: 4, size: 3, blocks: [[0, 1, 2], [3]] },
    { count: 100, size: 5, blocks: [[0, 1, 2, 3, 4], [5, 6]] },
    { count: 0, size: 3, blocks: [] },
    { count: -2, size: 3, blocks: [] },
    { count: 3, size: 1, blocks: [[0], [1], [2]] },
  ])('the first $count entries in blocks of $size', ({ count, size, blocks }) => {
    expect(splitIntoBlocks(list, count, size)).toEqual(blocks)
  })

  it('refuses a block size that would never advance', () => {
    expect(() => splitIntoBlocks(list, 7, 0)).toThrow(RangeError)
    expect(() => splitIntoBlocks(list, 7, Number.NaN)).toThrow(RangeError)
  })
})

describe('sameEntries', () => {
  const a = { id: 'a' }
  const b = { id: 'b' }

  it.each([
    { left: [a, b], right: [a, b], same: true },
    { left: [], right: [], same: true },
    { left: [a, b], right: [b, a], same: false },
    { left: [a], right: [a, b], same: false },
    { left: [a], right: [{ id: 'a' }], same: false },
  ])('$left vs $right', ({ left, right, same }) => {
    expect(sameEntries(left, right)).toBe(same)
  })
})
