/**
 * Cards are drawn in blocks of this many. Each block is one
 * `content-visibility: auto` target, so the browser checks a few dozen
 * blocks after every change instead of thousands of cards, and an off-screen
 * block costs no style, layout, paint or hit testing at all.
 */
export const BLOCK_SIZE = 50

/** Half-open index range [start, end) of one block. */
export type BlockRange = readonly [start: number, end: number]

/**
 * The first `count` entries of a list of `length` split into consecutive
 * blocks of at most `size`. Blocks are ranges rather than slices, so a block
 * whose range and list are unchanged gets equal props and is skipped.
 */
export function blockRanges(length: number, count: number, size: number = BLOCK_SIZE): BlockRange[] {
  if (!(size >= 1)) throw new RangeError(`block size must be at least 1, got ${size}`)
  const end = Math.max(0, Math.min(count, length))
  const ranges: BlockRange[] = []
  for (let start = 0; start < end; start += size) ranges.push([start, Math.min(start + size, end)])
  return ranges
}

/**
 * Whether entries [start, end) are the same objects in both lists. A store
 * change gives every list a new array even when one task changed; a block
 * whose own entries are all the same draws the same cards and is skipped.
 */
export function sameEntries<T>(before: readonly T[], after: readonly T[], start: number, end: number): boolean {
  if (before === after) return true
  for (let i = start; i < end; i++) if (before[i] !== after[i]) return false
  return true
}
