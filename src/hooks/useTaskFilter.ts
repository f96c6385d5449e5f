import { useCallback, useDeferredValue, useMemo, useState } from 'react'
import { filterTaskList } from '../lib/filterTasks'
import type { Task } from '../lib/task'

/** The tasks a view lists; the same function until the search, the filter or the tags change. */
export type TaskFilter = (tasks: readonly Task[]) => Task[]

export interface TaskFilterState {
  searchQuery: string
  setSearchQuery: (query: string) => void
  activeFilter: string
  setActiveFilter: (filter: string) => void
  filterTasks: TaskFilter
}

/** The frame's search field and filter buttons; they stay when the view changes. */
export function useTaskFilter(customTags: readonly string[]): TaskFilterState {
  const [activeFilter, setActiveFilter] = useState('all')
  const [searchQuery, setSearchQuery] = useState('')
  // The field shows every keystroke at once; the views filter by a deferred
  // copy, so typing stays responsive while a long list is redrawn behind it.
  const deferredQuery = useDeferredValue(searchQuery)
  const filterTasks = useCallback<TaskFilter>(
    (list) => filterTaskList(list, { searchQuery: deferredQuery, activeFilter, customTags }),
    [deferredQuery, activeFilter, customTags],
  )
  return useMemo(
    () => ({ searchQuery, setSearchQuery, activeFilter, setActiveFilter, filterTasks }),
    [searchQuery, activeFilter, filterTasks],
  )
}
