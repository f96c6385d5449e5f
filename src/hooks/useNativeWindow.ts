import { useEffect, useState } from 'react'
import { getNativeBridge, type NativeWindow } from '../lib/nativeBridge'

export interface NativeWindowState {
  appWindow: NativeWindow | null
  bridgeAvailable: boolean
}

const TAG = '[VORTAK-7 Shell]'

function methodNames(obj: object): string[] {
  const names = new Set<string>()
  for (let o: object | null = obj; o && o !== Object.prototype; o = Object.getPrototypeOf(o)) {
    for (const name of Object.getOwnPropertyNames(o)) {
      if (name !== 'constructor' && typeof (obj as Record<string, unknown>)[name] === 'function') names.add(name)
    }
  }
  return [...names]
}

/** Looks once for the native bridge and the window handle it offers. */
export function useNativeWindow(): NativeWindowState {
  const [state, setState] = useState<NativeWindowState>({ appWindow: null, bridgeAvailable: false })

  useEffect(() => {
    const bridge = getNativeBridge()
    if (!bridge) {
      console.log(TAG, 'bridge not found: running in a plain browser')
      return
    }
    console.log(TAG, 'bridge found, keys:', Object.keys(bridge), 'window namespace:', bridge.window)
    let appWindow: NativeWindow | null = null
    const getCurrentWindow = bridge.window?.getCurrentWindow
    if (typeof getCurrentWindow === 'function') {
      try {
        appWindow = getCurrentWindow.call(bridge.window) ?? null
        if (appWindow) console.log(TAG, 'window handle:', appWindow, 'methods:', methodNames(appWindow))
      } catch (error) {
        console.error(TAG, 'getCurrentWindow failed:', error)
      }
    } else {
      console.warn(TAG, 'no getCurrentWindow; the window namespace offers:', Object.keys(bridge.window ?? {}))
    }
    // eslint-disable-next-line react-hooks/set-state-in-effect -- detection is start-up work that runs once after the first render, in its place in the start-up order, and logs
    setState({ appWindow, bridgeAvailable: true })
  }, [])

  return state
}
