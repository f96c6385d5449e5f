import { act, renderHook } from '@testing-library/react'
import { useState } from 'react'
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest'
import { usePersistedState } from '../../hooks/usePersistedState'
import { networkModePref } from '../../lib/preferences'
import { HISTORY_KEY, MAX_RECEIVED_TEXT } from '../chatHistory'
import { useChat } from '../useChat'
import { useChatConnection } from '../useChatConnection'
import { installBridge } from './bridgeRecorder'
import { startChatd, type RunningChatd } from './chatd'
import { LONG, quietConsole, runWithChatd, waitFor } from './serverTestKit'

function renderChat(name = 'Хост') {
  return renderHook(() => {
    const userName = useState(name)
    return useChat({ userName, networkMode: usePersistedState(networkModePref) })
  })
}

describe.runIf(runWithChatd)('the network controller with vortak7-chatd', () => {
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

  it('starts offline and calls nothing but the status poll', async () => {
    quietConsole()
    const bridge = installBridge()
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] })
    const chat = renderChat()
    await act(() => vi.advanceTimersByTimeAsync(4_000))
    expect(bridge.calls.map((c) => c.cmd)).toEqual(['get_server_status', 'get_server_status'])
    expect(chat.result.current.networkProps.networkStatus).toEqual({
      mode: 'offline',
      serverPort: 8765,
      serverIP: '192.168.1.100',
      isConnected: false,
      connectedClients: 0,
    })
    chat.unmount()
  })

  it('restores server mode: the server starts, the host joins it over loopback, leaving stops both', async () => {
    quietConsole()
    localStorage.setItem('vortak7_network_mode', 'server')
    localStorage.setItem('vortak7_server_port', String(server.port))
    const bridge = installBridge({ isRunning: true, port: server.port, users: ['Хост'] })
    const chat = renderChat()

    // The socket opens before the server's greeting brings the roster.
    await waitFor(() => expect(chat.result.current.connection.users).toEqual(['Хост']), LONG)
    expect(chat.result.current.connection.isConnected).toBe(true)
    expect(bridge.named('start_server')).toEqual([{ cmd: 'start_server', args: { port: server.port } }])
    expect(bridge.named('connect_client')[0].args).toEqual({ ip: '127.0.0.1', port: server.port, name: 'Хост' })
    // The host's own connection is not counted as a client.
    expect(chat.result.current.networkProps.networkStatus).toMatchObject({ mode: 'server', isConnected: true, connectedClients: 0 })

    act(() => chat.result.current.networkProps.onNetworkModeChange('offline'))
    await waitFor(() => expect(bridge.named('stop_server')).toHaveLength(1), LONG)
    await waitFor(() => expect(chat.result.current.connection.isConnected).toBe(false), LONG)
    expect(bridge.named('disconnect_client')).toHaveLength(1)
    expect(localStorage.getItem('vortak7_network_mode')).toBe('offline')
    chat.unmount()
  }, 30_000)

  it('a new port in server mode restarts the server on it', async () => {
    quietConsole()
    localStorage.setItem('vortak7_network_mode', 'server')
    const bridge = installBridge({ isRunning: false, port: 8765, users: [] })
    const chat = renderChat()
    await waitFor(() => expect(bridge.named('start_server')).toHaveLength(1), LONG)
    act(() => chat.result.current.networkProps.onServerPortChange(9000))
    await waitFor(() => expect(bridge.named('start_server')).toHaveLength(2), LONG)
    const order = bridge.calls.map((c) => c.cmd).filter((c) => c === 'start_server' || c === 'stop_server')
    expect(order).toEqual(['start_server', 'stop_server', 'start_server'])
    expect(bridge.named('start_server')[1].args).toEqual({ port: 9000 })
    expect(chat.result.current.connection.error).toBeNull()
    chat.unmount()
  }, 30_000)

  it('client mode connects with "Аноним" for an empty name; received lines reach the history with no view open', async () => {
    quietConsole()
    localStorage.setItem('vortak7_server_ip', '127.0.0.1')
    localStorage.setItem('vortak7_server_port', String(server.port))
    const bridge = installBridge()
    const chat = renderChat('')
    act(() => chat.result.current.networkProps.onNetworkModeChange('client'))
    await act(() => chat.result.current.networkProps.onConnect())
    await waitFor(() => expect(chat.result.current.networkProps.networkStatus.isConnected).toBe(true), LONG)
    expect(bridge.named('connect_client')[0].args).toMatchObject({ ip: '127.0.0.1', name: 'Аноним' })

    const peer = renderHook(() => useChatConnection())
    await act(() => peer.result.current.connect('127.0.0.1', server.port, 'Пир'))
    await waitFor(() => expect(peer.result.current.isConnected).toBe(true), LONG)
    const long = 'я'.repeat(MAX_RECEIVED_TEXT + 500)
    await act(() => peer.result.current.sendMessage('короткое'))
    await act(() => peer.result.current.sendMessage(long))

    const history = chat.result.current.chatViewProps.history
    await waitFor(() => expect(history.getSnapshot().messages).toHaveLength(2), LONG)
    const [first, second] = history.getSnapshot().messages
    expect(first).toMatchObject({ author: 'Пир', text: 'короткое', type: 'message' })
    expect(second.text).toHaveLength(MAX_RECEIVED_TEXT)
    expect(second.text.endsWith('…')).toBe(true)
    history.flush()
    expect(JSON.parse(localStorage.getItem(HISTORY_KEY) ?? '[]')).toHaveLength(2)

    await act(() => peer.result.current.disconnect())
    peer.unmount()
    chat.unmount()
  }, 30_000)

  it('offline cancels a pending reconnect', async () => {
    quietConsole()
    const lost = await startChatd(window.location.origin)
    localStorage.setItem('vortak7_server_ip', '127.0.0.1')
    localStorage.setItem('vortak7_server_port', String(lost.port))
    localStorage.setItem('vortak7_network_mode', 'client')
    const bridge = installBridge()
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] })
    const chat = renderChat()
    await act(() => chat.result.current.networkProps.onConnect())
    await waitFor(() => expect(chat.result.current.connection.isConnected).toBe(true), LONG)
    await lost.stop()
    await waitFor(() => expect(chat.result.current.connection.isConnected).toBe(false), LONG)

    act(() => chat.result.current.networkProps.onNetworkModeChange('offline'))
    await waitFor(() => expect(bridge.named('disconnect_client')).toHaveLength(1), LONG)
    await act(() => vi.advanceTimersByTimeAsync(30_000))
    expect(bridge.named('connect_client')).toHaveLength(1)
    chat.unmount()
  }, 30_000)
})
