import { memo, useLayoutEffect, useRef, type ReactElement } from 'react'
import { dayGroups, messageTime } from './chatDerived'
import type { ChatMessage } from './chatHistory'
import { MAX_HISTORY_MESSAGES } from './chatHistory'
import { BubbleIcon } from './chatIcons'

export interface MessageListProps {
  messages: readonly ChatMessage[]
  dropped: number
  userName: string
  now: number
}

const MessageItem = memo(function MessageItem({ message, own }: { message: ChatMessage; own: boolean }): ReactElement {
  const avatar = <div className="chat-msg-avatar">{message.author.charAt(0).toUpperCase()}</div>
  return (
    <div className={own ? 'chat-msg own' : 'chat-msg'} data-id={message.id}>
      {!own && avatar}
      <div className="chat-msg-body">
        {!own && <div className="chat-msg-author">{message.author}</div>}
        <div className="chat-bubble">
          <div className="chat-msg-text">{message.text}</div>
          <div className="chat-msg-time">{messageTime(message.timestamp)}</div>
        </div>
      </div>
      {own && avatar}
    </div>
  )
})

export const MessageList = memo(function MessageList({ messages, dropped, userName, now }: MessageListProps): ReactElement {
  const endRef = useRef<HTMLDivElement>(null)
  const drawnRef = useRef(false)
  useLayoutEffect(() => {
    // On opening, the end is shown at once: animating through a long history
    // would repaint every message on the way. Later lines scroll smoothly.
    endRef.current?.scrollIntoView?.({ behavior: drawnRef.current ? 'smooth' : 'auto', block: 'end' })
    drawnRef.current = true
  }, [messages])

  return (
    <div className="chat-messages">
      {dropped > 0 && (
        <div className="chat-dropped" role="note">
          Старые сообщения удалены из истории: {dropped}. Хранятся последние {MAX_HISTORY_MESSAGES} (не больше 1 млн символов).
        </div>
      )}
      {messages.length === 0 ? (
        <div className="chat-empty">
          <BubbleIcon size={48} />
          <div>ЧАТ ПУСТ // НАЧНИТЕ ОБЩЕНИЕ</div>
        </div>
      ) : (
        dayGroups(messages, now).map((group) => (
          <section key={group.label} className="chat-day">
            <div className="chat-day-separator">
              <span className="chat-day-line" />
              <span className="chat-day-label">{group.label}</span>
              <span className="chat-day-line" />
            </div>
            {group.messages.map((m) => (
              <MessageItem key={m.id} message={m} own={m.author === userName} />
            ))}
          </section>
        ))
      )}
      <div ref={endRef} className="chat-end" />
    </div>
  )
})
