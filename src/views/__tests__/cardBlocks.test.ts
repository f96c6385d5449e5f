import { describe, expect, it } from 'vitest'
import { blockRanges } from '../cardBlocks'

describe('blockRanges', () => {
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
    expect(blockRanges(list.length, count, size).map(([start, end]) => list.slice(start, end))).toEqual(blocks)
  })

  it('refuses a block size that would never advance', () => {
    expect(() => blockRanges(list.length, 7, 0)).toThrow(RangeError)
    expect(() => blockRanges(list.length, 7, Number.NaN)).toThrow(RangeError)
  })
})
