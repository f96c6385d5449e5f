import { useCallback, useMemo, useState, useSyncExternalStore, type ReactElement } from 'react'
import { exportFileName, exportText, historyParticipants, shownParticipants } from './chatDerived'
import { newMessageId } from './chatHistory'
import { BubbleIcon } from './chatIcons'
import { Composer } from './Composer'
import type { ChatHistoryStore } from './historyStore'
import { MessageList } from './MessageList'
import { ParticipantsPanel } from './ParticipantsPanel'
import './chat.css'

export interface ChatViewProps {
  userName: string
  onUserNameChange: (name: string) => void
  isConnected?: boolean
  onSendMessage?: (text: string) => Promise<void>
  /** The history, kept by the application whether or not this view is open. */
  history: ChatHistoryStore
  /** The server's roster while connected. */
  roster?: readonly string[]
}

function download(text: string, name: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: 'text/plain;charset=utf-8' }))
  const link = document.createElement('a')
  link.href = url
  link.download = name
  document.body.appendChild(link)
  link.click()
  link.remove()
  URL.revokeObjectURL(url)
}

export function ChatView({ userName, onUserNameChange, isConnected = false, onSendMessage, history, roster }: ChatViewProps): ReactElement {
  const { messages, dropped, at } = useSyncExternalStore(history.subscribe, history.getSnapshot)
  // Day labels and relative times are as of the view's opening or the
  // history's last change, whichever is later.
  const [openedAt] = useState(Date.now)
  const now = Math.max(openedAt, at)
  const fromHistory = useMemo(() => historyParticipants(messages), [messages])
  const onRoster = isConnected ? roster : undefined
  const names = useMemo(() => shownParticipants(fromHistory, onRoster), [fromHistory, onRoster])
  const online = useMemo(() => new Set(onRoster ?? []), [onRoster])

  const send = useCallback(
    async (text: string) => {
      if (onSendMessage && isConnected) await onSendMessage(text)
      const sentAt = Date.now()
      history.append({
        id: newMessageId(sentAt),
        author: userName || 'Аноним',
        text,
        timestamp: new Date(sentAt).toISOString(),
        type: 'message',
      })
    },
    [onSendMessage, isConnected, history, userName],
  )

  const clear = (): void => {
    if (window.confirm('Очистить всю историю чата?')) history.clear()
  }

  return (
    <div className="view active" id="view-chat">
      <ParticipantsPanel
        names={names}
        stats={fromHistory.stats}
        online={online}
        userName={userName}
        onUserNameChange={onUserNameChange}
        now={now}
      />
      <section className="chat-main">
        <div className="chat-main-head">
          <div className="chat-main-title">
            <BubbleIcon /> ЛОКАЛЬНЫЙ ЧАТ
          </div>
          <div className="chat-main-actions">
            <button type="button" className="filter-btn chat-icon-btn" title="Экспорт чата" aria-label="Экспорт чата" onClick={() => download(exportText(messages), exportFileName(new Date()))}>
              📥
            </button>
            <button type="button" className="filter-btn chat-icon-btn chat-clear" title="Очистить чат" aria-label="Очистить чат" onClick={clear}>
              🗑️
            </button>
          </div>
        </div>
        <MessageList messages={messages} dropped={dropped} userName={userName} now={now} />
        <Composer onSend={send} />
      </section>
    </div>
  )
}
