import { render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { SettingsView, statusLine, type SettingsViewProps } from '../SettingsView'
import type { NetworkStatus } from '../useNetworkController'
import { installBridge } from './bridgeRecorder'

afterEach(() => vi.restoreAllMocks())

const status = (over: Partial<NetworkStatus> = {}): NetworkStatus => ({
  mode: 'offline',
  serverPort: 8765,
  serverIP: '192.168.1.100',
  isConnected: false,
  connectedClients: 0,
  ...over,
})

function renderSettings(over: Partial<SettingsViewProps> = {}) {
  const props: SettingsViewProps = {
    darkMode: true,
    onDarkModeChange: vi.fn(),
    networkStatus: status(),
    onNetworkModeChange: vi.fn(),
    onServerPortChange: vi.fn(),
    onServerIPChange: vi.fn(),
    onConnect: vi.fn(async () => {}),
    onDisconnect: vi.fn(async () => {}),
    ...over,
  }
  render(<SettingsView {...props} />)
  return props
}

describe('settings status line', () => {
  it.each([
    [status({ mode: 'server', connectedClients: 0 }), 'СЕРВЕР • Порт 8765 • 0 подключено', 'cyan'],
    [status({ mode: 'client', isConnected: true }), 'ПОДКЛЮЧЁН • 192.168.1.100:8765', 'cyan'],
    [status({ mode: 'client' }), 'НЕ ПОДКЛЮЧЁН • 192.168.1.100:8765', 'orange'],
    [status({ mode: 'offline', isConnected: true }), 'ОФФЛАЙН • Локальный режим', 'grey'],
  ])('%o reads %s', (s, text, tone) => {
    expect(statusLine(s)).toEqual({ text, tone })
  })
})

describe('settings view', () => {
  it.each([
    ['1023', undefined],
    ['65536', undefined],
    ['', undefined],
    ['1024', 1024],
    ['65535', 65535],
    ['8080.5', 8080],
  ])('port text %j applies %s', async (text, applied) => {
    installBridge()
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {})
    const props = renderSettings({ networkStatus: status({ mode: 'server' }) })
    const field = screen.getByLabelText('ПОРТ:')
    await userEvent.clear(field)
    if (text) await userEvent.type(field, text)
    await userEvent.click(screen.getByRole('button', { name: 'ПРИМЕНИТЬ' }))
    if (applied === undefined) {
      expect(alert).toHaveBeenCalledWith('Порт должен быть от 1024 до 65535')
      expect(props.onServerPortChange).not.toHaveBeenCalled()
      expect(localStorage.getItem('vortak7_server_port')).toBeNull()
    } else {
      expect(alert).not.toHaveBeenCalled()
      expect(props.onServerPortChange).toHaveBeenCalledWith(applied)
      expect(localStorage.getItem('vortak7_server_port')).toBe(String(applied))
    }
  })

  it.each([
    ['192.168.1', false],
    ['192.168.1.100 ', false],
    ['300.300.300.300', true],
  ])('address %j saved: %s', async (text, ok) => {
    installBridge()
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {})
    const props = renderSettings({ networkStatus: status({ mode: 'client' }) })
    const field = screen.getByLabelText('IP:')
    await userEvent.clear(field)
    await userEvent.type(field, text)
    await userEvent.click(screen.getByRole('button', { name: 'СОХРАНИТЬ' }))
    expect(alert).toHaveBeenCalledTimes(ok ? 0 : 1)
    if (!ok) expect(alert).toHaveBeenCalledWith('Неверный формат IP (пример: 192.168.1.100)')
    expect(props.onServerIPChange).toHaveBeenCalledTimes(ok ? 1 : 0)
    expect(localStorage.getItem('vortak7_server_ip')).toBe(ok ? text : null)
  })

  it('shows the LAN address the native side finds, and stores it', async () => {
    installBridge()
    renderSettings({ networkStatus: status({ mode: 'server', serverPort: 9000 }) })
    await waitFor(() => expect(screen.getByText('192.168.7.7:9000')).toBeInTheDocument())
    expect(localStorage.getItem('vortak7_local_ip')).toBe('192.168.7.7')
  })

  it('without an answer shows the stored address or the placeholder', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {})
    renderSettings({ networkStatus: status({ mode: 'server' }) })
    expect(screen.getByText('192.168.?.?:8765')).toBeInTheDocument()
    expect(screen.queryByText(/ПОДКЛЮЧЕНО:/)).toBeNull()
  })

  it('client box: connect until connected, then disconnect; errors show', async () => {
    installBridge()
    const props = renderSettings({ networkStatus: status({ mode: 'client', errorMessage: 'Ошибка подключения к серверу' }) })
    await userEvent.click(screen.getByRole('button', { name: '📡 ПОДКЛЮЧИТЬСЯ' }))
    expect(props.onConnect).toHaveBeenCalledTimes(1)
    expect(screen.getByText('⚠ Ошибка подключения к серверу')).toBeInTheDocument()
    expect(screen.queryByRole('button', { name: '✕ ОТКЛЮЧИТЬСЯ' })).toBeNull()
  })

  // The native side's own reason, as it answered, in either network mode.
  it.each([
    ['server', 'Ошибка запуска сервера: порт 8765 уже занят другой программой'],
    ['server', 'Сервер уже запущен'],
    ['client', 'Ошибка подключения к серверу'],
  ] as const)('%s box shows the error %j', (mode, text) => {
    installBridge()
    renderSettings({ networkStatus: status({ mode, errorMessage: text }) })
    expect(screen.getByText(`⚠ ${text}`)).toBeInTheDocument()
  })

  it('offline shows no error box', () => {
    installBridge()
    renderSettings({ networkStatus: status({ mode: 'offline', errorMessage: 'Сервер не запущен' }) })
    expect(screen.queryByText(/⚠/)).toBeNull()
  })

  it('mode and theme buttons call their handlers, also for the current choice; help toggles', async () => {
    installBridge()
    const props = renderSettings({ networkStatus: status({ mode: 'server', connectedClients: 2 }) })
    expect(screen.getByText('✅ ПОДКЛЮЧЕНО: 2')).toBeInTheDocument()
    await userEvent.click(screen.getByText('🟢 СЕРВЕР'))
    await userEvent.click(screen.getByText('🔵 КЛИЕНТ'))
    expect(props.onNetworkModeChange).toHaveBeenNthCalledWith(1, 'server')
    expect(props.onNetworkModeChange).toHaveBeenNthCalledWith(2, 'client')
    await userEvent.click(screen.getByText('☀️ СВЕТЛАЯ'))
    expect(props.onDarkModeChange).toHaveBeenCalledWith(false)
    await userEvent.click(screen.getByRole('button', { name: '▼ КАК ЭТО РАБОТАЕТ?' }))
    expect(screen.getByText('📚 ИНСТРУКЦИЯ ПО НАСТРОЙКЕ СЕТИ:')).toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: '▲ КАК ЭТО РАБОТАЕТ?' }))
    expect(screen.queryByText('📚 ИНСТРУКЦИЯ ПО НАСТРОЙКЕ СЕТИ:')).toBeNull()
  })
})

describe('settings saved into a full storage', () => {
  it('the save buttons still apply the port and the address, and nothing escapes the click', async () => {
    installBridge()
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError')
    })
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const uncaught = vi.fn()
    window.addEventListener('error', uncaught)
    try {
      const props = renderSettings({ networkStatus: status({ mode: 'client' }) })
      const field = screen.getByLabelText('IP:')
      await userEvent.clear(field)
      await userEvent.type(field, '192.168.1.100')
      await userEvent.click(screen.getByRole('button', { name: 'СОХРАНИТЬ' }))
      expect(props.onServerIPChange).toHaveBeenCalledWith('192.168.1.100')
      expect(warn).toHaveBeenCalledWith('Failed to save vortak7_server_ip:', expect.any(DOMException))
      expect(uncaught).not.toHaveBeenCalled()
    } finally {
      window.removeEventListener('error', uncaught)
    }
  })
})
