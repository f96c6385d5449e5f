import { act, renderHook, waitFor } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { usePersistedState } from '../../hooks/usePersistedState'
import { networkModePref } from '../../lib/preferences'
import { useChat } from '../useChat'
import { installBridge } from './bridgeRecorder'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

function renderChat() {
  return renderHook(() => {
    const userName = useState('Хост')
    return useChat({ userName, networkMode: usePersistedState(networkModePref) })
  })
}

describe('a server that does not start', () => {
  it.each([
    // The native side's reason reaches the settings view as it is.
    ['the port is taken', 'Ошибка запуска сервера: порт 8765 уже занят другой программой', 'Ошибка запуска сервера: порт 8765 уже занят другой программой'],
    ['a server already runs', 'Сервер уже запущен', 'Сервер уже запущен'],
    // A rejection that says nothing keeps the fixed text.
    ['an empty reason', '', 'Не удалось запустить сервер'],
  ])('%s: the network status shows %j', async (_label, reason, shown) => {
    vi.spyOn(console, 'log').mockImplementation(() => {})
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const bridge = installBridge()
    bridge.state.startError = reason
    const chat = renderChat()
    act(() => chat.result.current.networkProps.onNetworkModeChange('server'))
    await waitFor(() => expect(chat.result.current.networkProps.networkStatus.errorMessage).toBe(shown))
    expect(chat.result.current.networkProps.networkStatus).toMatchObject({ mode: 'server', isConnected: false })
    expect(bridge.named('connect_client')).toHaveLength(0)
    chat.unmount()
  })
})
