// The page's main-thread cost of one task change with 100,000 tasks in the
// program's store: the task store's new list, the operation handed to the
// storage layer and its batch sent through the bridge (here one that
// serialises the arguments as the real one does and answers at once, so only
// the page's own work is timed; drawing the cards is not included). Run:
//   npx vitest bench --run src/hooks/__bench__/taskChange.bench.ts
import { act, renderHook } from '@testing-library/react'
import { bench, describe } from 'vitest'
import { installStorageLayer, storageLayer } from '../../lib/store/activeStore'
import { createNativeLayer } from '../../lib/store/nativeLayer'
import type { Task } from '../../lib/task'
import { useTaskStore } from '../useTaskStore'

const COUNT = 100_000
const tasks: Task[] = Array.from({ length: COUNT }, (_, i) => ({
  id: `m${i.toString(36)}_abcde`,
  title: `Подготовить отчёт по проекту ${i}`,
  description: i % 3 === 0 ? 'Слайды с результатами спринта и планом на следующий' : '',
  priority: 'medium',
  status: 'backlog',
  quadrant: `q${(i % 4) + 1}`,
  tags: ['dev'],
  completed: false,
  createdAt: '2026-03-01T10:00:00.000Z',
}))

let sentChars = 0
const invoke = async (_cmd: string, args?: Record<string, unknown>) => {
  sentChars += JSON.stringify(args).length
  return { committed: 1 }
}
// The batch goes when flushed, not at a frame: the bench times it with the change.
installStorageLayer(
  createNativeLayer(invoke, { tasks, values: {}, movedFromLocal: true, readOnly: false, notice: null }, () => () => {}),
)
const { result } = renderHook(() => useTaskStore())
const middle = tasks[COUNT / 2].id
const last = tasks[COUNT - 1]

describe(`one task change with ${COUNT.toLocaleString('en')} tasks`, () => {
  bench('toggle done (put of the merged task)', () => {
    act(() => result.current.toggleComplete(middle))
    storageLayer().flush()
  })
  bench('edit a field of the last task', () => {
    act(() => result.current.updateTask(last.id, { title: `правка ${sentChars}` }))
    storageLayer().flush()
  })
  bench('delete and put back (an undo)', () => {
    act(() => result.current.deleteTask(last.id))
    storageLayer().flush()
    act(() => result.current.restoreTask(last, { index: COUNT - 1 }))
    storageLayer().flush()
  })
})
