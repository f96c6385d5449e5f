import { useEffect, useState } from 'react'

export const FIRST_BATCH = 40
export const NEXT_BATCH = 80

/**
 * How many entries of a long list to draw now. The first batch is drawn at
 * once and each following batch one macrotask later, so a list of thousands
 * of cards never blocks the first paint or the boot animation. Once grown,
 * the count never shrinks, so later filter changes draw at once.
 */
export function useProgressiveCount(total: number): number {
  const [limit, setLimit] = useState(FIRST_BATCH)
  useEffect(() => {
    if (limit >= total) return
    const id = setTimeout(() => setLimit((l) => l + NEXT_BATCH), 0)
    return () => clearTimeout(id)
  }, [limit, total])
  return Math.min(limit, total)
}
