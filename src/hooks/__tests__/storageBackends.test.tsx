import { act, renderHook } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { usernamePref } from '../../lib/preferences'
import { resetStorageLayer, storageLayer } from '../../lib/store/activeStore'
import { MOVED_MARK_KEY, TASKS_KEY } from '../../lib/store/storeOps'
import { startStorage } from '../../lib/store/startStorage'
import type { Task } from '../../lib/task'
import { resetUnreadableRecord } from '../../lib/unreadable'
import { makeTask, makeTasks } from '../../test/factories'
import { createFakeStore, type FakeStore } from '../../test/fakeStore'
import { usePersistedState } from '../usePersistedState'
import { useSaveHealth } from '../useSaveHealth'
import { useTaskStore } from '../useTaskStore'

/** One back end of the storage layer, seen from outside: what it holds and how often it was written. */
interface Backend {
  start: (tasks: Task[], values?: Record<string, string>) => Promise<void>
  storedTasks: () => Task[]
  storedValue: (key: string) => string | null
  /** Every write fails from now (a full disk) until called with false. */
  refuse: (on: boolean) => void
  /** Writes of the task list so far. */
  taskWrites: () => number
}

const FRAME_MS = 16
const testFrame = (callback: () => void) => {
  const timer = setTimeout(callback, FRAME_MS)
  return () => clearTimeout(timer)
}

let fake: FakeStore
function nativeBackend(): Backend {
  return {
    start: async (tasks, values = {}) => {
      fake = createFakeStore({ tasks, values, moved: true })
      window.__NATIVE__ = { core: { invoke: fake.invoke } }
      await startStorage(testFrame)
    },
    storedTasks: () => fake.state.tasks,
    storedValue: (key) => fake.state.values[key] ?? null,
    refuse: (on) => {
      fake.state.refuse = on ? 'Хранилище отказало: диск заполнен' : null
    },
    taskWrites: () => fake.batches().filter((ops) => ops.some((op) => op.op !== 'set')).length,
  }
}

function localBackend(): Backend {
  const original = Storage.prototype.setItem
  let refusing = false
  let writes = 0
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
    if (refusing) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError')
    if (key === TASKS_KEY) writes++
    original.call(this, key, value)
  })
  return {
    start: async (tasks, values = {}) => {
      original.call(window.localStorage, TASKS_KEY, JSON.stringify(tasks))
      for (const [key, value] of Object.entries(values)) original.call(window.localStorage, key, value)
      writes = 0
    },
    storedTasks: () => JSON.parse(window.localStorage.getItem(TASKS_KEY) ?? 'null') as Task[],
    storedValue: (key) => window.localStorage.getItem(key),
    refuse: (on) => {
      refusing = on
    },
    taskWrites: () => writes,
  }
}

/** Lets every waiting write, frame and answer run. */
const settle = () =>
  act(async () => {
    for (let i = 0; i < 8; i++) await vi.advanceTimersByTimeAsync(1_100)
  })

async function open(backend: Backend, tasks: Task[] = makeTasks(['a', 'b', 'c'])) {
  await backend.start(tasks)
  const view = renderHook(() => {
    const health = useSaveHealth()
    const store = useTaskStore(health.report)
    const name = usePersistedState(usernamePref, health.report)
    return { health, store, name }
  })
  await settle()
  return view.result
}

const ids = (list: readonly Task[]) => list.map((t) => t.id)

/** Runs an all-or-nothing step to its answer, frames and all. */
async function answer<T>(step: () => Promise<T>): Promise<{ ok: true; value: T } | { ok: false; error: unknown }> {
  let outcome: Promise<{ ok: true; value: T } | { ok: false; error: unknown }> | undefined
  await act(async () => {
    outcome = step().then(
      (value) => ({ ok: true as const, value }),
      (error: unknown) => ({ ok: false as const, error }),
    )
    await vi.advanceTimersByTimeAsync(FRAME_MS * 2)
  })
  return (await outcome) as { ok: true; value: T } | { ok: false; error: unknown }
}

