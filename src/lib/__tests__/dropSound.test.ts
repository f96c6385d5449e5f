import { afterEach, describe, expect, it } from 'vitest'
import { playDropSound, playReminderSound, setAudioContextFactory } from '../sounds'

/** Records the tone each oscillator plays, in the order the calls arrive. */
function fakeContext(calls: string[]) {
  return {
    currentTime: 2,
    state: 'running',
    destination: {},
    createOscillator: () => {
      const osc = {
        type: '',
        frequency: { setValueAtTime: (hz: number, t: number) => calls.push(`freq ${hz} @${t}`) },
        connect: () => {},
        start: (t: number) => calls.push(`start ${osc.type} @${t}`),
        stop: (t: number) => calls.push(`stop @${t}`),
      }
      return osc
    },
    createGain: () => ({
      connect: () => {},
      gain: {
        setValueAtTime: (v: number, t: number) => calls.push(`gain ${v} @${t}`),
        exponentialRampToValueAtTime: (v: number, t: number) => calls.push(`ramp ${v} @${t}`),
      },
    }),
  }
}

describe('playDropSound', () => {
  afterEach(() => setAudioContextFactory(null))

  it('plays one 800 Hz sine for 0.1 s, ramped from 0.1 to 0.01, on the context the chime shares', () => {
    const calls: string[] = []
    let made = 0
    setAudioContextFactory(() => {
      made++
      return fakeContext(calls) as unknown as AudioContext
    })
    playDropSound()
    expect(calls).toEqual(['freq 800 @2', 'gain 0.1 @2', 'ramp 0.01 @2.1', 'start sine @2', 'stop @2.1'])
    playDropSound()
    playReminderSound()
    expect(made).toBe(1)
  })
})
