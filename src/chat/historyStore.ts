import { appendStored, readStored, writeStored } from '../lib/storage'
import { keepUnreadable, mayOverwrite } from '../lib/unreadable'
import {
  DROPPED_KEY,
  HISTORY_KEY,
  boundHistory,
  parseHistory,
  type ChatMessage,
} from './chatHistory'

export interface HistorySnapshot {
  messages: readonly ChatMessage[]
  /** Older messages let go to keep within the bounds, since the history was last cleared. */
  dropped: number
  /** When the history last changed (or was loaded), in milliseconds since the epoch. */
  at: number
}

export interface ChatHistoryStore {
  subscribe: (listener: () => void) => () => void
  getSnapshot: () => HistorySnapshot
  append: (message: ChatMessage) => void
  clear: () => void
  /** Writes a pending change now. */
  flush: () => void
  dispose: () => void
}

/** Receives the outcome of every write of a stored key, and how to try a failed one again. */
export type HistorySaveReport = (key: string, ok: boolean, retry?: () => void) => void

/**
 * A burst of received lines would otherwise rewrite up to a million
 * characters for each line; changes closer together than this share a write.
 */
export const SAVE_INTERVAL_MS = 250

/**
 * A change waits at least this long for its write, so the frame that draws
 * it goes first (the write of a full history takes tens of milliseconds).
 */
export const SAVE_AFTER_FRAME_MS = 50

/**
 * During a burst writes take at most about this share of the time: the next
 * write waits this many times as long as the last one took.
 */
export const SAVE_SPACING_FACTOR = 10

function readDropped(): number {
  const n = Number(readStored(DROPPED_KEY))
  return Number.isSafeInteger(n) && n > 0 ? n : 0
}

function readHistory(): ChatMessage[] {
  const raw = readStored(HISTORY_KEY)
  if (raw === null || raw === '') return []
  const parsed = parseHistory(raw)
  // What doesn't read is kept aside before the first write replaces it.
  if (!parsed?.complete) keepUnreadable(HISTORY_KEY, raw)
  return parsed?.messages ?? []
}

/**
 * The chat history, kept for the life of the page whether or not the chat
 * view is open, bounded and written to storage after every change.
 */
export function createChatHistoryStore(report?: HistorySaveReport): ChatHistoryStore {
  const loaded = boundHistory(readHistory())
  let snapshot: HistorySnapshot = { messages: loaded.kept, dropped: readDropped() + loaded.dropped, at: Date.now() }
  const listeners = new Set<() => void>()
  let lastSave = -Infinity
  let lastCost = 0
  let pending: ReturnType<typeof setTimeout> | null = null
  // Lines received since the last write that went through; the store is sent
  // only those, unless the list must be written whole (first, after a clear
  // or a refusal).
  let unsaved = 0
  let writeWhole = true

  const save = (): void => {
    if (pending !== null) clearTimeout(pending)
    pending = null
    const started = Date.now()
    try {
      if (!mayOverwrite(HISTORY_KEY)) throw new Error('the unreadable history is not kept yet')
      const { messages } = snapshot
      if (writeWhole) writeStored(HISTORY_KEY, JSON.stringify(messages))
      else appendStored(HISTORY_KEY, messages.slice(Math.max(0, messages.length - unsaved)), messages)
      writeStored(DROPPED_KEY, String(snapshot.dropped))
      unsaved = 0
      writeWhole = false
    } catch (error) {
      writeWhole = true
      console.warn('Failed to save chat messages:', error)
      report?.(HISTORY_KEY, false, save)
      return
    } finally {
      lastSave = Date.now()
      lastCost = lastSave - started
    }
    report?.(HISTORY_KEY, true)
  }

  // Never in the task that received the line, so it is drawn before its (up
  // to a million characters long) write, and spaced by what writes cost.
  const scheduleSave = (): void => {
    if (pending !== null) return
    const spacing = Math.max(SAVE_INTERVAL_MS, SAVE_SPACING_FACTOR * lastCost)
    pending = setTimeout(save, Math.max(SAVE_AFTER_FRAME_MS, lastSave + spacing - Date.now()))
  }

  const publish = (next: HistorySnapshot): void => {
    snapshot = next
    for (const listener of listeners) listener()
  }

  save()

  return {
    subscribe(listener) {
      listeners.add(listener)
      return () => listeners.delete(listener)
    },
    getSnapshot: () => snapshot,
    append(message) {
      const { kept, dropped } = boundHistory([...snapshot.messages, message])
      publish({ messages: kept, dropped: snapshot.dropped + dropped, at: Date.now() })
      unsaved += 1
      scheduleSave()
    },
    clear() {
      publish({ messages: [], dropped: 0, at: Date.now() })
      writeWhole = true
      save()
    },
    flush() {
      if (pending !== null) save()
    },
    dispose() {
      if (pending !== null) save()
      listeners.clear()
    },
  }
}
