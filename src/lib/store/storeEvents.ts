import { getNativeBridge } from '../nativeBridge'
import type { StorageLayer } from './storageLayer'

/** The program's event: its store was changed outside this page (the command line, a sync). */
export const STORE_CHANGED_EVENT = 'store_changed'

type Listen = (name: string, handler: () => void) => () => void

/**
 * Reads the store again whenever the program says it was changed elsewhere.
 * Returns what stops listening.
 */
export function followStoreChanges(layer: StorageLayer): () => void {
  const events = getNativeBridge()?.event as { listen?: unknown } | undefined
  if (typeof events?.listen !== 'function') return () => {}
  let reading: Promise<void> = Promise.resolve()
  // One reading at a time, in the order the events came.
  const reload = () => {
    reading = reading.then(layer.reload).catch((error: unknown) => console.error('Failed to read the changed store:', error))
  }
  try {
    return (events.listen as Listen)(STORE_CHANGED_EVENT, reload)
  } catch (error) {
    console.warn('Failed to hear store changes:', error)
    return () => {}
  }
}
