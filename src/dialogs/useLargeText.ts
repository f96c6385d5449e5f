import { useCallback, useEffect, useRef, type RefObject } from 'react'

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
  /** What the area holds, or the text on its way into it. */
  read: () => string
  /** The user changed the area: that edit is what it holds, a text on its way is dropped. */
  edited: () => void
}

/**
 * A text area that may hold megabytes (the whole export of thousands of
 * tasks). The browser takes seconds to lay out such a text, and a controlled
 * value would hand it to React on every render; so the area is left to
 * itself and the text is written into it after the dialog has been painted.
 */
export function useLargeText(initial: () => string): LargeText {
  const area = useRef<HTMLTextAreaElement>(null)
  const pending = useRef<string | (() => string) | null>(initial)
  const cancel = useRef<(() => void) | null>(null)

  const fill = useCallback(() => {
    cancel.current = null
    const text = pending.current
    if (text === null || !area.current) return
    pending.current = null
    area.current.value = typeof text === 'function' ? text() : text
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
  }, [])

  return { area, put, read, edited }
}
