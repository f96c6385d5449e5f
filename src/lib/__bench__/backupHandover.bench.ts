// The main thread's cost of handing 5,000 tasks over for a backup: building
// the export text and passing it to the bridge (here a bridge that answers at
// once, so only the page's own work is timed). Run:
//   npx vitest bench --run src/lib/__bench__/backupHandover.bench.ts
import { bench, describe } from 'vitest'
import { handOverBackup } from '../backups'
import type { Task } from '../task'

const PRIORITIES = ['critical', 'high', 'medium', 'low'] as const
const tasks: Task[] = Array.from({ length: 5000 }, (_, i) => ({
  id: `m${i.toString(36)}_abcde`,
  title: `Подготовить отчёт по проекту ${i}`,
  description: i % 3 === 0 ? 'Слайды с результатами спринта и планом на следующий' : '',
  priority: PRIORITIES[i % 4],
  status: 'backlog',
  quadrant: `q${(i % 4) + 1}`,
  ...(i % 2 === 0 ? { dueDate: '2026-03-20', dueTime: '18:00' } : {}),
  ...(i % 5 === 0 ? { estimate: 2.5 } : {}),
  tags: ['dev', 'urgent'],
  completed: i % 7 === 0,
  createdAt: '2026-03-01T10:00:00.000Z',
}))

let handedChars = 0
window.__NATIVE__ = {
  core: {
    invoke: async (_cmd: string, args?: Record<string, unknown>) => {
      handedChars = String(args?.text).length
      return { name: 'n', time: '2026-03-20T10:00:00.000Z', size: handedChars, taskCount: tasks.length }
    },
  },
}

describe(`hand-over of ${tasks.length} tasks`, () => {
  bench(
    'export text built and passed to the bridge',
    async () => {
      await handOverBackup(tasks, ['mine'], ['qa'])
    },
    { time: 3000, teardown: () => console.log(`export text: ${handedChars} characters`) },
  )
})
