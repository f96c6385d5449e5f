import { useState, useSyncExternalStore, type ReactElement } from 'react'
import { storageLayer } from '../lib/store/activeStore'

export const READ_ONLY_NOTICE = '⚠ ХРАНИЛИЩЕ ТОЛЬКО ДЛЯ ЧТЕНИЯ: ИЗМЕНЕНИЯ НЕ СОХРАНЯЮТСЯ'

/**
 * What the store said of itself at start (a damaged file kept aside and
 * rebuilt, for one: shown until clicked) and, for as long as it holds, that
 * it writes nothing.
 */
export function StoreNotice(): ReactElement | null {
  const layer = storageLayer()
  const status = useSyncExternalStore(layer.subscribe, layer.status)
  const [noticeSeen, setNoticeSeen] = useState(false)
  return (
    <>
      {status.readOnly && (
        <div className="sb-item sb-save-error" id="sb-read-only" role="status">
          {READ_ONLY_NOTICE}
        </div>
      )}
      {status.notice !== null && !noticeSeen && (
        <button
          type="button"
          className="sb-item sb-unreadable"
          id="sb-store-notice"
          role="status"
          title="Скрыть сообщение"
          onClick={() => setNoticeSeen(true)}
        >
          ⚠ {status.notice}
        </button>
      )}
    </>
  )
}
