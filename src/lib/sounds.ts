/**
 * The program's sound effects, synthesised with Web Audio. Every sound goes
 * through one audio context created on first use: a webview limits how many
 * contexts a page may hold, and opening one per chime would run into that.
 */

type AudioContextFactory = () => AudioContext

export interface Tone {
  frequency: number
  startGain: number
  /** Seconds until the gain has ramped down to its end level and the tone stops. */
  length: number
}

const END_GAIN = 0.01

let context: AudioContext | null = null
let createContext: AudioContextFactory = () => {
  const Ctor =
    window.AudioContext ?? (window as unknown as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext
  if (!Ctor) throw new Error('Web Audio is not available')
  return new Ctor()
}

/** The shared audio context, created the first time a sound needs it. */
export function audioContext(): AudioContext {
  if (context === null || context.state === 'closed') context = createContext()
  // A context created before the user touched the page starts suspended.
  if (context.state === 'suspended') void context.resume().catch(() => undefined)
  return context
}

/** Replaces how the shared context is made (tests pass a recording fake). */
export function setAudioContextFactory(factory: AudioContextFactory | null): void {
  context = null
  if (factory) createContext = factory
}

/** Plays one sine tone now: gain from its start level ramped exponentially to 0.01. */
export function playTone(tone: Tone): void {
  try {
    const ctx = audioContext()
    const oscillator = ctx.createOscillator()
    const gain = ctx.createGain()
    oscillator.connect(gain)
    gain.connect(ctx.destination)
    oscillator.type = 'sine'
    const now = ctx.currentTime
    oscillator.frequency.setValueAtTime(tone.frequency, now)
    gain.gain.setValueAtTime(tone.startGain, now)
    gain.gain.exponentialRampToValueAtTime(END_GAIN, now + tone.length)
    oscillator.start(now)
    oscillator.stop(now + tone.length)
  } catch (error) {
    console.warn('Audio not supported:', error)
  }
}

export const CHIME_FIRST: Tone = { frequency: 1200, startGain: 0.15, length: 0.3 }
export const CHIME_SECOND: Tone = { frequency: 1600, startGain: 0.15, length: 0.3 }
export const CHIME_GAP_MS = 200

/** The reminder chime: two tones, the second started 200 ms after the first. */
export function playReminderSound(): void {
  playTone(CHIME_FIRST)
  window.setTimeout(() => playTone(CHIME_SECOND), CHIME_GAP_MS)
}

export const DROP_CLICK: Tone = { frequency: 800, startGain: 0.1, length: 0.1 }

/** The short click that confirms a card dropped on a quadrant or a column. */
export function playDropSound(): void {
  playTone(DROP_CLICK)
}
