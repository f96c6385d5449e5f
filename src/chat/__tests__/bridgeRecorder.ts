import { vi } from 'vitest'

export interface RecordedCall {
  cmd: string
  args?: Record<string, unknown>
}

/**
 * A stand-in for the shell's bridge: records every command and answers as
 * the native side would. The chat's wire traffic goes to a real server; the
 * client commands only log on the native side, and the server commands are
 * answered from `status`.
 */
export function installBridge(status: { isRunning: boolean; port: number; users: string[] } = { isRunning: false, port: 8765, users: [] }) {
  const calls: RecordedCall[] = []
  const state = { status, running: status.isRunning, startError: null as string | null }
  const invoke = vi.fn(async (cmd: string, args?: Record<string, unknown>) => {
    calls.push({ cmd, args })
    switch (cmd) {
      case 'start_server':
        if (state.running) throw 'Сервер уже запущен'
        // The native side answers after the bind: the port, or why it failed.
        if (state.startError !== null) throw state.startError
        state.running = true
        return { port: args?.port, message: `Сервер запущен на порту ${String(args?.port)}` }
      case 'stop_server':
        if (!state.running) throw 'Сервер не запущен'
        state.running = false
        return 'Сервер остановлен'
      case 'get_server_status':
        return { ...state.status, isRunning: state.running && state.status.isRunning }
      case 'connect_client':
        return `Подключение к ${String(args?.ip)}:${String(args?.port)}`
      case 'send_message':
        return 'Отправлено'
      case 'disconnect_client':
        return 'Отключено'
      case 'get_local_ip':
        return '192.168.7.7'
      default:
        throw `unknown command ${cmd}`
    }
  })
  window.__NATIVE__ = { core: { invoke } }
  const named = (cmd: string) => calls.filter((c) => c.cmd === cmd)
  return { calls, named, state, invoke }
}
