import type { NativeWindow } from './nativeBridge'

export type WindowOp = 'minimize' | 'toggleMaximize' | 'close' | 'startDragging' | 'stripToggleMaximize'

const FAILURE_TEXT: Record<WindowOp, string> = {
  minimize: 'Window minimize error:',
  toggleMaximize: 'Window toggleMaximize error:',
  close: 'Window close error:',
  startDragging: 'Drag error:',
  stripToggleMaximize: 'Toggle maximize error:',
}

const DONE_TEXT: Partial<Record<WindowOp, string>> = {
  minimize: '[Window] Minimized',
  toggleMaximize: '[Window] Toggled maximize',
  close: '[Window] Closed',
}

async function perform(win: NativeWindow, op: WindowOp): Promise<void> {
  switch (op) {
    case 'minimize':
      return win.minimize?.()
    case 'close':
      return win.close?.()
    case 'startDragging':
      return win.startDragging?.()
    case 'toggleMaximize':
    case 'stripToggleMaximize':
      // Older shells offer only maximize.
      return typeof win.toggleMaximize === 'function' ? win.toggleMaximize() : win.maximize?.()
  }
}

/**
 * Asks the native window for one operation. A failure is only logged: the
 * window stays as it was and nothing is shown to the user.
 */
export async function runWindowOp(win: NativeWindow | null, op: WindowOp): Promise<void> {
  if (!win) return
  try {
    await perform(win, op)
    const done = DONE_TEXT[op]
    if (done) console.log(done)
  } catch (error) {
    console.error(FAILURE_TEXT[op], error)
  }
}
