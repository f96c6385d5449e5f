import type { ReactElement } from 'react'
import type { TaskFilterState } from '../hooks/useTaskFilter'
import type { Task, TaskFields } from '../lib/task'
import { tagLabel } from '../lib/tags'
import { QuickAdd } from './QuickAdd'

const FIXED_FILTERS: readonly { value: string; label: string }[] = [
  { value: 'all', label: 'ВСЕ' },
  { value: 'critical', label: 'КРИТИЧ.' },
  { value: 'high', label: 'ВЫСОКИЙ' },
  { value: 'medium', label: 'СРЕДНИЙ' },
  { value: 'low', label: 'НИЗКИЙ' },
  { value: 'design', label: 'ДИЗАЙН' },
  { value: 'dev', label: 'РАЗРАБ.' },
]

/** Only this many custom tags get a filter button of their own. */
export const MAX_TAG_FILTERS = 5

export interface FilterBarProps {
  filter: Pick<TaskFilterState, 'searchQuery' | 'setSearchQuery' | 'activeFilter' | 'setActiveFilter'>
  customTags: readonly string[]
  /** Where the quick-add field's Enter puts its new task. */
  addTask: (fields: TaskFields) => Task
}

export function FilterBar({ filter, customTags, addTask }: FilterBarProps): ReactElement {
  const { searchQuery, setSearchQuery: onSearch, activeFilter, setActiveFilter: onFilter } = filter
  return (
    <div className="filter-bar" id="filter-bar">
      <input
        type="text"
        className="search-input"
        id="search-input"
        placeholder="// ПОИСК ЗАДАЧ..."
        value={searchQuery}
        onChange={(e) => onSearch(e.target.value)}
      />
      {FIXED_FILTERS.map(({ value, label }) => (
        <button
          key={value}
          type="button"
          className={activeFilter === value ? 'filter-btn active' : 'filter-btn'}
          data-filter={value}
          onClick={() => onFilter(value)}
        >
          {label}
        </button>
      ))}
      {customTags.slice(0, MAX_TAG_FILTERS).map((tag) => {
        const label = tagLabel(tag)
        const selected = activeFilter === tag
        return (
          <button
            key={tag}
            type="button"
            className={selected ? 'filter-btn active' : 'filter-btn'}
            title={`Фильтр по тегу: ${label}`}
            onClick={() => onFilter(selected ? 'all' : tag)}
          >
            #{label}
          </button>
        )
      })}
      <QuickAdd customTags={customTags} addTask={addTask} />
    </div>
  )
}
