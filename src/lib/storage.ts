import { storageLayer } from './store/activeStore'

/**
 * A stored value through the page's storage layer (the program's store, or
 * local storage in a plain browser). Never throws on reading: a storage that
 * is disabled or unreadable behaves as if the key were absent.
 */
export function readStored(key: string): string | null {
  try {
    return storageLayer().read(key)
  } catch {
    return null
  }
}

/** Writes a value; throws what local storage throws (full, disabled). */
export function writeStored(key: string, value: string): void {
  storageLayer().write(key, value)
}

/**
 * A stored JSON array grown at its end: `items` are the new ones, `all` the
 * whole list now (the store is sent only the new ones). Throws as
 * `writeStored` does.
 */
export function appendStored(key: string, items: readonly unknown[], all: readonly unknown[]): void {
  storageLayer().append(key, items, all)
}

/**
 * Writes a value where a failure must not end the caller (a click handler):
 * logs it and says whether the write went through.
 */
export function writeStoredSafely(key: string, value: string): boolean {
  try {
    writeStored(key, value)
    return true
  } catch (error) {
    console.warn(`Failed to save ${key}:`, error)
    return false
  }
}
