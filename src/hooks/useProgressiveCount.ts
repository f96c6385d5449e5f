import { useEffect, useState } from 'react'

export const FIRST_BATCH = 40
export const NEXT_BATCH = 80

/**
 * How many entries of a long list to draw now. The first batch is drawn at
 * once and each following batch one macrotask later, so a list of thousands
 * of cards never blocks a frame for long: not the first paint, not the boot
 * animation, not the frame after a search keystroke.
 *
 * The count starts over whenever `restartKey` changes (a new search or
 * filter, which may bring a quite different set of cards); a change of the
 * list alone (a task edited, added or removed) keeps what is drawn.
 */
export interface ProgressiveCount {
  /** How many entries to draw now. */
  shown: number
  /**
   * Counts the restarts. Used as the key of the list's container, a restart
   * replaces the whole drawn list at once, which costs far less than removing
   * thousands of cards one by one.
   */
  generation: number
}

export function useProgressiveCount(total: number, restartKey?: unknown): ProgressiveCount {
  const [limit, setLimit] = useState(FIRST_BATCH)
  const [generation, setGeneration] = useState(0)
  // Wrapped, since the key may itself be a function.
  const [key, setKey] = useState(() => restartKey)
  let current = limit
  if (key !== restartKey) {
    // Adjusting state during render: React re-runs this render at once with
    // the new values, before anything is committed.
    setKey(() => restartKey)
    setLimit(FIRST_BATCH)
    setGeneration((g) => g + 1)
    current = FIRST_BATCH
  }
  useEffect(() => {
    if (limit >= total) return
    const id = setTimeout(() => setLimit((l) => l + NEXT_BATCH), 0)
    return () => clearTimeout(id)
  }, [limit, total])
  return { shown: Math.min(current, total), generation }
}
