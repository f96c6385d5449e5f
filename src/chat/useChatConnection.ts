import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react'
import { invokeCommand } from '../lib/invokeCommand'
import { createReceivedLog, type ReceivedMessages } from './receivedMessages'
import { INITIAL_SERVER_STATUS, asChatLine, chatFrame, rosterOf, type ChatWire, type ServerStatus } from './wire'

export const RECONNECT_DELAY_MS = 5000
export const STATUS_POLL_MS = 2000

export interface ChatConnection {
  isConnected: boolean
  users: string[]
  /** Every received message (see useReceivedMessages); a store, so traffic does not re-render the holder. */
  received: ReceivedMessages
  serverStatus: ServerStatus
  error: string | null
  connect: (ip: string, port: number, name: string) => Promise<void>
  disconnect: () => Promise<void>
  sendMessage: (text: string) => Promise<void>
  startServer: (port: number) => Promise<void>
  stopServer: () => Promise<void>
  clearError: () => void
}

export interface ChatConnectionOptions {
  /** Called with each chat line received on the document's connection. */
  onChatLine?: (line: ChatWire) => void
}

interface Target {
  ip: string
  port: number
  name: string
}

/**
 * The text to show for a failure: an Error's message, or the native side's
 * own answer (its commands reject with the reason as plain text, for instance
 * that the port is taken); the fallback only when neither says anything.
 */
function failureText(failure: unknown, fallback: string): string {
  if (failure instanceof Error) return failure.message || fallback
  return typeof failure === 'string' && failure.trim() !== '' ? failure : fallback
}

function sameStatus(a: ServerStatus, b: ServerStatus): boolean {
  return JSON.stringify(a) === JSON.stringify(b)
}

/**
 * The document's chat connection and the native chat commands. Holds one
 * socket at a time: a newer `connect` replaces the older socket and any
 * pending reconnect, and events of a replaced socket change nothing.
 */
