import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { FRAME_WAIT_LIMIT_MS, createDeferredWrite } from '../deferredWrite'

const timing = { delayMs: 250, maxWaitMs: 1000 }

beforeEach(() => {
  vi.useFakeTimers()
})
afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
})

/** A writer whose writes are recorded with the time they happened at. */
function recorded() {
  const writes: { value: string; at: number }[] = []
  const start = performance.now()
  const writer = createDeferredWrite('initial', (value) => writes.push({ value, at: performance.now() - start }), timing)
  return { writer, writes }
}

describe('a deferred write', () => {
  it('goes out once, after the delay and then after the next frame is drawn', () => {
    const { writer, writes } = recorded()
    // How many writes were made when the frame after the delay ran.
    const seenInFrame: number[] = []
    writer.schedule('a')
    vi.advanceTimersByTime(timing.delayMs)
    expect(writes).toEqual([])
    expect(writer.pending()).toBe(true)
    // The frame that follows the delay is drawn before the write.
    requestAnimationFrame(() => seenInFrame.push(writes.length))
    vi.advanceTimersByTime(40)
    expect(writes).toHaveLength(1)
    expect(writes[0].value).toBe('a')
    expect(seenInFrame).toEqual([0])
    expect(writer.pending()).toBe(false)
    vi.advanceTimersByTime(5_000)
    expect(writes).toHaveLength(1)
  })

  it('merges a burst of changes into one write of the last value, due after the last change', () => {
    const { writer, writes } = recorded()
    writer.schedule('a')
    vi.advanceTimersByTime(100)
    writer.schedule('b')
    vi.advanceTimersByTime(100)
    writer.schedule('c')
    vi.advanceTimersByTime(timing.delayMs - 1)
    // The last change came at 200: nothing before 450.
    expect(writes).toEqual([])
    vi.advanceTimersByTime(40)
    expect(writes.map((w) => w.value)).toEqual(['c'])
    expect(writes[0].at).toBeGreaterThanOrEqual(200 + timing.delayMs)
  })

  it('cannot be put off for ever: a steady stream is written at the latest a second after its first change', () => {
    const { writer, writes } = recorded()
    for (let i = 0; i < 35; i++) {
      writer.schedule(`v${i}`)
      vi.advanceTimersByTime(100)
    }
    // Changes every 100 ms for 3.5 s: each write holds the latest value and
    // none waited longer than the limit plus a frame.
    expect(writes.length).toBeGreaterThanOrEqual(3)
    let since = 0
    for (const w of writes) {
      expect(w.at - since).toBeLessThanOrEqual(timing.maxWaitMs + FRAME_WAIT_LIMIT_MS + 100)
      expect(w.value).toBe(`v${Math.floor(w.at / 100)}`)
      since = w.at
    }
    expect(writes[0].at).toBeGreaterThanOrEqual(timing.maxWaitMs)
  })

  it('goes out without a frame when none is drawn (a hidden window)', () => {
    vi.stubGlobal('requestAnimationFrame', () => 1)
    vi.stubGlobal('cancelAnimationFrame', () => undefined)
    const { writer, writes } = recorded()
    writer.schedule('a')
    vi.advanceTimersByTime(timing.delayMs + FRAME_WAIT_LIMIT_MS - 1)
    expect(writes).toEqual([])
    vi.advanceTimersByTime(1)
    expect(writes.map((w) => w.value)).toEqual(['a'])
  })

  it('a change after the deadline does not put off a write already waiting for its frame', () => {
    // No frames drawn (a covered window), and changes every 10 ms.
    vi.stubGlobal('requestAnimationFrame', () => 1)
    vi.stubGlobal('cancelAnimationFrame', () => undefined)
    const { writer, writes } = recorded()
    for (let i = 0; i < 150 && writes.length === 0; i++) {
      writer.schedule(`v${i}`)
      vi.advanceTimersByTime(10)
    }
    expect(writes).toHaveLength(1)
    expect(writes[0].at).toBeLessThanOrEqual(timing.maxWaitMs + FRAME_WAIT_LIMIT_MS)
    expect(writes[0].value).toBe(`v${Math.floor(writes[0].at / 10) - 1}`)
  })

  it.each([
    ['waiting for the delay', 100],
    ['waiting for the frame', timing.delayMs],
  ])('flush while %s writes the latest value at once, and only once', (_stage, wait) => {
    const { writer, writes } = recorded()
    writer.schedule('a')
    writer.schedule('b')
    vi.advanceTimersByTime(wait)
    writer.flush()
    expect(writes.map((w) => w.value)).toEqual(['b'])
    vi.advanceTimersByTime(5_000)
    expect(writes).toHaveLength(1)
  })

  it('flush with nothing waiting writes nothing; writeNow writes the latest value regardless', () => {
    const { writer, writes } = recorded()
    writer.flush()
    expect(writes).toEqual([])
    writer.writeNow()
    expect(writes.map((w) => w.value)).toEqual(['initial'])
    writer.schedule('a')
    vi.advanceTimersByTime(2_000)
    writer.flush()
    writer.writeNow()
    expect(writes.map((w) => w.value)).toEqual(['initial', 'a', 'a'])
  })

  it('cancel drops a waiting write', () => {
    const { writer, writes } = recorded()
    writer.schedule('a')
    writer.cancel()
    expect(writer.pending()).toBe(false)
    vi.advanceTimersByTime(5_000)
    writer.flush()
    expect(writes).toEqual([])
  })
})
