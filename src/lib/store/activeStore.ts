import { createLocalLayer } from './localLayer'
import type { StorageLayer } from './storageLayer'

let active: StorageLayer | null = null

/** The storage layer of this page: the store installed at start, else local storage. */
export function storageLayer(): StorageLayer {
  active ??= createLocalLayer()
  return active
}

/** Makes `layer` the page's storage for the rest of its life (before the first render). */
export function installStorageLayer(layer: StorageLayer): void {
  active = layer
}

/** Back to local storage (a test starting a fresh page). */
export function resetStorageLayer(): void {
  active = null
}