export function useChatConnection(options: ChatConnectionOptions = {}): ChatConnection {
  const [isConnected, setIsConnected] = useState(false)
  const [users, setUsers] = useState<string[]>([])
  const [received] = useState(createReceivedLog)
  const [serverStatus, setServerStatus] = useState<ServerStatus>(INITIAL_SERVER_STATUS)
  const [error, setError] = useState<string | null>(null)

  const socketRef = useRef<WebSocket | null>(null)
  const timerRef = useRef<ReturnType<typeof setTimeout> | null>(null)
  // The connection the user asked for; none after `disconnect` or teardown,
  // so a close from then on schedules no reconnect.
  const targetRef = useRef<Target | null>(null)
  // Bumped by every connect and disconnect: a connect that is still waiting
  // for its command when a newer request comes gives up.
  const generationRef = useRef(0)
  const mountedRef = useRef(true)
  const onChatLineRef = useRef(options.onChatLine)
  useLayoutEffect(() => {
    onChatLineRef.current = options.onChatLine
  })

  const storeStatus = useCallback((next: ServerStatus) => {
    setServerStatus((prev) => (sameStatus(prev, next) ? prev : next))
  }, [])

  const receive = useCallback((data: unknown) => {
    if (typeof data !== 'string') return
    let message: unknown
    try {
      message = JSON.parse(data)
    } catch (parseError) {
      console.error('[WS] Ошибка парсинга сообщения:', parseError)
      return
    }
    console.log('[WS] Получено сообщение:', message)
    received.push(message)
    const type = typeof message === 'object' && message !== null ? (message as { type?: unknown }).type : undefined
    const roster = rosterOf(message)
    switch (type) {
      case 'users_list':
      case 'user_joined':
        if (roster) {
          setUsers(roster)
          setIsConnected(true)
        }
        break
      case 'user_left':
        if (roster) setUsers(roster)
        break
      case 'error': {
        const text = (message as { message?: unknown }).message
        setError(typeof text === 'string' && text !== '' ? text : 'Неизвестная ошибка')
        break
      }
      case 'chat': {
        const line = asChatLine(message)
        if (line) onChatLineRef.current?.(line)
        break
      }
    }
  }, [received])

  const cancelReconnect = useCallback(() => {
    if (timerRef.current !== null) clearTimeout(timerRef.current)
    timerRef.current = null
  }, [])

  // Forgets the current socket first, so its close event is a stale one.
  const dropSocket = useCallback(() => {
    const socket = socketRef.current
    socketRef.current = null
    socket?.close()
  }, [])

  // Makes a connect that still waits for its command give up.
  const abandonPending = useCallback(() => {
    generationRef.current++
  }, [])

  const connectRef = useRef<(ip: string, port: number, name: string) => Promise<void>>(async () => {})

  const connect = useCallback(
    async (ip: string, port: number, name: string) => {
      const generation = ++generationRef.current
      setError(null)
      cancelReconnect()
      dropSocket()
      targetRef.current = { ip, port, name }
      try {
        await invokeCommand('connect_client', { ip, port, name })
        if (generation !== generationRef.current || !mountedRef.current) return
        const url = `ws://${ip}:${port}`
        console.log('[WS] Подключение к:', url)
        const socket = new WebSocket(url)
        socketRef.current = socket
        socket.onopen = () => {
          console.log('[WS] Соединение установлено')
          if (socketRef.current !== socket) return
          socket.send(name)
          setIsConnected(true)
          setError(null)
        }
        socket.onmessage = (event: MessageEvent) => {
          if (socketRef.current === socket) receive(event.data)
        }
        socket.onerror = (event: Event) => {
          console.error('[WS] Ошибка:', event)
          if (socketRef.current !== socket) return
          setError('Ошибка подключения к серверу')
          setIsConnected(false)
        }
        socket.onclose = () => {
          console.log('[WS] Соединение закрыто')
          if (socketRef.current !== socket) return
          socketRef.current = null
          setIsConnected(false)
          setUsers([])
          const target = targetRef.current
          if (!target || !mountedRef.current) return
          cancelReconnect()
          timerRef.current = setTimeout(() => {
            timerRef.current = null
            console.log('[WS] Попытка переподключения...')
            void connectRef.current(target.ip, target.port, target.name)
          }, RECONNECT_DELAY_MS)
        }
      } catch (failure) {
        console.error('[WS] Ошибка подключения:', failure)
        if (generation !== generationRef.current) return
        setError(failureText(failure, 'Не удалось подключиться к серверу'))
        setIsConnected(false)
      }
    },
    [cancelReconnect, dropSocket, receive],
  )
  useLayoutEffect(() => {
    connectRef.current = connect
  }, [connect])

  const disconnect = useCallback(async () => {
    generationRef.current++
    targetRef.current = null
    cancelReconnect()
    try {
      await invokeCommand('disconnect_client')
    } catch (failure) {
      console.error('[WS] Ошибка отключения:', failure)
      return
    }
    dropSocket()
    setIsConnected(false)
    setUsers([])
    setError(null)
    console.log('[WS] Отключено')
  }, [cancelReconnect, dropSocket])

  const sendMessage = useCallback(async (text: string) => {
    try {
      const socket = socketRef.current
      if (!socket || socket.readyState !== WebSocket.OPEN) throw new Error('Нет соединения с сервером')
      const author = targetRef.current?.name || 'Аноним'
      const frame = chatFrame(author, text, new Date().toISOString())
      socket.send(frame)
      console.log('[WS] Отправлено:', frame)
      await invokeCommand('send_message', { msg: frame })
    } catch (failure) {
      console.error('[WS] Ошибка отправки:', failure)
      setError(failureText(failure, 'Не удалось отправить сообщение'))
    }
  }, [])

  const startServer = useCallback(
    async (port: number) => {
      setError(null)
      try {
        await invokeCommand('start_server', { port })
        console.log('[WS] Сервер запущен')
        storeStatus(await invokeCommand<ServerStatus>('get_server_status'))
      } catch (failure) {
        console.error('[WS] Ошибка запуска сервера:', failure)
        setError(failureText(failure, 'Не удалось запустить сервер'))
      }
    },
    [storeStatus],
  )

  const stopServer = useCallback(async () => {
    try {
      await invokeCommand('stop_server')
      console.log('[WS] Сервер остановлен')
      storeStatus(INITIAL_SERVER_STATUS)
    } catch (failure) {
      console.error('[WS] Ошибка остановки сервера:', failure)
      setError(failureText(failure, 'Не удалось остановить сервер'))
    }
  }, [storeStatus])

  const clearError = useCallback(() => setError(null), [])

  useEffect(() => {
    mountedRef.current = true
    const poll = setInterval(() => {
      invokeCommand<ServerStatus>('get_server_status').then(
        (status) => {
          if (mountedRef.current) storeStatus(status)
        },
        () => {},
      )
    }, STATUS_POLL_MS)
    return () => {
      mountedRef.current = false
      clearInterval(poll)
      targetRef.current = null
      abandonPending()
      cancelReconnect()
      dropSocket()
    }
  }, [abandonPending, cancelReconnect, dropSocket, storeStatus])

  return {
    isConnected,
    users,
    received,
    serverStatus,
    error,
    connect,
    disconnect,
    sendMessage,
    startServer,
    stopServer,
    clearError,
  }
}
