/** How long a deferred write waits, in milliseconds. */
export interface DeferredWriteTiming {
  /** The write waits at least this long after the latest change. */
  delayMs: number
  /** ...but never longer than this after the first change it has not written. */
  maxWaitMs: number
}

/**
 * The task list: a drop's glide lasts 150 ms and must not freeze under a
 * write of a couple of megabytes, and at most a second of changes is ever
 * unwritten.
 */
export const TASK_LIST_WRITE_TIMING: DeferredWriteTiming = { delayMs: 250, maxWaitMs: 1000 }

/**
 * A hidden or covered window may draw no frames at all; the write then goes
 * out this long after it was due rather than wait for one.
 */
export const FRAME_WAIT_LIMIT_MS = 100

export interface DeferredWrite<T> {
  /** Takes a changed value; the writes of all changes until then become one, of the latest value. */
  schedule: (value: T) => void
  /** Writes the latest value now if a change is waiting; nothing otherwise. */
  flush: () => void
  /** Writes the latest value now whether or not a change is waiting (a retry after a failure). */
  writeNow: () => void
  /** Whether a change is waiting for its write. */
  pending: () => boolean
  /** Drops a waiting write without making it. */
  cancel: () => void
}

/**
 * Writes the latest of a stream of values once: when the latest change is
 * `delayMs` old (or the first unwritten one `maxWaitMs` old, whichever is
 * sooner), and then only after the next frame has been drawn, so the frame
 * that shows a change never waits for its write. `initial` is what
 * `writeNow` writes before any change.
 */
export function createDeferredWrite<T>(
  initial: T,
  write: (value: T) => void,
  timing: DeferredWriteTiming,
  now: () => number = () => performance.now(),
): DeferredWrite<T> {
  let latest = initial
  let dirty = false
  let firstChangeAt = 0
  let stage: 'idle' | 'delay' | 'frame' = 'idle'
  let timer: ReturnType<typeof setTimeout> | null = null
  let limit: ReturnType<typeof setTimeout> | null = null
  let frame: number | null = null

  const stopWaiting = (): void => {
    if (timer !== null) clearTimeout(timer)
    if (limit !== null) clearTimeout(limit)
    if (frame !== null) cancelAnimationFrame(frame)
    timer = limit = frame = null
    stage = 'idle'
  }

  const writeNow = (): void => {
    stopWaiting()
    dirty = false
    write(latest)
  }

  // A frame callback runs before that frame is drawn; a timer set from it
  // runs after.
  const afterNextFrame = (): void => {
    timer = null
    stage = 'frame'
    frame = requestAnimationFrame(() => {
      frame = null
      timer = setTimeout(writeNow, 0)
    })
    limit = setTimeout(writeNow, FRAME_WAIT_LIMIT_MS)
  }

  const schedule = (value: T): void => {
    latest = value
    const at = now()
    if (!dirty) {
      dirty = true
      firstChangeAt = at
    }
    const deadline = firstChangeAt + timing.maxWaitMs
    // Past its deadline a write already on its way is not put off again.
    if (stage === 'frame' && at >= deadline) return
    stopWaiting()
    stage = 'delay'
    timer = setTimeout(afterNextFrame, Math.max(0, Math.min(timing.delayMs, deadline - at)))
  }

  return {
    schedule,
    flush: () => {
      if (dirty) writeNow()
    },
    writeNow,
    pending: () => dirty,
    cancel: () => {
      stopWaiting()
      dirty = false
    },
  }
}
