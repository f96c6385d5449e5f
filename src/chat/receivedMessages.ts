import { useSyncExternalStore } from 'react'

/**
 * Received messages kept in memory. A peer may send without end; the chat
 * history keeps what the user reads, this list only the recent traffic.
 */
export const RECEIVED_WINDOW = 2000

/**
 * Every message received on the document's connection, parsed, in arrival
 * order, of every type (the newest RECEIVED_WINDOW). A store of its own, so a
 * received line re-renders only what reads the list, never the component
 * that holds the connection.
 */
export interface ReceivedMessages {
  subscribe: (listener: () => void) => () => void
  getSnapshot: () => readonly unknown[]
}

export interface ReceivedLog extends ReceivedMessages {
  push: (message: unknown) => void
}

export function createReceivedLog(limit: number = RECEIVED_WINDOW): ReceivedLog {
  let snapshot: readonly unknown[] = []
  const listeners = new Set<() => void>()
  return {
    subscribe(listener) {
      listeners.add(listener)
      return () => listeners.delete(listener)
    },
    getSnapshot: () => snapshot,
    push(message) {
      const kept = snapshot.length >= limit ? snapshot.slice(snapshot.length - limit + 1) : snapshot.slice()
      kept.push(message)
      snapshot = kept
      for (const listener of listeners) listener()
    },
  }
}

/** The received messages, for a component that shows them. */
export function useReceivedMessages(received: ReceivedMessages): readonly unknown[] {
  return useSyncExternalStore(received.subscribe, received.getSnapshot)
}
