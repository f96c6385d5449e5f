/** Which rows of a long list to draw for a scroll position, from the rows' heights. */

export interface RowWindow {
  /** First row drawn. */
  start: number
  /** One past the last row drawn. */
  end: number
  /** Height of the rows above the drawn ones. */
  before: number
  /** Height of the rows below the drawn ones. */
  after: number
}

/** Top of each row and, last, the height of them all. */
export function rowOffsets(heights: readonly number[]): number[] {
  const offsets = new Array<number>(heights.length + 1)
  offsets[0] = 0
  for (let i = 0; i < heights.length; i++) offsets[i + 1] = offsets[i] + heights[i]
  return offsets
}

// The first index whose offset is above `y`; offsets.length - 1 when none is.
function firstAbove(offsets: readonly number[], y: number): number {
  let lo = 0
  let hi = offsets.length - 1
  while (lo < hi) {
    const mid = (lo + hi) >> 1
    if (offsets[mid] > y) hi = mid
    else lo = mid + 1
  }
  return lo
}

/**
 * The rows that meet the band from `top` to `top + height`, widened by
 * `overscan` on both sides so a short scroll needs no new rows at once.
 */
export function visibleRows(offsets: readonly number[], top: number, height: number, overscan: number): RowWindow {
  const count = offsets.length - 1
  const total = offsets[count]
  // Past the end (the rows shrank under the scroll position) the browser shows the last rows.
  const shown = Math.max(0, Math.min(top, total - height))
  const from = Math.max(0, shown - overscan)
  const to = Math.min(total, shown + height + overscan)
  // A row is drawn when its bottom is below `from` and its top above `to`.
  const start = Math.min(count, Math.max(0, firstAbove(offsets, from) - 1))
  const end = Math.max(start, Math.min(count, firstAbove(offsets, to - 1e-9)))
  return { start, end, before: offsets[start], after: total - offsets[end] }
}
