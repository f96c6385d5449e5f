import type { ReactElement, ReactNode } from 'react'
import { NetworkSection, type NetworkSectionProps } from './NetworkSection'
import { useLocalAddress } from './useLocalAddress'
import type { NetworkStatus } from './useNetworkController'
import './settings.css'

export interface SettingsViewProps extends Omit<NetworkSectionProps, 'localAddress'> {
  darkMode: boolean
  onDarkModeChange: (dark: boolean) => void
}

/** The network part of the settings view's props; the theme comes from the preferences. */
export type SettingsNetworkProps = Omit<SettingsViewProps, 'darkMode' | 'onDarkModeChange'>

export function statusLine({ mode, serverPort, serverIP, isConnected, connectedClients }: NetworkStatus): { text: string; tone: 'cyan' | 'orange' | 'grey' } {
  switch (mode) {
    case 'server':
      return { text: `СЕРВЕР • Порт ${serverPort} • ${connectedClients} подключено`, tone: 'cyan' }
    case 'client':
      return isConnected
        ? { text: `ПОДКЛЮЧЁН • ${serverIP}:${serverPort}`, tone: 'cyan' }
        : { text: `НЕ ПОДКЛЮЧЁН • ${serverIP}:${serverPort}`, tone: 'orange' }
    default:
      return { text: 'ОФФЛАЙН • Локальный режим', tone: 'grey' }
  }
}

function Section({ icon, title, children }: { icon: string; title: string; children: ReactNode }): ReactElement {
  return (
    <section className="settings-section">
      <div className="settings-section-head">
        <span className="settings-section-icon" aria-hidden="true">
          {icon}
        </span>
        <span className="settings-section-title">{title}</span>
      </div>
      <div className="settings-section-body">{children}</div>
    </section>
  )
}

export function SettingsView({ darkMode, onDarkModeChange, ...network }: SettingsViewProps): ReactElement {
  const localAddress = useLocalAddress()
  const status = statusLine(network.networkStatus)
  return (
    <div className="view active" id="view-settings">
      <div className="settings-title-block">
        <span className="settings-gear" aria-hidden="true">
          ⚙
        </span>
        <div>
          <h2 className="settings-heading">НАСТРОЙКИ</h2>
          <div className={`settings-status tone-${status.tone}`}>{status.text}</div>
        </div>
      </div>

      <Section icon="◎" title="🌐 СЕТЕВОЙ РЕЖИМ">
        <NetworkSection {...network} localAddress={localAddress} />
      </Section>

      <Section icon="☀" title="🎨 ТЕМА">
        <div className="settings-choices settings-themes">
          <button type="button" className={!darkMode ? 'filter-btn settings-choice selected' : 'filter-btn settings-choice'} onClick={() => onDarkModeChange(false)}>
            <div className="settings-choice-label">☀️ СВЕТЛАЯ</div>
          </button>
          <button type="button" className={darkMode ? 'filter-btn settings-choice selected' : 'filter-btn settings-choice'} onClick={() => onDarkModeChange(true)}>
            <div className="settings-choice-label">🌙 ТЁМНАЯ</div>
          </button>
        </div>
      </Section>

      <Section icon="ⓘ" title="ℹ О ПРОГРАММЕ">
        <div className="settings-about">
          <div>
            <b>VORTAK-7</b> — Трекер задач с Eisenhower Matrix
          </div>
          <div>
            Версия: <b>0.2.0</b> (Этап 3: LAN)
          </div>
          <div>
            Платформа: <b>WebKitGTK 4.1 + React</b>
          </div>
          <div className="settings-credit">Сделано для работы в локальной сети без интернета</div>
        </div>
      </Section>
    </div>
  )
}
