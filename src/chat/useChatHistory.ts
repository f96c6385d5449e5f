import { useEffect, useState } from 'react'
import { onPageLeaving } from '../lib/pageLeaving'
import { createChatHistoryStore, type ChatHistoryStore, type HistorySaveReport } from './historyStore'

/** The chat history store for the life of the calling component; pending writes go out when the page is hidden or left or its window closes. */
export function useChatHistory(report?: HistorySaveReport): ChatHistoryStore {
  const [store] = useState(() => createChatHistoryStore(report))
  useEffect(() => {
    const stop = onPageLeaving(store.flush)
    return () => {
      stop()
      store.flush()
    }
  }, [store])
  return store
}
