/**
 * What travels between the document and a chat server, and the native
 * commands' answers about the server.
 */

export interface ChatWire {
  type: 'chat'
  author: string
  text: string
  timestamp: string
}
export interface UserJoinedWire {
  type: 'user_joined'
  name: string
  users: string[]
}
export interface UserLeftWire {
  type: 'user_left'
  name: string
  users: string[]
}
export interface UsersListWire {
  type: 'users_list'
  users: string[]
}
export interface ErrorWire {
  type: 'error'
  message: string
}

export type WsMessage = ChatWire | UserJoinedWire | UserLeftWire | UsersListWire | ErrorWire

/** What `get_server_status` answers (in mock mode: an empty object). */
export interface ServerStatus {
  isRunning?: boolean
  port?: number
  user_count?: number
  users?: string[]
}

export const INITIAL_SERVER_STATUS: ServerStatus = { isRunning: false, port: 8765, users: [] }

/** The JSON text of one chat line, keys in the order the server's reader documents. */
export function chatFrame(author: string, text: string, timestamp: string): string {
  const message: ChatWire = { type: 'chat', author, text, timestamp }
  return JSON.stringify(message)
}

/** A roster carried by a received message, when it is a list of names. */
export function rosterOf(message: unknown): string[] | undefined {
  if (typeof message !== 'object' || message === null) return undefined
  const users = (message as { users?: unknown }).users
  if (!Array.isArray(users)) return undefined
  return users.filter((u): u is string => typeof u === 'string')
}

/** A received chat line, when the parsed message is one with text fields. */
export function asChatLine(message: unknown): ChatWire | undefined {
  if (typeof message !== 'object' || message === null) return undefined
  const m = message as Partial<Record<keyof ChatWire, unknown>>
  if (m.type !== 'chat' || typeof m.author !== 'string' || typeof m.text !== 'string') return undefined
  return { type: 'chat', author: m.author, text: m.text, timestamp: typeof m.timestamp === 'string' ? m.timestamp : '' }
}
