import { useState, useSyncExternalStore, type ReactElement } from 'react'
import { UNREADABLE_SUFFIX, keptUnreadableKeys, subscribeUnreadable } from '../lib/unreadable'

/**
 * Tells the user, once, that stored data which could not be read was kept
 * aside instead of being thrown away; a click puts the notice away until
 * another value is kept.
 */
export function UnreadableNotice(): ReactElement | null {
  const kept = useSyncExternalStore(subscribeUnreadable, keptUnreadableKeys)
  const [seen, setSeen] = useState<readonly string[]>([])
  if (kept.every((key) => seen.includes(key))) return null
  return (
    <button
      type="button"
      className="sb-item sb-unreadable"
      id="sb-unreadable"
      role="status"
      title={`Копия сохранена под ключами: ${kept.map((key) => key + UNREADABLE_SUFFIX).join(', ')}`}
      onClick={() => setSeen(kept)}
    >
      ⚠ НЕЧИТАЕМЫЕ ДАННЫЕ СОХРАНЕНЫ В РЕЗЕРВ
    </button>
  )
}
