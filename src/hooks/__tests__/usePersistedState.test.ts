import { act, renderHook } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import {
  columnsPref,
  networkModePref,
  tagsPref,
  themePref,
  usernamePref,
  type StoredPreference,
} from '../../lib/preferences'
import { usePersistedState } from '../usePersistedState'

afterEach(() => vi.restoreAllMocks())

// Each preference with: what a stored text reads as, and what is written back
// on the first render.
const cases: {
  preference: StoredPreference<unknown>
  absent: { value: unknown; written: string }
  stored: { raw: string; value: unknown; written: string }[]
  change: unknown
  warning: string
  withError: boolean
}[] = [
  {
    preference: tagsPref as StoredPreference<unknown>,
    absent: { value: [], written: '[]' },
    stored: [
      { raw: '["ops","qa"]', value: ['ops', 'qa'], written: '["ops","qa"]' },
      { raw: '["ops",', value: [], written: '[]' },
      { raw: '{"a":1}', value: [], written: '[]' },
    ],
    change: ['x'],
    warning: 'Failed to save tags:',
    withError: true,
  },
  {
    preference: columnsPref as StoredPreference<unknown>,
    absent: { value: [], written: '[]' },
    stored: [
      { raw: '["testing"]', value: ['testing'], written: '["testing"]' },
      { raw: 'not json', value: [], written: '[]' },
    ],
    change: ['qa'],
    warning: 'Failed to save columns:',
    withError: true,
  },
  {
    preference: themePref as StoredPreference<unknown>,
    absent: { value: true, written: 'dark' },
    stored: [
      { raw: 'light', value: false, written: 'light' },
      { raw: 'Light', value: true, written: 'dark' },
      { raw: '"light"', value: true, written: 'dark' },
    ],
    change: false,
    warning: 'Failed to save theme:',
    withError: true,
  },
  {
    preference: usernamePref as StoredPreference<unknown>,
    absent: { value: '', written: '' },
    stored: [{ raw: 'Кардэлон', value: 'Кардэлон', written: 'Кардэлон' }],
    change: 'Ann',
    warning: 'Failed to save username',
    withError: false,
  },
  {
    preference: networkModePref as StoredPreference<unknown>,
    absent: { value: 'offline', written: 'offline' },
    stored: [
      { raw: 'client', value: 'client', written: 'client' },
      { raw: 'bogus', value: 'offline', written: 'offline' },
    ],
    change: 'client',
    warning: 'Failed to save network mode:',
    withError: true,
  },
]

describe.each(cases)('preference $preference.key', ({ preference, absent, stored, change, warning, withError }) => {
  it('starts with the default on empty storage and writes it after the first render', () => {
    const { result } = renderHook(() => usePersistedState(preference))
    expect(result.current[0]).toEqual(absent.value)
    expect(window.localStorage.getItem(preference.key)).toBe(absent.written)
  })

  it.each(stored)('reads $raw as $value and writes back $written', ({ raw, value, written }) => {
    window.localStorage.setItem(preference.key, raw)
    const { result } = renderHook(() => usePersistedState(preference))
    expect(result.current[0]).toEqual(value)
    expect(window.localStorage.getItem(preference.key)).toBe(written)
  })

  it('logs the exact warning when a write fails and keeps the new value in memory', () => {
    const report = vi.fn()
    const { result } = renderHook(() => usePersistedState(preference, report))
    expect(report).toHaveBeenLastCalledWith(preference.key, true)
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const quota = new DOMException('full', 'QuotaExceededError')
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw quota
    })
    act(() => result.current[1](change))
    expect(result.current[0]).toEqual(change)
    expect(warn).toHaveBeenCalledTimes(1)
    expect(warn.mock.calls[0]).toEqual(withError ? [warning, quota] : [warning])
    expect(report).toHaveBeenLastCalledWith(preference.key, false, expect.any(Function))
  })
})

describe('theme attribute', () => {
  it('follows the stored theme right after the first render, and every switch', () => {
    window.localStorage.setItem('vortak7_theme', 'light')
    const { result } = renderHook(() => usePersistedState(themePref))
    expect(document.documentElement.getAttribute('data-theme')).toBe('light')
    act(() => result.current[1](true))
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark')
    expect(window.localStorage.getItem('vortak7_theme')).toBe('dark')
  })

  it('is left as it was when the theme write fails', () => {
    const { result } = renderHook(() => usePersistedState(themePref))
    vi.spyOn(console, 'warn').mockImplementation(() => {})
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('disabled')
    })
    act(() => result.current[1](false))
    expect(result.current[0]).toBe(false)
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark')
  })
})