type Page = Awaited<ReturnType<typeof open>>

interface Case {
  name: string
  only?: 'native'
  run: (backend: Backend, page: Page) => Promise<void>
}

const CASES: Case[] = [
  {
    name: 'a put, a change, a delete and a set reach storage as the page shows them',
    run: async (backend, page) => {
      let added: Task | undefined
      act(() => {
        added = page.current.store.addTask({ title: 'новая', priority: 'high', status: 'backlog', quadrant: 'q1', tags: [], completed: false })
      })
      await settle()
      act(() => page.current.store.updateTask('a', { title: 'изменена', dueDate: undefined }))
      act(() => page.current.store.toggleComplete('b'))
      act(() => page.current.store.deleteTask('c'))
      act(() => page.current.name[1]('Оператор'))
      await settle()
      expect(ids(page.current.store.tasks)).toEqual(['a', 'b', added?.id])
      expect(backend.storedTasks()).toEqual(page.current.store.tasks)
      expect(backend.storedTasks()[1].completed).toBe(true)
      expect(backend.storedValue(usernamePref.key)).toBe('Оператор')
      expect(page.current.health.failing).toBe(false)
    },
  },
  {
    name: 'changes within one frame are written together, once',
    run: async (backend, page) => {
      const before = backend.taskWrites()
      act(() => {
        page.current.store.toggleComplete('a')
        page.current.store.moveTask('b', { quadrant: 'q3' })
        page.current.store.deleteTask('c')
      })
      await settle()
      expect(backend.taskWrites() - before).toBe(1)
      expect(backend.storedTasks()).toEqual([
        expect.objectContaining({ id: 'a', completed: true }),
        expect.objectContaining({ id: 'b', quadrant: 'q3' }),
      ])
    },
  },
  {
    name: 'a refused write warns, keeps what was typed, and goes again once writes work',
    run: async (backend, page) => {
      backend.refuse(true)
      act(() => page.current.store.updateTask('a', { title: 'набрано при полном диске' }))
      await settle()
      expect(page.current.health.failing).toBe(true)
      expect(page.current.store.tasks[0].title).toBe('набрано при полном диске')
      expect(backend.storedTasks()[0].title).toBe('a')
      backend.refuse(false)
      act(() => page.current.store.deleteTask('c'))
      await settle()
      expect(page.current.health.failing).toBe(false)
      expect(backend.storedTasks()).toEqual([expect.objectContaining({ title: 'набрано при полном диске' }), expect.objectContaining({ id: 'b' })])
    },
  },
  {
    name: 'a refused write is tried again by itself after a while',
    only: 'native',
    run: async (backend, page) => {
      backend.refuse(true)
      act(() => page.current.store.deleteTask('b'))
      await settle()
      expect(page.current.health.failing).toBe(true)
      backend.refuse(false)
      await settle()
      expect(page.current.health.failing).toBe(false)
      expect(ids(backend.storedTasks())).toEqual(['a', 'c'])
    },
  },
  {
    name: 'an import is written whole or not at all, and shown only once written',
    run: async (backend, page) => {
      const fields = Array.from({ length: 50 }, (_, i) => ({ title: `импорт ${i}`, priority: 'low', status: 'backlog', quadrant: 'q4', completed: false }))
      backend.refuse(true)
      const refused = await answer(() => page.current.store.importTasks(fields, { vortak7_tags: '["импорт"]' }))
      expect(refused.ok).toBe(false)
      expect(String(!refused.ok && refused.error)).toMatch(/заполн|quota/i)
      expect(ids(page.current.store.tasks)).toEqual(['a', 'b', 'c'])
      expect(ids(backend.storedTasks())).toEqual(['a', 'b', 'c'])
      expect(backend.storedValue('vortak7_tags')).toBeNull()

      backend.refuse(false)
      const done = await answer(() => {
        const promise = page.current.store.importTasks(fields, { vortak7_tags: '["импорт"]' })
        // Nothing shows before it is written.
        expect(page.current.store.tasks).toHaveLength(3)
        return promise
      })
      expect(done.ok).toBe(true)
      expect(page.current.store.tasks).toHaveLength(53)
      expect(ids(backend.storedTasks())).toEqual(ids(page.current.store.tasks))
      expect(backend.storedValue('vortak7_tags')).toBe('["импорт"]')
    },
  },
  {
    name: 'a restored backup replaces the list, and the list it replaced can be put back',
    run: async (backend, page) => {
      const backup = makeTasks(['x', 'y'])
      const replaced = await answer(() => page.current.store.replaceTasks(backup))
      expect(ids(page.current.store.tasks)).toEqual(['x', 'y'])
      expect(ids(backend.storedTasks())).toEqual(['x', 'y'])
      expect(replaced.ok && ids(replaced.value)).toEqual(['a', 'b', 'c'])
      if (replaced.ok) await answer(() => page.current.store.replaceTasks(replaced.value))
      expect(ids(page.current.store.tasks)).toEqual(['a', 'b', 'c'])
      await settle()
      expect(ids(backend.storedTasks())).toEqual(['a', 'b', 'c'])
    },
  },
  {
    name: 'an undone delete goes back before the task that followed it',
    run: async (backend, page) => {
      const task = page.current.store.tasks[1]
      act(() => page.current.store.deleteTask('b'))
      await settle()
      act(() => page.current.store.restoreTask(task, { index: 1, previous: 'a', next: 'c' }))
      await settle()
      expect(ids(backend.storedTasks())).toEqual(['a', 'b', 'c'])
    },
  },
  {
    name: 'a read-only store writes nothing and says so; the page keeps what was typed',
    only: 'native',
    run: async (backend, page) => {
      fake.state.readOnly = true
      await act(() => storageLayer().reload())
      const before = fake.calls.length
      expect(storageLayer().status().readOnly).toBe(true)
      act(() => page.current.store.updateTask('a', { title: 'не сохранится' }))
      await settle()
      expect(page.current.store.tasks[0].title).toBe('не сохранится')
      expect(fake.calls.slice(before).map((c) => c.cmd)).not.toContain('store_apply')
      let refused = await answer(() => page.current.store.importTasks([{ title: 'нет', priority: 'low', status: 'backlog', quadrant: 'q1', completed: false }]))
      expect(refused.ok).toBe(false)
      refused = await answer(() => page.current.store.replaceTasks([]))
      expect(refused.ok).toBe(false)
      expect(page.current.store.tasks).toHaveLength(3)
      expect(backend.storedTasks()[0].title).toBe('a')
    },
  },
  {
    name: 'completing a recurring task keeps it and adds the next occurrence; taking it back removes that one',
    run: async (backend, page) => {
      let weekly: Task | undefined
      act(() => {
        weekly = page.current.store.addTask({
          title: 'планёрка',
          description: 'по вторникам',
          priority: 'high',
          status: 'review',
          quadrant: 'q1',
          tags: ['dev'],
          estimate: 1.5,
          dueDate: '2026-03-03',
          dueTime: '10:00',
          completed: false,
          recurrence: { rule: 'FREQ=WEEKLY;BYDAY=TU', from: 'due' },
        })
      })
      const id = weekly?.id as string
      // The rule follows createdAt, where the export writes it.
      expect(Object.keys(weekly as Task).slice(-3)).toEqual(['id', 'createdAt', 'recurrence'])
      act(() => page.current.store.toggleComplete(id))
      await settle()
      const stored = backend.storedTasks()
      expect(stored).toHaveLength(5)
      expect(stored[3]).toMatchObject({ id, completed: true, status: 'review', dueDate: '2026-03-03' })
      const next = stored[4]
      expect(next.id).not.toBe(id)
      expect(next).toEqual({
        title: 'планёрка',
        description: 'по вторникам',
        priority: 'high',
        status: 'backlog',
        quadrant: 'q1',
        tags: ['dev'],
        estimate: 1.5,
        dueDate: '2026-03-10',
        dueTime: '10:00',
        completed: false,
        id: next.id,
        createdAt: expect.any(String) as string,
        recurrence: { rule: 'FREQ=WEEKLY;BYDAY=TU', from: 'due' },
      })
      expect(Object.keys(next).slice(-1)).toEqual(['recurrence'])
      expect(page.current.store.tasks).toEqual(stored)

      // Completing the next one as well, then deleting it, leaves the first two.
      act(() => page.current.store.toggleComplete(next.id))
      await settle()
      expect(backend.storedTasks().map((t) => t.dueDate)).toContain('2026-03-17')
      const third = backend.storedTasks()[5]
      act(() => page.current.store.deleteTask(third.id))
      // The check box again: the first one is open and its occurrence gone.
      act(() => page.current.store.toggleComplete(id))
      await settle()
      expect(backend.storedTasks().map((t) => [t.id, t.completed])).toEqual([
        ['a', false],
        ['b', false],
        ['c', false],
        [id, false],
      ])
      expect(page.current.store.tasks).toEqual(backend.storedTasks())
    },
  },
  {
    name: 'a drop into "done" completes a recurring task like the check box; a rule from the completion counts from today',
    run: async (backend, page) => {
      vi.setSystemTime(new Date(2026, 2, 20, 18, 0))
      let task: Task | undefined
      act(() => {
        task = page.current.store.addTask({
          title: 'уборка', priority: 'low', status: 'inprogress', quadrant: 'q4', completed: false, dueDate: '2026-03-01',
          recurrence: { rule: 'FREQ=WEEKLY;INTERVAL=2', from: 'completion' },
        })
      })
      const id = (task as Task).id
      act(() => page.current.store.moveTask(id, { status: 'done', completed: true }))
      await settle()
      expect(backend.storedTasks().slice(3)).toEqual([
        expect.objectContaining({ id, status: 'done', completed: true, dueDate: '2026-03-01' }),
        expect.objectContaining({ title: 'уборка', status: 'backlog', completed: false, dueDate: '2026-04-03' }),
      ])
      // Editing the completed task leaves its occurrence; reopening it by a drop takes it away.
      act(() => page.current.store.updateTask(id, { title: 'уборка кухни' }))
      act(() => page.current.store.moveTask(id, { status: 'review', completed: false }))
      await settle()
      expect(backend.storedTasks().slice(3)).toEqual([expect.objectContaining({ id, title: 'уборка кухни', completed: false })])
    },
  },
  {
    name: 'completing the last occurrence of a rule, or a repeating task without a due date, adds nothing',
    run: async (backend, page) => {
      act(() => {
        page.current.store.addTasks([
          { title: 'последний', priority: 'low', status: 'backlog', quadrant: 'q4', completed: false, dueDate: '2026-03-10', recurrence: { rule: 'FREQ=DAILY;UNTIL=20260310', from: 'due' } },
          { title: 'без срока', priority: 'low', status: 'backlog', quadrant: 'q4', completed: false, recurrence: { rule: 'FREQ=DAILY', from: 'completion' } },
        ])
      })
      const [last, undated] = page.current.store.tasks.slice(3)
      act(() => {
        page.current.store.toggleComplete(last.id)
        page.current.store.toggleComplete(undated.id)
      })
      await settle()
      expect(backend.storedTasks()).toHaveLength(5)
      expect(backend.storedTasks().slice(3).every((t) => t.completed)).toBe(true)
    },
  },
  {
    name: 'a store changed elsewhere is shown, with the changes not yet written on top',
    only: 'native',
    run: async (_backend, page) => {
      fake.state.tasks.push(makeTask({ id: 'из командной строки' }))
      fake.state.values[usernamePref.key] = 'Извне'
      act(() => page.current.store.deleteTask('a'))
      await act(() => storageLayer().reload())
      expect(ids(page.current.store.tasks)).toEqual(['b', 'c', 'из командной строки'])
      expect(page.current.name[0]).toBe('Извне')
      await settle()
      expect(ids(fake.state.tasks)).toEqual(['b', 'c', 'из командной строки'])
    },
  },
]

