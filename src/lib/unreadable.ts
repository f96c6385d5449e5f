import { writeStored } from './storage'

/** Suffix of the key under which an unreadable stored text is kept. */
export const UNREADABLE_SUFFIX = '_unreadable'

/**
 * Thrown by a stored value's reader when it could use only part of the text
 * (entries of the wrong kind were left out): the usable part is taken, and
 * the whole text is kept aside first.
 */
export class PartlyUnreadable<T> extends Error {
  readonly value: T
  constructor(value: T) {
    super('stored value partly unreadable')
    this.value = value
  }
}

type Listener = () => void

let keptKeys: readonly string[] = []
const listeners = new Set<Listener>()
// Unreadable texts that could not be copied aside: their key must not be written over.
const unkept = new Map<string, string>()

/**
 * Copies a stored text that could not be read to "<key>_unreadable" (a newer
 * copy replaces an older one), before the start-up rule writes the default
 * over it. Returns whether the copy was written.
 */
export function keepUnreadable(key: string, raw: string): boolean {
  try {
    writeStored(key + UNREADABLE_SUFFIX, raw)
  } catch (error) {
    console.warn(`Failed to keep the unreadable value of ${key}:`, error)
    unkept.set(key, raw)
    return false
  }
  unkept.delete(key)
  if (!keptKeys.includes(key)) {
    keptKeys = [...keptKeys, key]
    for (const listener of listeners) listener()
  }
  return true
}

/**
 * Whether `key` may be written: true unless its unreadable text could not be
 * copied aside, in which case the copy is tried again first. A damaged text is
 * never replaced before its copy is kept.
 */
export function mayOverwrite(key: string): boolean {
  const raw = unkept.get(key)
  return raw === undefined || keepUnreadable(key, raw)
}

/** The keys whose unreadable text was kept aside since the page started. */
export function keptUnreadableKeys(): readonly string[] {
  return keptKeys
}

export function subscribeUnreadable(listener: Listener): () => void {
  listeners.add(listener)
  return () => listeners.delete(listener)
}

/** Forgets what was kept (a test starting a fresh page). */
export function resetUnreadableRecord(): void {
  keptKeys = []
  unkept.clear()
}
