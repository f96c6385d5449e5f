import type { Task } from './task'

export const PRIORITY_FILTERS = ['critical', 'high', 'medium', 'low'] as const
export const TAG_FILTERS = ['design', 'dev'] as const
/** The filter ids that are not tags; a custom tag or column may not take one. */
export const FIXED_FILTER_IDS: readonly string[] = ['all', ...PRIORITY_FILTERS]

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
  // Checked first: a stored custom tag named "all" must not turn "everything" into "tagged all".
  if (filter === 'all') return true
  if ((PRIORITY_FILTERS as readonly string[]).includes(filter)) return task.priority === filter
  if ((TAG_FILTERS as readonly string[]).includes(filter) || customTags.includes(filter)) {
    return Array.isArray(task.tags) && task.tags.includes(filter)
  }
  // A tag filter whose tag has since been deleted lets everything through.
  return true
}

/** The tasks of `tasks` that pass the search and the filter, in their given order. */
export function filterTaskList(tasks: readonly Task[], criteria: FilterCriteria): Task[] {
  const { searchQuery, activeFilter, customTags } = criteria
  return tasks.filter((t) => matchesSearch(t, searchQuery) && matchesFilter(t, activeFilter, customTags))
}
