import { getNativeBridge } from './nativeBridge'

/**
 * The event the program's window hands the page before it closes. Its
 * listeners run to the end before the close goes on; the page's own
 * beforeunload is given only a moment, too short for a large write.
 */
export const WINDOW_CLOSING_EVENT = 'window-closing'

type Listen = (name: string, handler: () => void) => () => void

function nativeListen(): Listen | undefined {
  const events = getNativeBridge()?.event as { listen?: unknown } | undefined
  return typeof events?.listen === 'function' ? (events.listen as Listen) : undefined
}

/**
 * Calls `flush` whenever the page may be about to go: hidden, left, or its
 * window closing. Returns what stops it.
 */
export function onPageLeaving(flush: () => void): () => void {
  const flushWhenHidden = (): void => {
    if (document.visibilityState === 'hidden') flush()
  }
  window.addEventListener('pagehide', flush)
  window.addEventListener('beforeunload', flush)
  document.addEventListener('visibilitychange', flushWhenHidden)
  let unlisten: (() => void) | undefined
  try {
    unlisten = nativeListen()?.(WINDOW_CLOSING_EVENT, flush)
  } catch (error) {
    console.warn('Failed to hear the window closing:', error)
  }
  return () => {
    window.removeEventListener('pagehide', flush)
    window.removeEventListener('beforeunload', flush)
    document.removeEventListener('visibilitychange', flushWhenHidden)
    unlisten?.()
  }
}
