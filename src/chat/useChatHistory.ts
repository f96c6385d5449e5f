import { useEffect, useState } from 'react'
import { createChatHistoryStore, type ChatHistoryStore, type HistorySaveReport } from './historyStore'

/** The chat history store for the life of the calling component; pending writes go out when the page is hidden. */
export function useChatHistory(report?: HistorySaveReport): ChatHistoryStore {
  const [store] = useState(() => createChatHistoryStore(report))
  useEffect(() => {
    const flush = (): void => store.flush()
    window.addEventListener('pagehide', flush)
    return () => {
      window.removeEventListener('pagehide', flush)
      store.flush()
    }
  }, [store])
  return store
}
