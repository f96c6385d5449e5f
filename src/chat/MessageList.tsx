import { memo, useCallback, useLayoutEffect, useMemo, useRef, useState, type ReactElement, type UIEvent } from 'react'
import { dayGroups, messageTime } from './chatDerived'
import type { ChatMessage } from './chatHistory'
import { MAX_HISTORY_MESSAGES } from './chatHistory'
import { BubbleIcon } from './chatIcons'
import { rowOffsets, visibleRows } from './rowWindow'

export interface MessageListProps {
  messages: readonly ChatMessage[]
  dropped: number
  userName: string
  now: number
}

type Row =
  | { key: string; kind: 'day'; label: string }
  | { key: string; kind: 'message'; message: ChatMessage }

/** Before a row is measured: a day separator, a message of one or two lines. */
const GUESS = { day: 44, message: 90 }
/** Drawn beyond the visible band on each side, in pixels. */
const OVERSCAN_PX = 600
/** The visible height assumed before the list is measured (or where nothing is laid out). */
const UNMEASURED_VIEW_PX = 1200

/** Each day's separator followed by its messages. */
function listRows(messages: readonly ChatMessage[], now: number): Row[] {
  const rows: Row[] = []
  const seen = new Map<string, number>()
  for (const group of dayGroups(messages, now)) {
    rows.push({ key: `day:${group.label}`, kind: 'day', label: group.label })
    for (const message of group.messages) {
      // Stored histories may repeat an id; keys must not.
      const n = seen.get(message.id) ?? 0
      seen.set(message.id, n + 1)
      rows.push({ key: n === 0 ? `m:${message.id}` : `m:${message.id}#${n}`, kind: 'message', message })
    }
  }
  return rows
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

function RowContent({ row, userName }: { row: Row; userName: string }): ReactElement {
  switch (row.kind) {
    case 'day':
      return (
        <div className="chat-day-separator">
          <span className="chat-day-line" />
          <span className="chat-day-label">{row.label}</span>
          <span className="chat-day-line" />
        </div>
      )
    case 'message':
      return <MessageItem message={row.message} own={row.message.author === userName} />
  }
}

/** Heights of drawn rows by key, as they are measured. */
function useRowHeights() {
  const [heights, setHeights] = useState<ReadonlyMap<string, number>>(() => new Map())
  const [observer] = useState(() =>
    typeof ResizeObserver === 'undefined'
      ? null
      : new ResizeObserver((entries) =>
          setHeights((known) => {
            let next: Map<string, number> | null = null
            for (const entry of entries) {
              const element = entry.target as HTMLElement
              const key = element.dataset.key
              const height = entry.borderBoxSize?.[0]?.blockSize ?? element.offsetHeight
              if (key === undefined || height <= 0 || known.get(key) === height) continue
              next ??= new Map(known)
              next.set(key, height)
            }
            return next ?? known
          }),
        ),
  )
  useLayoutEffect(() => () => observer?.disconnect(), [observer])
  const measure = useCallback(
    (element: HTMLElement | null) => {
      if (!element || !observer) return
      observer.observe(element)
      return () => observer.unobserve(element)
    },
    [observer],
  )
  return { heights, measure }
}

interface ScrollState {
  top: number
  height: number
  /** The rows on show when the user scrolled away from the end; a newer history jumps back to it. */
  awayFrom: readonly Row[] | null
}

/**
 * The history, drawing only the rows near the visible band: a long history
 * would otherwise lay out and paint every message for each new line. It is
 * shown from its end when opened and after every change.
 */
export const MessageList = memo(function MessageList({ messages, dropped, userName, now }: MessageListProps): ReactElement {
  const rows = useMemo(() => listRows(messages, now), [messages, now])
  const { heights, measure } = useRowHeights()
  const scrollerRef = useRef<HTMLDivElement>(null)
  const rowsRef = useRef(rows)
  const [scroll, setScroll] = useState<ScrollState>({ top: 0, height: 0, awayFrom: null })
  const pinned = scroll.awayFrom !== rows

  const offsets = useMemo(() => {
    let measuredSum = 0
    let measuredCount = 0
    for (const row of rows) {
      const h = row.kind === 'message' ? heights.get(row.key) : undefined
      if (h !== undefined) {
        measuredSum += h
        measuredCount++
      }
    }
    // Unmeasured messages are guessed at the mean of the measured ones.
    const messageGuess = measuredCount > 0 ? measuredSum / measuredCount : GUESS.message
    return rowOffsets(rows.map((row) => heights.get(row.key) ?? (row.kind === 'message' ? messageGuess : GUESS[row.kind])))
  }, [rows, heights])

  const viewHeight = scroll.height > 0 ? scroll.height : UNMEASURED_VIEW_PX
  const total = offsets[offsets.length - 1]
  const band = visibleRows(offsets, pinned ? total - viewHeight : scroll.top, viewHeight, OVERSCAN_PX)

  useLayoutEffect(() => {
    rowsRef.current = rows
  }, [rows])

  // The visible height, and its changes with the window.
  useLayoutEffect(() => {
    const scroller = scrollerRef.current
    if (!scroller) return
    const read = (): void => setScroll((s) => (s.height === scroller.clientHeight ? s : { ...s, height: scroller.clientHeight }))
    read()
    if (typeof ResizeObserver === 'undefined') return
    const observer = new ResizeObserver(read)
    observer.observe(scroller)
    return () => observer.disconnect()
  }, [])

  // At once, not smoothly: a smooth scroll would show a new line only some
  // frames later, and through a long history it repaints every step.
  useLayoutEffect(() => {
    const scroller = scrollerRef.current
    if (pinned && scroller) scroller.scrollTop = scroller.scrollHeight
  }, [pinned, rows, heights, viewHeight])

  const onScroll = useCallback((event: UIEvent<HTMLDivElement>) => {
    const { scrollTop, scrollHeight, clientHeight } = event.currentTarget
    const atEnd = scrollHeight - scrollTop - clientHeight <= 2
    setScroll((s) => ({ ...s, top: scrollTop, awayFrom: atEnd ? null : rowsRef.current }))
  }, [])

  return (
    <>
      {/* Above the list, not in it: the list is shown from its end. */}
      {dropped > 0 && (
        <div className="chat-dropped" role="note">
          Старые сообщения удалены из истории: {dropped}. Хранятся последние {MAX_HISTORY_MESSAGES} (не больше 1 млн символов).
        </div>
      )}
      <div className="chat-messages" ref={scrollerRef} onScroll={onScroll}>
        {rows.length === 0 ? (
          <div className="chat-empty">
            <BubbleIcon size={48} />
            <div>ЧАТ ПУСТ // НАЧНИТЕ ОБЩЕНИЕ</div>
          </div>
        ) : (
          <>
            <div className="chat-rows-space" style={{ height: band.before }} />
            {rows.slice(band.start, band.end).map((row) => (
              <div key={row.key} className="chat-row" data-key={row.key} ref={measure}>
                <RowContent row={row} userName={userName} />
              </div>
            ))}
            <div className="chat-rows-space" style={{ height: band.after }} />
          </>
        )}
        <div className="chat-end" />
      </div>
    </>
  )
})
