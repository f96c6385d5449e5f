import type { ReactElement } from 'react'
import type { NativeWindow } from '../lib/nativeBridge'
import { runWindowOp } from '../lib/windowOps'
import { CloseIcon, MaximizeIcon, MinimizeIcon } from './icons'

export interface WindowControlsProps {
  appWindow: NativeWindow | null
  bridgeAvailable: boolean
}

export function WindowControls({ appWindow, bridgeAvailable }: WindowControlsProps): ReactElement {
  if (!appWindow) {
    return (
      <div className="window-controls">
        {bridgeAvailable ? (
          <span className="window-mode-label" style={{ color: 'var(--orange)' }}>
            ⚠ OK (no window)
          </span>
        ) : (
          <span className="window-mode-label web-mode">
            WEB MODE
          </span>
        )}
      </div>
    )
  }
  return (
    <div className="window-controls">
      <button type="button" className="btn-window" title="Свернуть" aria-label="Свернуть" onClick={() => void runWindowOp(appWindow, 'minimize')}>
        <MinimizeIcon />
      </button>
      <button
        type="button"
        className="btn-window"
        title="Развернуть" aria-label="Развернуть"
        onClick={() => void runWindowOp(appWindow, 'toggleMaximize')}
      >
        <MaximizeIcon />
      </button>
      <button type="button" className="btn-window close" title="Закрыть" aria-label="Закрыть" onClick={() => void runWindowOp(appWindow, 'close')}>
        <CloseIcon />
      </button>
    </div>
  )
}
