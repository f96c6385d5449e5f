import type { CSSProperties, ReactElement } from 'react'
import type { NativeWindow } from '../lib/nativeBridge'
import type { ViewId } from '../lib/views'
import { runWindowOp } from '../lib/windowOps'
import { ExportIcon, HelpIcon, HexLogo, MoonIcon, SoundOffIcon, SoundOnIcon, SunIcon, TagIcon } from './icons'
import { NavTabs } from './NavTabs'
import { WindowControls } from './WindowControls'

export interface HeaderProps {
  activeView: ViewId
  onSelectView: (view: ViewId) => void
  totalCount: number
  activeCount: number
  soundEnabled: boolean
  darkMode: boolean
  onHelp: () => void
  onToggleSound: () => void
  onToggleTheme: () => void
  onTags: () => void
  onExport: () => void
  onNewTask: () => void
  onColumns: () => void
  appWindow: NativeWindow | null
  bridgeAvailable: boolean
}

const cyan: CSSProperties = { color: 'var(--cyan)', borderColor: 'var(--cyan)' }
const plain: CSSProperties = { color: 'var(--khaki)', borderColor: 'var(--border)' }

export function Header(props: HeaderProps): ReactElement {
  const { soundEnabled, darkMode, appWindow } = props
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
      <NavTabs activeView={props.activeView} onSelect={props.onSelectView} />
      <div className="header-right">
        <div className="stat-box">
          <span className="val" id="stat-total">
            {props.totalCount}
          </span>
          ЗАДАЧ
        </div>
        <div className="stat-box">
          <span className="val orange" id="stat-active">
            {props.activeCount}
          </span>
          АКТИВНЫХ
        </div>
        <button type="button" className="btn-help" onClick={props.onHelp}>
          <HelpIcon />
        </button>
        <button
          type="button"
          className="btn-help"
          title={soundEnabled ? 'Отключить звук' : 'Включить звук'}
          style={soundEnabled ? cyan : { color: '#666', borderColor: '#444' }}
          onClick={props.onToggleSound}
        >
          {soundEnabled ? <SoundOnIcon /> : <SoundOffIcon />}
        </button>
        <button
          type="button"
          className="btn-help"
          title={darkMode ? 'Светлая тема' : 'Тёмная тема'}
          style={darkMode ? plain : { color: '#f0c040', borderColor: '#f0c040' }}
          onClick={props.onToggleTheme}
        >
          {darkMode ? <SunIcon /> : <MoonIcon />}
        </button>
        <button type="button" className="btn-help" title="Управление тегами" style={plain} onClick={props.onTags}>
          <TagIcon />
        </button>
        <button type="button" className="btn-help" title="Экспорт/Импорт данных" style={cyan} onClick={props.onExport}>
          <ExportIcon />
        </button>
        <button type="button" className="btn-add" onClick={props.onNewTask}>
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
          onClick={props.onColumns}
        >
          + КОЛОНКИ
        </button>
        <WindowControls appWindow={appWindow} bridgeAvailable={props.bridgeAvailable} />
      </div>
    </header>
  )
}
