/**
 * Cards are drawn in blocks of this many. Each block is one
 * `content-visibility: auto` target, so the browser checks a few dozen
 * blocks after every change instead of thousands of cards, and an off-screen
 * block costs no style, layout, paint or hit testing at all.
 */
export const BLOCK_SIZE = 50

/** Splits the first `count` entries of a list into consecutive blocks of at most `size`. */
export function splitIntoBlocks<T>(list: readonly T[], count: number, size: number = BLOCK_SIZE): T[][] {
  if (!(size >= 1)) throw new RangeError(`block size must be at least 1, got ${size}`)
  const end = Math.max(0, Math.min(count, list.length))
  const blocks: T[][] = []
  for (let start = 0; start < end; start += size) blocks.push(list.slice(start, Math.min(start + size, end)))
  return blocks
}

/** Whether two lists hold the same entries in the same order. */
export function sameEntries<T>(a: readonly T[], b: readonly T[]): boolean {
  return a.length === b.length && a.every((entry, i) => entry === b[i])
}
