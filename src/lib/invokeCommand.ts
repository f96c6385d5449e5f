import type { NativeBridge } from './nativeBridge'
import { getNativeBridge } from './nativeBridge'

const MOCK_DELAY_MS = 100

/**
 * Sends a command to the native side. Without the shell (a plain browser during
 * development) every command "succeeds" with an empty object after a short
 * delay, so the document can be worked on alone.
 */
export function invokeCommand<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  const bridge: NativeBridge | undefined = getNativeBridge()
  const invoke = bridge?.core?.invoke
  if (typeof invoke === 'function') {
    return invoke(cmd, args) as Promise<T>
  }
  console.warn('[Bridge] __NATIVE__.core.invoke is not available: running in mock mode, command', cmd)
  return new Promise<T>((resolve) => {
    setTimeout(() => resolve({} as T), MOCK_DELAY_MS)
  })
}
