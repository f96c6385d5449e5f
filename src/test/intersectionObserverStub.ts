import { afterEach, beforeEach, vi } from 'vitest'

/** One observer the code under test created, as the stub records it. */
export interface StubbedObserver {
  callback: IntersectionObserverCallback
  root: Element | null
  target?: Element
}

/**
 * Replaces the browser's IntersectionObserver for the tests of the calling
 * `describe`: jsdom has none, and the tests themselves say when a watched
 * element comes into reach by calling an observer's callback. Returns the
 * live list of the observers that are connected.
 */
export function stubIntersectionObserver(): StubbedObserver[] {
  const observers: StubbedObserver[] = []
  beforeEach(() => {
    observers.length = 0
    vi.stubGlobal(
      'IntersectionObserver',
      class {
        entry: StubbedObserver
        constructor(callback: IntersectionObserverCallback, options?: IntersectionObserverInit) {
          this.entry = { callback, root: (options?.root as Element) ?? null }
          observers.push(this.entry)
        }
        observe(target: Element) {
          this.entry.target = target
        }
        disconnect() {
          observers.splice(observers.indexOf(this.entry), 1)
        }
      },
    )
  })
  afterEach(() => vi.unstubAllGlobals())
  return observers
}
