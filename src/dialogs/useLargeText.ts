import { useCallback, useEffect, useRef, useState, type RefObject } from 'react'

/**
 * Texts longer than this are held back from the area until the user asks for
 * them. The webview takes about two seconds per million characters to lay a
 * text area out (the export of 5,000 tasks, 1.9 million, froze the window for
 * 4–5 s); this many take a fraction of a second.
 */
export const SHOWN_AT_ONCE_CHARS = 200_000

/**
 * Once the frame now being prepared has been painted and the tasks queued
 * behind it have run: at the start of the frame after it.
 */
function afterNextPaint(run: () => void): () => void {
  let frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(run)
  })
  return () => cancelAnimationFrame(frame)
}

export interface LargeText {
  /** For the text area's `ref`. */
  area: RefObject<HTMLTextAreaElement | null>
  /** Puts a text into the area after the next paint; a function is called only then. */
  put: (text: string | (() => string)) => void
  /** What the area holds, or the text on its way into it or held back from it. */
  read: () => string
  /** The user changed the area: that edit is what it holds, a text on its way is dropped. */
  edited: () => void
  /**
   * The length of a text the area holds but does not show (longer than
   * SHOWN_AT_ONCE_CHARS), or null when it shows what it holds.
   */
  heldBack: number | null
  /** Shows a held-back text in the area (for the area's focus: the user wants to see or edit it). */
  reveal: () => void
}

/**
 * A text area that may hold megabytes (the whole export of thousands of
 * tasks). The browser takes seconds to lay out such a text, and a controlled
 * value would hand it to React on every render; so the area is left to
 * itself and the text is written into it after the dialog has been painted.
 * A text too long to lay out without freezing the window is held back: the
 * area reads as holding it, and shows it only when the user goes into it.
 */
export function useLargeText(initial: () => string): LargeText {
  const area = useRef<HTMLTextAreaElement>(null)
  const pending = useRef<string | (() => string) | null>(initial)
  const cancel = useRef<(() => void) | null>(null)
  const [heldBack, setHeldBack] = useState<number | null>(null)

  const fill = useCallback(() => {
    cancel.current = null
    const next = pending.current
    if (next === null || !area.current) return
    const text = typeof next === 'function' ? next() : next
    if (text.length > SHOWN_AT_ONCE_CHARS) {
      // Kept as a string, so reading it later does not build it again.
      pending.current = text
      area.current.value = ''
      setHeldBack(text.length)
    } else {
      pending.current = null
      area.current.value = text
      setHeldBack(null)
    }
  }, [])

  const put = useCallback(
    (text: string | (() => string)) => {
      pending.current = text
      cancel.current ??= afterNextPaint(fill)
    },
    [fill],
  )

  useEffect(() => {
    cancel.current = afterNextPaint(fill)
    return () => {
      cancel.current?.()
      cancel.current = null
    }
  }, [fill])

  const read = useCallback(() => {
    const text = pending.current
    if (text === null) return area.current?.value ?? ''
    return typeof text === 'function' ? text() : text
  }, [])

  const edited = useCallback(() => {
    pending.current = null
    setHeldBack(null)
  }, [])

  const reveal = useCallback(() => {
    const text = pending.current
    // Only a text already held back: one still on its way arrives by itself.
    if (typeof text !== 'string' || cancel.current !== null || !area.current) return
    pending.current = null
    area.current.value = text
    setHeldBack(null)
  }, [])

  return { area, put, read, edited, heldBack, reveal }
}
