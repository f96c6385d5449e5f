import { useState } from 'react'
import { shallowEqual } from '../lib/shallowEqual'

/**
 * The object handed over at an earlier render while every member is still the
 * same: a hook that builds a fresh props object on each render (with the same
 * contents) then no longer re-renders the memoised part of the page it goes to.
 */
export function useShallowStable<T extends object>(value: T): T {
  const [kept, setKept] = useState(value)
  if (kept === value || shallowEqual(kept, value)) return kept
  setKept(value)
  return value
}
