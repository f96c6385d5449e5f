import { useCallback, useMemo, type Dispatch, type SetStateAction } from 'react'
import type { NetworkMode } from '../lib/preferences'
import { clipReceivedText, newMessageId } from './chatHistory'
import type { ChatViewProps } from './ChatView'
import type { SettingsNetworkProps } from './SettingsView'
import { useChatConnection, type ChatConnection } from './useChatConnection'
import type { HistorySaveReport } from './historyStore'
import { useChatHistory } from './useChatHistory'
import { useNetworkController } from './useNetworkController'
import type { ChatWire } from './wire'

export interface ChatInput {
  userName: [string, Dispatch<SetStateAction<string>>]
  networkMode: [NetworkMode, Dispatch<SetStateAction<NetworkMode>>]
  /** Receives the outcome of every write of the history. */
  report?: HistorySaveReport
}

export interface Chat {
  connection: ChatConnection
  chatViewProps: ChatViewProps
  networkProps: SettingsNetworkProps
}

/** A received line as the history keeps it: its text bounded, its time readable. */
export function receivedRecord(line: ChatWire, now: number = Date.now()) {
  const sent = Date.parse(line.timestamp)
  return {
    id: newMessageId(now),
    author: clipReceivedText(line.author),
    text: clipReceivedText(line.text),
    timestamp: Number.isNaN(sent) ? new Date(now).toISOString() : new Date(sent).toISOString(),
    type: 'message' as const,
  }
}

/**
 * The whole LAN chat for the application component: the history (which takes
 * every received line, whether or not the chat view is open), the connection
 * and the network controller, with the props of the chat and settings views.
 */
export function useChat({ userName: [userName, setUserName], networkMode: [mode, setMode], report }: ChatInput): Chat {
  const history = useChatHistory(report)
  const onChatLine = useCallback((line: ChatWire) => history.append(receivedRecord(line)), [history])
  const connection = useChatConnection({ onChatLine })
  const controller = useNetworkController({ connection, mode, setMode, userName })
  // The host's status poll knows everyone on its server; a client knows the
  // roster from when it joined, updated as people leave.
  const hostRoster = mode === 'server' ? connection.serverStatus.users : undefined
  const roster = useMemo(
    () => (hostRoster && hostRoster.length > 0 ? [...connection.users, ...hostRoster] : connection.users),
    [connection.users, hostRoster],
  )

  // Stable while nothing in them changes: the views get them through the
  // memoised part of the page.
  const { isConnected, sendMessage } = connection
  const chatViewProps = useMemo<ChatViewProps>(
    () => ({ userName, onUserNameChange: setUserName, isConnected, onSendMessage: sendMessage, history, roster }),
    [userName, setUserName, isConnected, sendMessage, history, roster],
  )

  return { connection, chatViewProps, networkProps: controller }
}
