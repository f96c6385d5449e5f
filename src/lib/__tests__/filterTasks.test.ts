import { describe, expect, it } from 'vitest'
import { filterTaskList, type FilterCriteria } from '../filterTasks'
import { makeTask } from '../../test/factories'
import type { Task } from '../task'


const tasks: Task[] = [
  makeTask({ id: 'a', title: 'Write report', priority: 'critical', tags: ['design'] }),
  makeTask({ id: 'b', title: 'deploy', description: 'REPORT to ops', priority: 'high', tags: ['dev', 'ops'] }),
  makeTask({ id: 'c', title: 'Разработать дизайн', priority: 'medium' }),
  makeTask({ id: 'd', title: 'nospace', description: undefined, priority: 'low', tags: [] }),
]

const ids = (criteria: Partial<FilterCriteria>) =>
  filterTaskList(tasks, { searchQuery: '', activeFilter: 'all', customTags: [], ...criteria }).map((t) => t.id)

describe('filterTaskList', () => {
  it.each<[string, Partial<FilterCriteria>, string[]]>([
    ['no search, filter all', {}, ['a', 'b', 'c', 'd']],
    ['search in capitals finds lower-case title and description', { searchQuery: 'REPORT' }, ['a', 'b']],
    ['search matches Cyrillic regardless of case', { searchQuery: 'ДИЗАЙН' }, ['c']],
    ['tags are not searched', { searchQuery: 'ops' }, ['b']],
    ['a lone space is not trimmed', { searchQuery: ' ' }, ['a', 'b', 'c']],
    ['priority filter', { activeFilter: 'high' }, ['b']],
    ['"design" filter drops tasks without tags', { activeFilter: 'design' }, ['a']],
    ['"dev" filter', { activeFilter: 'dev' }, ['b']],
    ['custom tag filter', { activeFilter: 'ops', customTags: ['ops'] }, ['b']],
    ['deleted custom tag lets everything pass', { activeFilter: 'ops', customTags: [] }, ['a', 'b', 'c', 'd']],
    ['unknown filter value lets everything pass', { activeFilter: 'whatever' }, ['a', 'b', 'c', 'd']],
    ['search and filter combine', { searchQuery: 'report', activeFilter: 'critical' }, ['a']],
    ['a stored custom tag named "all" leaves "all" passing every task', { customTags: ['all'] }, ['a', 'b', 'c', 'd']],
    ['a stored custom tag named like a priority leaves the priority filter', { activeFilter: 'low', customTags: ['low'] }, ['d']],
  ])('%s', (_name, criteria, expected) => {
    expect(ids(criteria)).toEqual(expected)
  })

  it('copes with records lacking tags, description or a text title', () => {
    const odd = [makeTask({ id: 'x', tags: undefined }), { ...makeTask({ id: 'y' }), title: 42 as unknown as string }]
    expect(filterTaskList(odd, { searchQuery: '4', activeFilter: 'dev', customTags: [] })).toEqual([])
    expect(filterTaskList(odd, { searchQuery: '', activeFilter: 'design', customTags: [] })).toEqual([])
  })
})
