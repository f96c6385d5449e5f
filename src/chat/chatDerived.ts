/** What the chat view derives from its history: participants, day groups, times, the export text. */
import type { ChatMessage } from './chatHistory'

const MINUTE = 60_000
const HOUR = 60 * MINUTE
const DAY = 24 * HOUR

const two = (n: number): string => String(n).padStart(2, '0')

function elapsed(timestamp: string, now: number): number | undefined {
  const at = Date.parse(timestamp)
  return Number.isNaN(at) ? undefined : now - at
}

/** Days are whole 24-hour periods since the message, not calendar days. */
export function dayLabel(timestamp: string, now: number): string {
  const ms = elapsed(timestamp, now)
  if (ms === undefined) return '—'
  const d = Math.floor(ms / DAY)
  if (d <= 0) return 'Сегодня'
  if (d === 1) return 'Вчера'
  if (d < 7) return `${d} дн. назад`
  const date = new Date(Date.parse(timestamp))
  return `${two(date.getDate())}.${two(date.getMonth() + 1)}.${two(date.getFullYear() % 100)}`
}

export function relativeTime(timestamp: string, now: number): string {
  const ms = elapsed(timestamp, now)
  if (ms === undefined) return '—'
  const m = Math.floor(ms / MINUTE)
  if (m < 1) return 'сейчас'
  if (m < 60) return `${m} мин. назад`
  const h = Math.floor(ms / HOUR)
  if (h < 24) return `${h} ч. назад`
  const d = Math.floor(ms / DAY)
  if (d < 7) return `${d} дн. назад`
  const date = new Date(Date.parse(timestamp))
  return `${two(date.getDate())}.${two(date.getMonth() + 1)}`
}

/** Local HH:MM on a 24-hour clock. */
export function messageTime(timestamp: string): string {
  const at = Date.parse(timestamp)
  if (Number.isNaN(at)) return '--:--'
  const date = new Date(at)
  return `${two(date.getHours())}:${two(date.getMinutes())}`
}

export interface AuthorStats {
  count: number
  last: string
}

export interface Participants {
  /** Distinct authors in plain code-unit order. */
  names: string[]
  stats: Map<string, AuthorStats>
}

const byCodeUnit = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0)

export function historyParticipants(history: readonly ChatMessage[]): Participants {
  const stats = new Map<string, AuthorStats>()
  for (const m of history) {
    const s = stats.get(m.author)
    if (s) {
      s.count++
      s.last = m.timestamp
    } else stats.set(m.author, { count: 1, last: m.timestamp })
  }
  return { names: [...stats.keys()].sort(byCodeUnit), stats }
}

/**
 * The history's authors and, while connected, everyone on the server's
 * roster (the server tells a client only about those present when it joined
 * and those who leave, so a later arrival shows once it speaks).
 */
export function shownParticipants(history: Participants, roster: readonly string[] | undefined): string[] {
  if (!roster || roster.length === 0) return history.names
  return [...new Set([...history.names, ...roster])].sort(byCodeUnit)
}

export interface DayGroup {
  label: string
  messages: ChatMessage[]
}

/** Groups in the order their label first occurs; messages keep history order. */
export function dayGroups(history: readonly ChatMessage[], now: number): DayGroup[] {
  const groups = new Map<string, ChatMessage[]>()
  for (const m of history) {
    const label = dayLabel(m.timestamp, now)
    const group = groups.get(label)
    if (group) group.push(m)
    else groups.set(label, [m])
  }
  return [...groups].map(([label, messages]) => ({ label, messages }))
}

export function exportText(history: readonly ChatMessage[]): string {
  return history.map((m) => `[${messageTime(m.timestamp)}] ${m.author}: ${m.text}`).join('\n')
}

export function exportFileName(now: Date): string {
  return `chat-export-${now.toISOString().slice(0, 10)}.txt`
}
