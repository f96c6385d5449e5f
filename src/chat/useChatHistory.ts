import { useEffect, useState } from 'react'
import { createChatHistoryStore, type ChatHistoryStore, type HistorySaveReport } from './historyStore'

/** The chat history store for the life of the calling component; pending writes go out when the page is hidden or left. */
export function useChatHistory(report?: HistorySaveReport): ChatHistoryStore {
  const [store] = useState(() => createChatHistoryStore(report))
  useEffect(() => {
    const flush = (): void => store.flush()
    // A window closed from the program runs the page's beforeunload only.
    window.addEventListener('pagehide', flush)
    window.addEventListener('beforeunload', flush)
    return () => {
      window.removeEventListener('pagehide', flush)
      window.removeEventListener('beforeunload', flush)
      store.flush()
    }
  }, [store])
  return store
}
