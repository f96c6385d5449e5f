/** The chat history's record and the bounds that keep it from crowding out the tasks. */

export interface ChatMessage {
  id: string
  author: string
  text: string
  timestamp: string
  type: 'message'
}

export const HISTORY_KEY = 'vortak7_chat_messages'
/** How many older messages were let go to keep within the bounds. */
export const DROPPED_KEY = 'vortak7_chat_dropped'

export const MAX_HISTORY_MESSAGES = 2000
/** Characters of the stored JSON text. */
export const MAX_HISTORY_CHARS = 1_000_000
/** Longest received text kept whole. */
export const MAX_RECEIVED_TEXT = 4000

export function newMessageId(now: number = Date.now()): string {
  return `msg_${now}_${Math.random().toString(36).slice(2, 11)}`
}

/** A received text longer than the bound, cut to it with the last character an ellipsis. */
export function clipReceivedText(text: string): string {
  if (text.length <= MAX_RECEIVED_TEXT) return text
  let cut = text.slice(0, MAX_RECEIVED_TEXT - 1)
  // Never leave half of a surrogate pair at the cut.
  const last = cut.charCodeAt(cut.length - 1)
  if (last >= 0xd800 && last <= 0xdbff) cut = cut.slice(0, -1)
  return cut + '…'
}

function isRecord(value: unknown): value is ChatMessage {
  if (typeof value !== 'object' || value === null) return false
  const m = value as Record<string, unknown>
  return typeof m.id === 'string' && typeof m.author === 'string' && typeof m.text === 'string' && typeof m.timestamp === 'string'
}

/**
 * The stored history, or undefined when the text is not a history at all.
 * Entries of another shape are left out rather than breaking the view
 * (`complete` says whether any were).
 */
export function parseHistory(raw: string): { messages: ChatMessage[]; complete: boolean } | undefined {
  let value: unknown
  try {
    value = JSON.parse(raw)
  } catch {
    return undefined
  }
  if (!Array.isArray(value)) return undefined
  const messages = value.filter(isRecord).map((m): ChatMessage => ({ id: m.id, author: m.author, text: m.text, timestamp: m.timestamp, type: 'message' }))
  return { messages, complete: messages.length === value.length }
}

const sizes = new WeakMap<ChatMessage, number>()

/** Characters a record adds to the stored array, its separating comma included. */
export function storedSize(message: ChatMessage): number {
  let size = sizes.get(message)
  if (size === undefined) {
    size = JSON.stringify(message).length + 1
    sizes.set(message, size)
  }
  return size
}

/**
 * The newest messages that fit both bounds, and how many older ones were let
 * go. Returns the same array when nothing had to go.
 */
export function boundHistory(history: readonly ChatMessage[]): { kept: readonly ChatMessage[]; dropped: number } {
  let chars = 2 // the brackets
  let start = history.length
  const lowest = Math.max(0, history.length - MAX_HISTORY_MESSAGES)
  while (start > lowest) {
    const next = chars + storedSize(history[start - 1])
    if (next > MAX_HISTORY_CHARS) break
    chars = next
    start--
  }
  if (start === 0) return { kept: history, dropped: 0 }
  return { kept: history.slice(start), dropped: start }
}
