import { useState, type ReactElement } from 'react'
import type { NetworkMode } from '../lib/preferences'
import { writeStoredSafely } from '../lib/storage'
import { IP_ALERT, PORT_ALERT, SERVER_IP_KEY, SERVER_PORT_KEY, isAddressForm, parsePort } from './networkSettings'
import type { NetworkStatus } from './useNetworkController'

export interface NetworkSectionProps {
  networkStatus: NetworkStatus
  localAddress: string
  onNetworkModeChange: (mode: NetworkMode) => void
  onServerPortChange: (port: number) => void
  onServerIPChange: (ip: string) => void
  onConnect: () => Promise<void>
  onDisconnect: () => Promise<void>
}

const MODES: readonly { mode: NetworkMode; label: string; note: string }[] = [
  { mode: 'offline', label: '🔴 ОФФЛАЙН', note: 'Локально, без сети' },
  { mode: 'server', label: '🟢 СЕРВЕР', note: 'Создать сеть' },
  { mode: 'client', label: '🔵 КЛИЕНТ', note: 'Подключиться' },
]

const HELP: readonly [string, string][] = [
  ['ПК 1 (Сервер):', ' Выбери режим "СЕРВЕР", запомни порт'],
  ['Узнай IP сервера:', ' Win+R → cmd → ipconfig → IPv4 адрес'],
  ['ПК 2 (Клиент):', ' Выбери "КЛИЕНТ", введи IP и порт сервера'],
  ['Подключись:', ' Нажми "ПОДКЛЮЧИТЬСЯ"'],
]

export function NetworkSection({
  networkStatus,
  localAddress,
  onNetworkModeChange,
  onServerPortChange,
  onServerIPChange,
  onConnect,
  onDisconnect,
}: NetworkSectionProps): ReactElement {
  const { mode, serverPort, serverIP, isConnected, connectedClients, errorMessage } = networkStatus
  const [portText, setPortText] = useState(String(serverPort))
  const [addressText, setAddressText] = useState(serverIP)
  const [helpOpen, setHelpOpen] = useState(false)

  // True when the typed port is applied (or already was).
  const applyPort = (): boolean => {
    const port = parsePort(portText)
    if (port === undefined) {
      window.alert(PORT_ALERT)
      return false
    }
    onServerPortChange(port)
    writeStoredSafely(SERVER_PORT_KEY, String(port))
    return true
  }

  // The port typed beside the address is saved with it.
  const saveAddress = (): void => {
    if (!isAddressForm(addressText)) {
      window.alert(IP_ALERT)
      return
    }
    if (portText !== String(serverPort) && !applyPort()) return
    onServerIPChange(addressText)
    writeStoredSafely(SERVER_IP_KEY, addressText)
  }

  return (
    <div className="settings-network">
      <div className="settings-choices settings-modes">
        {MODES.map((m) => (
          <button
            key={m.mode}
            type="button"
            className={m.mode === mode ? 'filter-btn settings-choice selected' : 'filter-btn settings-choice'}
            onClick={() => onNetworkModeChange(m.mode)}
          >
            <div className="settings-choice-label">{m.label}</div>
            <div className="settings-choice-note">{m.note}</div>
          </button>
        ))}
      </div>

      {mode === 'server' && (
        <div className="settings-box" id="settings-server-box">
          <div className="settings-box-caption">⚙ НАСТРОЙКИ СЕРВЕРА</div>
          <div className="settings-row">
            <label className="settings-label settings-label-wide" htmlFor="settings-server-port">
              ПОРТ:
            </label>
            <input id="settings-server-port" type="number" className="settings-input settings-port" value={portText} onChange={(e) => setPortText(e.target.value)} />
            <button type="button" className="btn-save settings-apply" onClick={() => void applyPort()}>
              ПРИМЕНИТЬ
            </button>
          </div>
          <div className="settings-address">
            <div className="settings-address-title">📡 Твой адрес для подключения:</div>
            <div className="settings-address-value">
              {localAddress}:{serverPort}
            </div>
            <div className="settings-address-hint">💡 Узнай свой IP в командной строке: ipconfig</div>
          </div>
          {connectedClients > 0 && <div className="settings-clients">✅ ПОДКЛЮЧЕНО: {connectedClients}</div>}
          {errorMessage && <div className="settings-error">⚠ {errorMessage}</div>}
        </div>
      )}

      {mode === 'client' && (
        <div className="settings-box" id="settings-client-box">
          <div className="settings-box-caption">⚙ ПОДКЛЮЧЕНИЕ К СЕРВЕРУ</div>
          <div className="settings-row">
            <label className="settings-label" htmlFor="settings-client-ip">
              IP:
            </label>
            <input id="settings-client-ip" type="text" className="settings-input" placeholder="192.168.1.100" value={addressText} onChange={(e) => setAddressText(e.target.value)} />
          </div>
          <div className="settings-row">
            <label className="settings-label" htmlFor="settings-client-port">
              Порт:
            </label>
            <input id="settings-client-port" type="number" className="settings-input settings-client-port" value={portText} onChange={(e) => setPortText(e.target.value)} />
            <button type="button" className="btn-save settings-apply" onClick={saveAddress}>
              СОХРАНИТЬ
            </button>
          </div>
          <div className="settings-connect-row">
            {isConnected ? (
              <button type="button" className="filter-btn settings-disconnect" onClick={() => void onDisconnect()}>
                ✕ ОТКЛЮЧИТЬСЯ
              </button>
            ) : (
              <button type="button" className="btn-save settings-connect" onClick={() => void onConnect()}>
                📡 ПОДКЛЮЧИТЬСЯ
              </button>
            )}
          </div>
          {errorMessage && <div className="settings-error">⚠ {errorMessage}</div>}
        </div>
      )}

      <button type="button" className="settings-help-toggle" onClick={() => setHelpOpen((open) => !open)}>
        {helpOpen ? '▲' : '▼'} КАК ЭТО РАБОТАЕТ?
      </button>
      {helpOpen && (
        <div className="settings-help">
          <div className="settings-help-title">📚 ИНСТРУКЦИЯ ПО НАСТРОЙКЕ СЕТИ:</div>
          <ol>
            {HELP.map(([lead, text]) => (
              <li key={lead}>
                <strong>{lead}</strong>
                {text}
              </li>
            ))}
          </ol>
          <div className="settings-help-note">💡 Все компьютеры должны быть в одной сети (Wi-Fi/LAN)</div>
        </div>
      )}
    </div>
  )
}
