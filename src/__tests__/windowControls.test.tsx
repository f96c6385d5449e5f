import { fireEvent, render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { App } from '../App'
import type { NativeBridge, NativeWindow } from '../lib/nativeBridge'

afterEach(() => vi.restoreAllMocks())

function fakeWindow(overrides: Partial<NativeWindow> = {}): Required<NativeWindow> {
  return {
    minimize: vi.fn().mockResolvedValue(undefined),
    maximize: vi.fn().mockResolvedValue(undefined),
    toggleMaximize: vi.fn().mockResolvedValue(undefined),
    close: vi.fn().mockResolvedValue(undefined),
    startDragging: vi.fn().mockResolvedValue(undefined),
    ...overrides,
  } as Required<NativeWindow>
}

function withBridge(bridge: NativeBridge | undefined) {
  if (bridge) window.__NATIVE__ = bridge
  vi.spyOn(console, 'log').mockImplementation(() => {})
  vi.spyOn(console, 'warn').mockImplementation(() => {})
  return render(<App />)
}

describe('window controls', () => {
  it.each([
    { name: 'no bridge', bridge: undefined, label: 'WEB MODE' },
    { name: 'a bridge without getCurrentWindow', bridge: { core: {}, window: {} }, label: '⚠ OK (no window)' },
  ])('with $name the header shows "$label" instead of buttons', ({ bridge, label }) => {
    withBridge(bridge)
    expect(screen.getByText(label)).toBeInTheDocument()
    expect(document.querySelector('.btn-window')).toBeNull()
  })

  it('a getCurrentWindow that throws leaves the window unset', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    withBridge({
      window: {
        getCurrentWindow: () => {
          throw new Error('no window')
        },
      },
    })
    expect(screen.getByText('⚠ OK (no window)')).toBeInTheDocument()
    expect(error).toHaveBeenCalled()
  })

  it.each([
    { title: 'Свернуть', method: 'minimize', log: '[Window] Minimized' },
    { title: 'Развернуть', method: 'toggleMaximize', log: '[Window] Toggled maximize' },
    { title: 'Закрыть', method: 'close', log: '[Window] Closed' },
  ] as const)('"$title" calls $method and logs "$log"', async ({ title, method, log }) => {
    const win = fakeWindow()
    withBridge({ window: { getCurrentWindow: () => win } })
    await userEvent.click(screen.getByTitle(title))
    expect(win[method]).toHaveBeenCalledTimes(1)
    expect(console.log).toHaveBeenCalledWith(log)
  })

  it('"Развернуть" falls back to maximize when the window has no toggle', async () => {
    const win = fakeWindow({ toggleMaximize: undefined })
    withBridge({ window: { getCurrentWindow: () => win } })
    await userEvent.click(screen.getByTitle('Развернуть'))
    expect(win.maximize).toHaveBeenCalledTimes(1)
  })

  it.each([
    { title: 'Свернуть', method: 'minimize', text: 'Window minimize error:' },
    { title: 'Развернуть', method: 'toggleMaximize', text: 'Window toggleMaximize error:' },
    { title: 'Закрыть', method: 'close', text: 'Window close error:' },
  ] as const)('a failing $method is logged as "$text" and nothing else happens', async ({ title, method, text }) => {
    const failure = new Error('refused')
    const win = fakeWindow({ [method]: vi.fn().mockRejectedValue(failure) })
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    withBridge({ window: { getCurrentWindow: () => win } })
    await userEvent.click(screen.getByTitle(title))
    expect(error).toHaveBeenCalledWith(text, failure)
  })

  it('the drag strip starts a drag on mouse-down and toggles maximise on double click', async () => {
    const win = fakeWindow({ startDragging: vi.fn().mockRejectedValue('busy') })
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    withBridge({ window: { getCurrentWindow: () => win } })
    const strip = document.querySelector('.drag-region') as Element
    fireEvent.mouseDown(strip)
    fireEvent.doubleClick(strip)
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith('Drag error:', 'busy'), { timeout: 15_000 })
    expect(win.startDragging).toHaveBeenCalledTimes(1)
    expect(win.toggleMaximize).toHaveBeenCalledTimes(1)
  })
})
