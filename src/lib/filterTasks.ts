import type { Task } from './task'

export const PRIORITY_FILTERS = ['critical', 'high', 'medium', 'low'] as const
export const TAG_FILTERS = ['design', 'dev'] as const

export interface FilterCriteria {
  searchQuery: string
  activeFilter: string
  customTags: readonly string[]
}

function matchesSearch(task: Task, query: string): boolean {
  if (query === '') return true
  const q = query.toLowerCase()
  const title = typeof task.title === 'string' ? task.title : ''
  const description = typeof task.description === 'string' ? task.description : ''
  return title.toLowerCase().includes(q) || description.toLowerCase().includes(q)
}

function matchesFilter(task: Task, filter: string, customTags: readonly string[]): boolean {
  if ((PRIORITY_FILTERS as readonly string[]).includes(filter)) return task.priority === filter
  if ((TAG_FILTERS as readonly string[]).includes(filter) || customTags.includes(filter)) {
    return Array.isArray(task.tags) && task.tags.includes(filter)
  }
  // "all", and a tag filter whose tag has since been deleted, let everything through.
  return true
}

/** The tasks of `tasks` that pass the search and the filter, in their given order. */
export function filterTaskList(tasks: readonly Task[], criteria: FilterCriteria): Task[] {
  const { searchQuery, activeFilter, customTags } = criteria
  return tasks.filter((t) => matchesSearch(t, searchQuery) && matchesFilter(t, activeFilter, customTags))
}
