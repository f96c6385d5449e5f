import { useState, type ReactElement } from 'react'

export interface ComposerProps {
  /** Sends a trimmed, non-empty text; the composer empties once it is done. */
  onSend: (text: string) => Promise<void>
}

/** Its own state, so typing re-renders the composer alone and never the history. */
export function Composer({ onSend }: ComposerProps): ReactElement {
  const [text, setText] = useState('')
  const send = async (): Promise<void> => {
    const trimmed = text.trim()
    if (trimmed === '') return
    await onSend(trimmed)
    setText('')
  }
  return (
    <div className="chat-composer">
      <textarea
        className="chat-input"
        rows={2}
        placeholder="Введите сообщение... (Enter - отправить, Shift+Enter - новая строка)"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !e.shiftKey) {
            e.preventDefault()
            void send()
          }
        }}
      />
      <button type="button" className="btn-save chat-send" onClick={() => void send()}>
        ОТПРАВИТЬ
      </button>
    </div>
  )
}
