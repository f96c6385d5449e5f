import { useCallback, useEffect, useEffectEvent, useState } from 'react'

/**
 * The first batch: a little more than a column or a quadrant shows in the
 * window. A search keystroke or a filter change draws this many per list
 * before its first frame; the rest follow once that frame is out, as the
 * observer reports the end in reach.
 */
export const FIRST_REVEALED = 16
/**
 * Each further batch: small, so what is drawn stays close to what is in
 * reach, and a batch drawn just before a keystroke delays it little.
 */
export const NEXT_REVEALED = 24

export interface RevealedCount {
  /** How many entries to draw now. */
  shown: number
  /**
   * Counts the restarts (a new search or filter; a change of the list alone
   * keeps what is drawn). Used as the key of the list's container, a restart
   * replaces the whole drawn list at once, which costs far less than removing
   * the cards one by one.
   */
  generation: number
  /** Attach to an element placed after the drawn entries. */
  sentinelRef: (element: HTMLElement | null) => void
}

/**
 * How many entries of a long list to draw: a first batch, then a further
 * batch whenever the end of the drawn part comes within `marginPx` of what
 * the user can see (`scroller`, or the window when it is not given). A list
 * of thousands then costs what is near the viewport, on the first draw and on
 * every search keystroke, which draws the list afresh.
 *
 * Without IntersectionObserver every batch is drawn, one per macrotask.
 */
export function useRevealedCount(
  total: number,
  restartKey: unknown,
  { scroller, marginPx = 800 }: { scroller?: (sentinel: HTMLElement) => Element | null; marginPx?: number } = {},
): RevealedCount {
  const [limit, setLimit] = useState(FIRST_REVEALED)
  const [generation, setGeneration] = useState(0)
  const [key, setKey] = useState(() => restartKey)
  let current = limit
  if (key !== restartKey) {
    setKey(() => restartKey)
    setLimit(FIRST_REVEALED)
    setGeneration((g) => g + 1)
    current = FIRST_REVEALED
  }
  const [sentinel, setSentinel] = useState<HTMLElement | null>(null)
  const sentinelRef = useCallback((element: HTMLElement | null) => setSentinel(element), [])
  // Read when an observer is made, not a reason to make a new one.
  const rootOf = useEffectEvent((element: HTMLElement) => scroller?.(element) ?? null)

  useEffect(() => {
    if (limit >= total) return
    if (typeof IntersectionObserver === 'undefined') {
      const id = setTimeout(() => setLimit((l) => l + NEXT_REVEALED), 0)
      return () => clearTimeout(id)
    }
    if (!sentinel) return
    // Observed afresh after every batch: a sentinel still in reach after one
    // batch reports again at once and asks for the next.
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) setLimit((l) => Math.max(l, Math.min(total, l + NEXT_REVEALED)))
      },
      { root: rootOf(sentinel), rootMargin: `${marginPx}px` },
    )
    observer.observe(sentinel)
    return () => observer.disconnect()
  }, [limit, total, sentinel, marginPx])

  return { shown: Math.min(current, total), generation, sentinelRef }
}
