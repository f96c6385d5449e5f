import type { CSSProperties, ReactElement, ReactNode } from 'react'
import type { NativeWindowState } from '../hooks/useNativeWindow'
import type { ViewId } from '../lib/views'
import { runWindowOp } from '../lib/windowOps'
import { ExportIcon, HelpIcon, HexLogo, MoonIcon, SoundOffIcon, SoundOnIcon, SunIcon, TagIcon } from './icons'
import { NavTabs } from './NavTabs'
import { WindowControls } from './WindowControls'

export interface HeaderCounters {
  total: number
  active: number
}

/** What the header's buttons do. */
export interface HeaderActions {
  selectView: (view: ViewId) => void
  showGuide: () => void
  toggleSound: () => void
  toggleTheme: () => void
  showTags: () => void
  showExportImport: () => void
  newTask: () => void
  showColumns: () => void
}

export interface HeaderProps {
  activeView: ViewId
  counters: HeaderCounters
  /** The state the sound and theme buttons show. */
  switches: { soundEnabled: boolean; darkMode: boolean }
  actions: HeaderActions
  nativeWindow: NativeWindowState
}

const cyan: CSSProperties = { color: 'var(--cyan)', borderColor: 'var(--cyan)' }
const plain: CSSProperties = { color: 'var(--khaki)', borderColor: 'var(--border)' }

interface SquareButtonProps {
  /** What the button does, in words: its name for a screen reader and its tooltip. */
  label: string
  style?: CSSProperties
  onClick: () => void
  children: ReactNode
}

/** One of the header's square icon buttons. */
function SquareButton({ label, style, onClick, children }: SquareButtonProps): ReactElement {
  return (
    <button type="button" className="btn-help" title={label} aria-label={label} style={style} onClick={onClick}>
      {children}
    </button>
  )
}

export function Header({ activeView, counters, switches, actions, nativeWindow }: HeaderProps): ReactElement {
  const { soundEnabled, darkMode } = switches
  const { appWindow, bridgeAvailable } = nativeWindow
  return (
    <header>
      <div
        className="drag-region"
        onMouseDown={() => void runWindowOp(appWindow, 'startDragging')}
        onDoubleClick={() => void runWindowOp(appWindow, 'stripToggleMaximize')}
      />
      <div className="logo-wrap">
        <HexLogo />
        <div>
          <div className="logo-title">VORTAK-7</div>
          <div className="logo-sub">ПЛАНИРОВЩИК</div>
        </div>
      </div>
      <NavTabs activeView={activeView} onSelect={actions.selectView} />
      <div className="header-right">
        <div className="stat-box">
          <span className="val" id="stat-total">
            {counters.total}
          </span>
          ЗАДАЧ
        </div>
        <div className="stat-box">
          <span className="val orange" id="stat-active">
            {counters.active}
          </span>
          АКТИВНЫХ
        </div>
        <SquareButton label="Руководство оператора" onClick={actions.showGuide}>
          <HelpIcon />
        </SquareButton>
        <SquareButton
          label={soundEnabled ? 'Отключить звук' : 'Включить звук'}
          style={soundEnabled ? cyan : { color: '#666', borderColor: '#444' }}
          onClick={actions.toggleSound}
        >
          {soundEnabled ? <SoundOnIcon /> : <SoundOffIcon />}
        </SquareButton>
        <SquareButton
          label={darkMode ? 'Светлая тема' : 'Тёмная тема'}
          style={darkMode ? plain : { color: '#f0c040', borderColor: '#f0c040' }}
          onClick={actions.toggleTheme}
        >
          {darkMode ? <SunIcon /> : <MoonIcon />}
        </SquareButton>
        <SquareButton label="Управление тегами" style={plain} onClick={actions.showTags}>
          <TagIcon />
        </SquareButton>
        <SquareButton label="Экспорт/Импорт данных" style={cyan} onClick={actions.showExportImport}>
          <ExportIcon />
        </SquareButton>
        <button type="button" className="btn-add" onClick={actions.newTask}>
          + НОВАЯ ЗАДАЧА
        </button>
        <button
          type="button"
          className="btn-add"
          title="Добавить колонку в Kanban"
          style={{
            background: 'linear-gradient(135deg, rgba(255, 81, 1, 0.15), rgba(0, 242, 250, 0.15))',
            borderColor: 'var(--orange)',
          }}
          onClick={actions.showColumns}
        >
          + КОЛОНКИ
        </button>
        <WindowControls appWindow={appWindow} bridgeAvailable={bridgeAvailable} />
      </div>
    </header>
  )
}
