import { act, renderHook } from '@testing-library/react'
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest'
import { useReceivedMessages } from '../receivedMessages'
import { useChatConnection } from '../useChatConnection'
import type { ChatWire } from '../wire'
import { installBridge } from './bridgeRecorder'
import { startChatd, type RunningChatd } from './chatd'
import { LONG, quietConsole, runWithChatd, waitFor } from './serverTestKit'

// The connection's holder, counting its renders, and a reader of its received messages.
function client(onChatLine?: (line: ChatWire) => void) {
  const renders = { holder: 0 }
  const hook = renderHook(() => {
    renders.holder++
    return useChatConnection({ onChatLine })
  })
  const reader = renderHook(() => useReceivedMessages(hook.result.current.received))
  return Object.assign(hook, { renders, received: () => reader.result.current })
}

describe.runIf(runWithChatd)('useChatConnection against vortak7-chatd', () => {
  let server: RunningChatd

  beforeAll(async () => {
    server = await startChatd(window.location.origin)
  }, 30_000)
  afterAll(async () => {
    await server?.stop()
  })
  afterEach(() => {
    vi.useRealTimers()
    vi.restoreAllMocks()
  })

  it('two clients greet, exchange lines both ways and see the roster change', async () => {
    quietConsole()
    const bridge = installBridge()
    const linesA: ChatWire[] = []
    const linesB: ChatWire[] = []
    const a = client((l) => linesA.push(l))
    const b = client((l) => linesB.push(l))

    await act(() => a.result.current.connect('127.0.0.1', server.port, 'Аня'))
    await waitFor(() => expect(a.result.current.users).toEqual(['Аня']), LONG)
    expect(a.result.current.isConnected).toBe(true)
    expect(bridge.named('connect_client')[0].args).toEqual({ ip: '127.0.0.1', port: server.port, name: 'Аня' })

    await act(() => b.result.current.connect('127.0.0.1', server.port, 'Борис'))
    await waitFor(() => expect([...b.result.current.users].sort()).toEqual(['Аня', 'Борис']), LONG)

    // Both roster messages of the greeting are in and drawn before counting.
    await waitFor(() => expect(b.received().map((m) => (m as { type: string }).type)).toEqual(['user_joined', 'users_list']), LONG)
    await act(async () => {})
    const bRenders = b.renders.holder
    await act(() => a.result.current.sendMessage('привет, Борис'))
    await waitFor(() => expect(linesB.map((l) => [l.author, l.text])).toEqual([['Аня', 'привет, Борис']]), LONG)
    // A received line reaches its readers without re-rendering the connection's holder.
    await waitFor(() => expect(b.received().at(-1)).toMatchObject({ type: 'chat', text: 'привет, Борис' }), LONG)
    expect(b.renders.holder).toBe(bRenders)
    await act(() => b.result.current.sendMessage('и тебе\nдве строки'))
    await waitFor(() => expect(linesA.map((l) => [l.author, l.text])).toEqual([['Борис', 'и тебе\nдве строки']]), LONG)

    // What went out is what the native side was told about, key order included.
    const sent = bridge.named('send_message')[0].args?.msg as string
    expect(Object.keys(JSON.parse(sent))).toEqual(['type', 'author', 'text', 'timestamp'])
    expect(JSON.parse(sent)).toMatchObject({ type: 'chat', author: 'Аня', text: 'привет, Борис' })
    expect(JSON.parse(sent).timestamp).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/)
    // Every received message is kept, of every type.
    expect(a.received().map((m) => (m as { type: string }).type)).toEqual(['user_joined', 'users_list', 'chat'])

    // Борис leaves: Аня's roster follows, her connection stays up.
    b.unmount()
    await waitFor(() => expect(a.result.current.users).toEqual(['Аня']), LONG)
    expect(a.result.current.isConnected).toBe(true)
    await act(() => a.result.current.disconnect())
    a.unmount()
  }, 30_000)

  it('disconnect closes the connection and no reconnect follows', async () => {
    quietConsole()
    const bridge = installBridge()
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] })
    const a = client()
    await act(() => a.result.current.connect('127.0.0.1', server.port, 'Вера'))
    await waitFor(() => expect(a.result.current.isConnected).toBe(true), LONG)

    await act(() => a.result.current.disconnect())
    expect(a.result.current).toMatchObject({ isConnected: false, users: [], error: null })
    expect(bridge.named('disconnect_client')).toHaveLength(1)
    await act(() => vi.advanceTimersByTimeAsync(30_000))
    expect(bridge.named('connect_client')).toHaveLength(1)
    a.unmount()
  }, 30_000)

  it('a newer connect replaces the older socket: the server sees the old name leave', async () => {
    quietConsole()
    installBridge()
    const watcher = client()
    await act(() => watcher.result.current.connect('127.0.0.1', server.port, 'Наблюдатель'))
    await waitFor(() => expect(watcher.result.current.isConnected).toBe(true), LONG)

    const a = client()
    await act(() => a.result.current.connect('127.0.0.1', server.port, 'Старое'))
    await waitFor(() => expect(a.result.current.users).toContain('Старое'), LONG)
    await act(() => a.result.current.connect('127.0.0.1', server.port, 'Новое'))
    await waitFor(() => expect(a.result.current.users).toContain('Новое'), LONG)

    await waitFor(
      () => expect(watcher.received()).toContainEqual(expect.objectContaining({ type: 'user_left', name: 'Старое' })),
      LONG,
    )
    expect(a.result.current.isConnected).toBe(true)
    a.unmount()
    watcher.unmount()
  }, 30_000)

  it('a lost server: error, then a new attempt every 5 s, each announced to the native side', async () => {
    quietConsole()
    const bridge = installBridge()
    const lost = await startChatd(window.location.origin)
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] })
    const a = client()
    await act(() => a.result.current.connect('127.0.0.1', lost.port, 'Гоша'))
    await waitFor(() => expect(a.result.current.isConnected).toBe(true), LONG)

    await lost.stop()
    await waitFor(() => expect(a.result.current.isConnected).toBe(false), LONG)
    expect(a.result.current.users).toEqual([])
    expect(bridge.named('connect_client')).toHaveLength(1)

    await act(() => vi.advanceTimersByTimeAsync(4_999))
    expect(bridge.named('connect_client')).toHaveLength(1)
    await act(() => vi.advanceTimersByTimeAsync(1))
    expect(bridge.named('connect_client')).toHaveLength(2)
    // The attempt finds no server: the error shows and the next attempt is due.
    await waitFor(() => expect(a.result.current.error).toBe('Ошибка подключения к серверу'), LONG)
    await act(() => vi.advanceTimersByTimeAsync(5_000))
    expect(bridge.named('connect_client')).toHaveLength(3)

    await act(() => a.result.current.disconnect())
    await act(() => vi.advanceTimersByTimeAsync(20_000))
    expect(bridge.named('connect_client')).toHaveLength(3)
    a.unmount()
  }, 30_000)
})
