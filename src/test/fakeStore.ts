import type { Task } from '../lib/task'

type Args = Record<string, unknown> | undefined

interface Op {
  op: string
  task?: Task
  before?: string
  id?: string
  tasks?: Task[]
  key?: string
  value?: string | null
  items?: unknown[]
  keep?: number
}

/**
 * The program's store as the bridge contract describes it, in memory: every
 * call is recorded, each `store_apply` is one all-or-nothing step, the move of
 * local storage is taken once. `refuse` makes every write fail with its text.
 */
export function createFakeStore(initial: { tasks?: Task[]; values?: Record<string, string>; moved?: boolean } = {}) {
  const state = {
    tasks: [...(initial.tasks ?? [])],
    values: { ...(initial.values ?? {}) } as Record<string, string>,
    moved: initial.moved ?? false,
    readOnly: false,
    notice: null as string | null,
    refuse: null as string | null,
  }
  const calls: { cmd: string; args: Args }[] = []

  const put = (list: Task[], task: Task, before?: string) => {
    const at = list.findIndex((t) => t.id === task.id)
    if (at >= 0) list[at] = task
    else {
      const b = before === undefined ? -1 : list.findIndex((t) => t.id === before)
      if (b >= 0) list.splice(b, 0, task)
      else list.push(task)
    }
  }

  const refusal = (): string | null => (state.readOnly ? 'Хранилище только для чтения' : state.refuse)

  const commands: Record<string, (args: Args) => unknown> = {
    store_open: () => ({
      tasks: structuredClone(state.tasks),
      values: { ...state.values },
      movedFromLocal: state.moved,
      readOnly: state.readOnly,
      notice: state.notice,
    }),
    store_apply: (args) => {
      const refused = refusal()
      if (refused) throw refused
      const tasks = [...state.tasks]
      const values = { ...state.values }
      for (const op of (args?.ops ?? []) as Op[]) {
        if (op.op === 'put_task' && op.task) put(tasks, structuredClone(op.task), op.before)
        else if (op.op === 'delete_task') {
          const at = tasks.findIndex((t) => t.id === op.id)
          if (at >= 0) tasks.splice(at, 1)
        } else if (op.op === 'replace_tasks' && op.tasks) tasks.splice(0, tasks.length, ...structuredClone(op.tasks))
        else if (op.op === 'set' && op.key !== undefined) {
          if (op.value === null || op.value === undefined) delete values[op.key]
          else values[op.key] = op.value
        } else if (op.op === 'append' && op.key !== undefined && Array.isArray(op.items)) {
          let list: unknown[] = []
          try {
            const stored: unknown = JSON.parse(values[op.key] ?? '[]')
            if (Array.isArray(stored)) list = stored
          } catch {
            // a value that is not a list is replaced
          }
          list.push(...structuredClone(op.items))
          values[op.key] = JSON.stringify(list.slice(Math.max(0, list.length - (op.keep ?? 0))))
        } else throw `unknown op ${op.op}`
      }
      state.tasks = tasks
      state.values = values
      return { committed: ((args?.ops ?? []) as Op[]).length }
    },
    store_move_local: (args) => {
      const refused = refusal()
      if (refused) throw refused
      if (state.moved) return { moved: false }
      const ids = new Set(state.tasks.map((t) => t.id))
      for (const task of (args?.tasks ?? []) as Task[]) {
        if (ids.has(task.id)) continue
        ids.add(task.id)
        state.tasks.push(structuredClone(task))
      }
      Object.assign(state.values, args?.values ?? {})
      state.moved = true
      return { moved: true }
    },
  }

  const invoke = (cmd: string, args?: Args): Promise<unknown> => {
    calls.push({ cmd, args })
    const command = commands[cmd]
    if (!command) return Promise.reject(`unknown command ${cmd}`)
    try {
      return Promise.resolve(command(args))
    } catch (error) {
      return Promise.reject(error)
    }
  }

  return {
    state,
    calls,
    invoke,
    /** The ops of every store_apply so far, one list per call. */
    batches: () => calls.filter((c) => c.cmd === 'store_apply').map((c) => (c.args?.ops ?? []) as Op[]),
  }
}

export type FakeStore = ReturnType<typeof createFakeStore>
