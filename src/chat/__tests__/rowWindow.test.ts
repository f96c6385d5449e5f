import { describe, expect, it } from 'vitest'
import { rowOffsets, visibleRows } from '../rowWindow'

describe('row window', () => {
  it('offsets are running sums ending in the whole height', () => {
    expect(rowOffsets([])).toEqual([0])
    expect(rowOffsets([10, 20, 30])).toEqual([0, 10, 30, 60])
  })

  // Ten rows of 100 px: row i spans [100 i, 100 i + 100).
  const tenRows = rowOffsets(new Array(10).fill(100))
  it.each([
    { what: 'the top', top: 0, height: 250, overscan: 0, rows: [0, 3] },
    { what: 'a band inside one row', top: 420, height: 50, overscan: 0, rows: [4, 5] },
    { what: 'a band ending on a row boundary', top: 300, height: 200, overscan: 0, rows: [3, 5] },
    { what: 'the end', top: 750, height: 250, overscan: 0, rows: [7, 10] },
    { what: 'overscan on both sides', top: 400, height: 200, overscan: 150, rows: [2, 8] },
    { what: 'overscan clipped at the ends', top: 0, height: 1000, overscan: 500, rows: [0, 10] },
    { what: 'the end from a scroll position past it', top: 5000, height: 200, overscan: 0, rows: [8, 10] },
    { what: 'the top from a negative scroll position', top: -80, height: 150, overscan: 0, rows: [0, 2] },
  ])('draws the rows meeting $what', ({ top, height, overscan, rows: [start, end] }) => {
    const w = visibleRows(tenRows, top, height, overscan)
    expect([w.start, w.end]).toEqual([start, end])
    // The space above and below stands for exactly the rows not drawn.
    expect(w.before).toBe(start * 100)
    expect(w.after).toBe((10 - end) * 100)
  })

  it('rows of different heights and an empty list', () => {
    const offsets = rowOffsets([30, 500, 20, 20, 400])
    expect(visibleRows(offsets, 540, 25, 0)).toEqual({ start: 2, end: 4, before: 530, after: 400 })
    expect(visibleRows(offsets, 100, 10, 0)).toEqual({ start: 1, end: 2, before: 30, after: 440 })
    expect(visibleRows(rowOffsets([]), 0, 500, 100)).toEqual({ start: 0, end: 0, before: 0, after: 0 })
  })
})
