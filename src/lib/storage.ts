/**
 * Local storage access that never throws on reading: a storage that is
 * disabled or unreadable behaves as if the key were absent.
 */
export function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key)
  } catch {
    return null
  }
}

/** Writes a value; throws what the storage throws (full, disabled). */
export function writeStored(key: string, value: string): void {
  window.localStorage.setItem(key, value)
}
