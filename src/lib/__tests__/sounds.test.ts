import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { audioContext, playReminderSound, setAudioContextFactory } from '../sounds'

type Event = [string, ...unknown[]]

/** A stand-in audio context that writes down every scheduling call with the node that made it. */
class RecordingContext {
  currentTime = 0
  state: AudioContextState = 'running'
  destination = { name: 'destination' }
  events: Event[] = []
  createOscillator() {
    const n = this.events.filter((e) => e[0] === 'oscillator').length
    const name = `osc${n}`
    this.events.push(['oscillator', name])
    const rec = (...e: unknown[]) => this.events.push([e[0] as string, name, ...e.slice(1)])
    const node = {
      type: 'square',
      frequency: { setValueAtTime: (v: number, t: number) => rec('frequency', v, t), value: 0 },
      connect: (to: { name: string }) => rec('connect', to.name),
      start: (t: number) => rec('start', node.type, t),
      stop: (t: number) => rec('stop', t),
    }
    return node
  }
  createGain() {
    const n = this.events.filter((e) => e[0] === 'gain').length
    const name = `gain${n}`
    this.events.push(['gain', name])
    const rec = (...e: unknown[]) => this.events.push([e[0] as string, name, ...e.slice(1)])
    return {
      name,
      gain: {
        setValueAtTime: (v: number, t: number) => rec('set', v, t),
        exponentialRampToValueAtTime: (v: number, t: number) => rec('ramp', v, t),
      },
      connect: (to: { name: string }) => rec('connect', to.name),
    }
  }
  resume() {
    return Promise.resolve()
  }
}

describe('reminder chime', () => {
  let created: RecordingContext[]
  beforeEach(() => {
    vi.useFakeTimers()
    created = []
    setAudioContextFactory(() => {
      const ctx = new RecordingContext()
      created.push(ctx)
      return ctx as unknown as AudioContext
    })
  })
  afterEach(() => {
    vi.useRealTimers()
    setAudioContextFactory(null)
  })

  it('plays 1200 Hz now and 1600 Hz 200 ms later, each ramped to 0.01 over 0.3 s', () => {
    playReminderSound()
    const ctx = created[0]
    ctx.currentTime = 5
    // Nothing of the second tone before its 200 ms have passed.
    vi.advanceTimersByTime(199)
    expect(ctx.events.filter((e) => e[0] === 'oscillator')).toHaveLength(1)
    vi.advanceTimersByTime(1)
    const oscOf = (name: string) => ctx.events.filter((e) => e[1] === name).map((e) => e.slice(0, 1).concat(e.slice(2)))
    expect(oscOf('osc0')).toEqual([
      ['oscillator'],
      ['connect', 'gain0'],
      ['frequency', 1200, 0],
      ['start', 'sine', 0],
      ['stop', 0.3],
    ])
    expect(oscOf('gain0')).toEqual([['gain'], ['connect', 'destination'], ['set', 0.15, 0], ['ramp', 0.01, 0.3]])
    // The second tone is timed from the context's clock when it starts.
    expect(oscOf('osc1')).toEqual([
      ['oscillator'],
      ['connect', 'gain1'],
      ['frequency', 1600, 5],
      ['start', 'sine', 5],
      ['stop', 5.3],
    ])
    expect(oscOf('gain1')).toEqual([['gain'], ['connect', 'destination'], ['set', 0.15, 5], ['ramp', 0.01, 5.3]])
  })

  it('reuses one audio context for every sound', () => {
    playReminderSound()
    vi.runAllTimers()
    playReminderSound()
    vi.runAllTimers()
    expect(created).toHaveLength(1)
    expect(created[0].events.filter((e) => e[0] === 'oscillator')).toHaveLength(4)
    expect(audioContext()).toBe(created[0])
  })

  it('warns and stays silent when audio is missing', () => {
    setAudioContextFactory(() => {
      throw new Error('no audio')
    })
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined)
    expect(() => {
      playReminderSound()
      vi.runAllTimers()
    }).not.toThrow()
    expect(warn).toHaveBeenCalledWith('Audio not supported:', expect.any(Error))
    warn.mockRestore()
  })
})
