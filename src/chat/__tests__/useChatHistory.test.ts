import { act, renderHook } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { HISTORY_KEY, type ChatMessage } from '../chatHistory'
import { useChatHistory } from '../useChatHistory'

const message: ChatMessage = { id: 'm1', author: 'Ann', text: 'привет', timestamp: '2026-03-01T10:00:00.000Z', type: 'message' }
const storedIds = () => (JSON.parse(window.localStorage.getItem(HISTORY_KEY) ?? '[]') as ChatMessage[]).map((m) => m.id)

beforeEach(() => {
  vi.useFakeTimers()
})
afterEach(() => {
  vi.useRealTimers()
})

describe('the chat history store of a component', () => {
  // A window closed from the program runs beforeunload; a page left in a
  // browser runs pagehide; the component can also simply go.
  it.each([
    ['pagehide', (_unmount: () => void) => window.dispatchEvent(new Event('pagehide'))],
    ['beforeunload', (_unmount: () => void) => window.dispatchEvent(new Event('beforeunload'))],
    ['unmount', (unmount: () => void) => unmount()],
  ])('writes a waiting message at once on %s', (_name, go) => {
    const { result, unmount } = renderHook(() => useChatHistory())
    act(() => result.current.append(message))
    expect(storedIds()).toEqual([])
    act(() => go(unmount))
    expect(storedIds()).toEqual(['m1'])
  })
})