beforeEach(() => {
  vi.useFakeTimers()
  resetUnreadableRecord()
  resetStorageLayer()
})
afterEach(() => {
  resetStorageLayer()
  vi.useRealTimers()
  vi.restoreAllMocks()
})

describe.each([
  { kind: 'native' as const, make: nativeBackend },
  { kind: 'local' as const, make: localBackend },
])('the storage layer over $kind', ({ kind, make }) => {
  it.each(CASES.filter((c) => !c.only || c.only === kind))('$name', async ({ run }) => {
    const backend = make()
    const page = await open(backend)
    await run(backend, page)
  })
})

describe('the first start with the store', () => {
  const localData = () => {
    window.localStorage.setItem(TASKS_KEY, JSON.stringify([...makeTasks(['l1', 'l2']), 'не задача']))
    window.localStorage.setItem('vortak7_tags', '["склад"]')
    window.localStorage.setItem('vortak7_chat_messages', '[]')
    window.localStorage.setItem('другое', 'не наше')
  }
  const boot = async (store: FakeStore) => {
    resetStorageLayer()
    window.__NATIVE__ = { core: { invoke: store.invoke } }
    await startStorage(testFrame)
  }

  it('moves every key of local storage in one call, then marks it; the page reads the store', async () => {
    localData()
    const store = createFakeStore()
    await boot(store)
    const moves = store.calls.filter((c) => c.cmd === 'store_move_local')
    expect(moves).toHaveLength(1)
    expect(ids(store.state.tasks)).toEqual(['l1', 'l2'])
    expect(store.state.values).toMatchObject({ vortak7_tags: '["склад"]', vortak7_chat_messages: '[]' })
    // The list read only in part: its whole text is kept, as the page keeps it.
    expect(JSON.parse(store.state.values.vortak7_tasks_unreadable)).toHaveLength(3)
    expect(store.state.values).not.toHaveProperty('другое')
    expect(window.localStorage.getItem(MOVED_MARK_KEY)).toBe('1')
    expect(window.localStorage.getItem(TASKS_KEY)).not.toBeNull()
    expect(ids(storageLayer().tasks() ?? [])).toEqual(['l1', 'l2'])
    expect(storageLayer().read('vortak7_tags')).toBe('["склад"]')
  })

  it('a start cut short before the mark moves nothing twice', async () => {
    localData()
    const store = createFakeStore()
    await boot(store)
    window.localStorage.removeItem(MOVED_MARK_KEY)
    await boot(store)
    expect(ids(store.state.tasks)).toEqual(['l1', 'l2'])
  })

  it('a move that did not commit is made again at the next start, once', async () => {
    localData()
    const store = createFakeStore()
    store.state.refuse = 'Хранилище отказало: диск заполнен'
    await expect(boot(store)).rejects.toBe('Хранилище отказало: диск заполнен')
    expect(window.localStorage.getItem(MOVED_MARK_KEY)).toBeNull()
    store.state.refuse = null
    await boot(store)
    expect(ids(store.state.tasks)).toEqual(['l1', 'l2'])
    expect(window.localStorage.getItem(MOVED_MARK_KEY)).toBe('1')
  })

  it('moves nothing already marked moved, and a new store begins with the first-start list', async () => {
    localData()
    window.localStorage.setItem(MOVED_MARK_KEY, '1')
    const store = createFakeStore()
    await boot(store)
    expect(store.state.values).toEqual({})
    expect(store.state.tasks.length).toBeGreaterThan(0)
    expect(ids(store.state.tasks)).not.toContain('l1')
  })

  it('a store that cannot be opened rejects with its own text', async () => {
    const invoke = vi.fn(() => Promise.reject('Хранилище недоступно: Permission denied'))
    resetStorageLayer()
    window.__NATIVE__ = { core: { invoke } }
    await expect(startStorage(testFrame)).rejects.toBe('Хранилище недоступно: Permission denied')
    expect(storageLayer().kind).toBe('local')
  })
})
