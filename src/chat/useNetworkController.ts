import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type Dispatch, type SetStateAction } from 'react'
import type { NetworkMode } from '../lib/preferences'
import { readStored } from '../lib/storage'
import {
  DEFAULT_PORT,
  DEFAULT_SERVER_IP,
  SERVER_IP_KEY,
  SERVER_PORT_KEY,
  isAddressForm,
  parsePort,
} from './networkSettings'
import type { ChatConnection } from './useChatConnection'

export interface NetworkStatus {
  mode: NetworkMode
  serverPort: number
  serverIP: string
  isConnected: boolean
  connectedClients: number
  errorMessage?: string
}

export interface NetworkController {
  networkStatus: NetworkStatus
  onNetworkModeChange: (mode: NetworkMode) => void
  onServerPortChange: (port: number) => void
  onServerIPChange: (ip: string) => void
  onConnect: () => Promise<void>
  onDisconnect: () => Promise<void>
}

/** The host's own document joins its server over loopback. */
export const HOST_LOOPBACK = '127.0.0.1'

function restoredPort(): number {
  const stored = readStored(SERVER_PORT_KEY)
  return (stored !== null && parsePort(stored)) || DEFAULT_PORT
}

function restoredAddress(): string {
  const stored = readStored(SERVER_IP_KEY)
  return stored !== null && isAddressForm(stored) ? stored : DEFAULT_SERVER_IP
}

export interface NetworkControllerInput {
  connection: ChatConnection
  mode: NetworkMode
  setMode: Dispatch<SetStateAction<NetworkMode>>
  userName: string
}

/**
 * Turns the chosen network mode and port into calls of the connection: the
 * server runs exactly while the mode is "server" (restarted when its port
 * changes), and the host then takes part in its own chat; leaving a mode
 * closes its connection, a pending reconnect included.
 */
export function useNetworkController({ connection, mode, setMode, userName }: NetworkControllerInput): NetworkController {
  const [serverPort, setServerPort] = useState(restoredPort)
  const [serverIP, setServerIP] = useState(restoredAddress)
  const { connect, disconnect, startServer, stopServer, serverStatus, isConnected, error } = connection

  const nameRef = useRef(userName)
  const isConnectedRef = useRef(isConnected)
  useLayoutEffect(() => {
    nameRef.current = userName
    isConnectedRef.current = isConnected
  })

  const appliedRef = useRef<{ mode: NetworkMode; port: number } | null>(null)
  const hostJoinedRef = useRef(false)

  useEffect(() => {
    const previous = appliedRef.current
    if (previous && previous.mode === mode && (mode !== 'server' || previous.port === serverPort)) return
    appliedRef.current = { mode, port: serverPort }
    const wasServer = previous?.mode === 'server'

    if (wasServer) {
      hostJoinedRef.current = false
      const stopped = Promise.all([disconnect(), stopServer()])
      if (mode === 'server') void stopped.then(() => startServer(serverPort))
      return
    }
    if (mode === 'server') {
      hostJoinedRef.current = false
      // A connection to another host ends before this one hosts.
      if (previous?.mode === 'client') void disconnect().then(() => startServer(serverPort))
      else void startServer(serverPort)
      return
    }
    if (mode === 'offline' && previous && (previous.mode === 'client' || isConnectedRef.current)) {
      void disconnect()
    }
  }, [mode, serverPort, disconnect, startServer, stopServer])

  // The host joins once a status shows the server listening on the chosen
  // port: startServer reads one after the start's answer, which comes after
  // the bind.
  useEffect(() => {
    if (mode !== 'server' || hostJoinedRef.current) return
    if (serverStatus.isRunning !== true || serverStatus.port !== serverPort) return
    hostJoinedRef.current = true
    void connect(HOST_LOOPBACK, serverPort, nameRef.current || 'Аноним')
  }, [mode, serverPort, serverStatus, connect])

  const onConnect = useCallback(async () => {
    try {
      await connect(serverIP, serverPort, nameRef.current || 'Аноним')
    } catch (failure) {
      console.error('Connect error:', failure)
    }
  }, [connect, serverIP, serverPort])

  const onDisconnect = useCallback(() => disconnect(), [disconnect])

  const roster = Array.isArray(serverStatus.users) ? serverStatus.users.length : 0
  const shownConnected = mode === 'server' ? serverStatus.isRunning === true : isConnected
  // The host's own loopback connection is on the roster too; it is not a client.
  const connectedClients = mode === 'server' && isConnected ? Math.max(0, roster - 1) : roster
  // The same objects until something shown changes: the settings view sits in
  // the memoised part of the page.
  const networkStatus = useMemo<NetworkStatus>(
    () => ({
      mode,
      serverPort,
      serverIP,
      isConnected: shownConnected,
      connectedClients,
      ...(error ? { errorMessage: error } : {}),
    }),
    [mode, serverPort, serverIP, shownConnected, connectedClients, error],
  )

  return useMemo(
    () => ({
      networkStatus,
      onNetworkModeChange: setMode,
      onServerPortChange: setServerPort,
      onServerIPChange: setServerIP,
      onConnect,
      onDisconnect,
    }),
    [networkStatus, setMode, onConnect, onDisconnect],
  )
}
