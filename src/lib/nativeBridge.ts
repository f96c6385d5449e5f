/** What the native shell injects as `window.__NATIVE__`. */
export interface NativeWindow {
  minimize?: () => Promise<void>
  maximize?: () => Promise<void>
  toggleMaximize?: () => Promise<void>
  close?: () => Promise<void>
  startDragging?: () => Promise<void>
}

export interface NativeBridge {
  core?: { invoke?: (cmd: string, args?: Record<string, unknown>) => Promise<unknown> }
  window?: { getCurrentWindow?: () => NativeWindow }
  [key: string]: unknown
}

declare global {
  interface Window {
    __NATIVE__?: NativeBridge
  }
}

export function getNativeBridge(): NativeBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__NATIVE__
}
