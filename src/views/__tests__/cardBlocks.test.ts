import { describe, expect, it } from 'vitest'
import { blockRanges, sameEntries } from '../cardBlocks'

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

describe('sameEntries', () => {
  const [a, b, c, d, e] = ['a', 'b', 'c', 'd', 'e'].map((id) => ({ id }))
  const list = [a, b, c, d, e]

  it.each([
    { what: 'the same array', after: list, start: 0, end: 5, same: true },
    { what: 'a copy', after: [...list], start: 0, end: 5, same: true },
    { what: 'an entry after the range replaced', after: [a, b, { ...c }, d, e], start: 0, end: 2, same: true },
    { what: 'an entry before the range replaced', after: [{ ...a }, b, c, d, e], start: 2, end: 5, same: true },
    { what: 'an entry inside the range replaced', after: [a, b, { ...c }, d, e], start: 2, end: 4, same: false },
    { what: 'the last entry of the range replaced', after: [a, b, c, { ...d }, e], start: 2, end: 4, same: false },
    { what: 'an entry removed before the range', after: [b, c, d, e], start: 2, end: 4, same: false },
    { what: 'an entry added before the range', after: [e, a, b, c, d], start: 2, end: 4, same: false },
    { what: 'an entry added after the range', after: [a, b, c, d, e, { id: 'f' }], start: 0, end: 5, same: true },
    { what: 'an empty range', after: [], start: 0, end: 0, same: true },
  ])('$what: same = $same', ({ after, start, end, same }) => {
    expect(sameEntries(list, after, start, end)).toBe(same)
  })
})
