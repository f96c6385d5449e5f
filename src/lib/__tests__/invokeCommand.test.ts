import { afterEach, describe, expect, it, vi } from 'vitest'
import { invokeCommand } from '../invokeCommand'

afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

describe('invokeCommand', () => {
  it('forwards the command and its arguments to the bridge and returns its promise', async () => {
    const invoke = vi.fn().mockResolvedValue({ isRunning: true })
    window.__NATIVE__ = { core: { invoke } }
    await expect(invokeCommand('get_server_status', { a: 1 })).resolves.toEqual({ isRunning: true })
    expect(invoke).toHaveBeenCalledWith('get_server_status', { a: 1 })
  })

  it('passes a rejection text through unchanged', async () => {
    window.__NATIVE__ = { core: { invoke: vi.fn().mockRejectedValue('Сервер уже запущен') } }
    await expect(invokeCommand('start_server', { port: 8765 })).rejects.toBe('Сервер уже запущен')
  })

  it.each([
    ['no bridge at all', undefined],
    ['a bridge without core.invoke', { window: {} }],
  ])('with %s: warns and answers {} after 100 ms', async (_name, bridge) => {
    vi.useFakeTimers()
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    if (bridge) window.__NATIVE__ = bridge
    let result: unknown = 'pending'
    void invokeCommand('stop_server').then((r) => (result = r))
    expect(warn).toHaveBeenCalledWith(expect.stringMatching(/not available.*mock mode/), 'stop_server')
    await vi.advanceTimersByTimeAsync(99)
    expect(result).toBe('pending')
    await vi.advanceTimersByTimeAsync(1)
    expect(result).toEqual({})
  })
})
