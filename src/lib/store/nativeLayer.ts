import type { Task } from '../task'
import type { StorageLayer, StoreStatus } from './storageLayer'
import { applyTaskOps, applyValueOps, reasonText, type StoreOp } from './storeOps'

export type Invoke = (cmd: string, args?: Record<string, unknown>) => Promise<unknown>

/** What `store_open` answers. */
export interface OpenedStore {
  tasks: Task[]
  values: Record<string, string>
  movedFromLocal: boolean
  readOnly: boolean
  notice: string | null
}

/** Runs a callback once before a coming frame. */
export type FrameScheduler = (callback: () => void) => () => void

/** A refused batch is tried again this long after, if no other write tries it sooner. */
export const STORE_RETRY_MS = 5_000

/** A hidden window may draw no frames: a batch then goes this long after it was queued. */
export const FRAME_FALLBACK_MS = 100

export const READ_ONLY_REFUSAL = 'Хранилище открыто только для чтения: изменения не сохраняются.'

const BAD_ANSWER = 'Неверный ответ хранилища'

/** The next frame, or a timer where none is drawn. */
export const nextFrame: FrameScheduler = (callback) => {
  let done = false
  const run = () => {
    if (done) return
    done = true
    cancelAnimationFrame(frame)
    clearTimeout(timer)
    callback()
  }
  const frame = requestAnimationFrame(run)
  const timer = setTimeout(run, FRAME_FALLBACK_MS)
  return () => {
    done = true
    cancelAnimationFrame(frame)
    clearTimeout(timer)
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
}

/** Checks `store_open`'s answer; anything else is a store that cannot be used. */
export function parseOpened(answer: unknown): OpenedStore {
  if (!isRecord(answer) || !Array.isArray(answer.tasks) || !isRecord(answer.values)) throw new Error(BAD_ANSWER)
  const values: Record<string, string> = {}
  for (const [key, value] of Object.entries(answer.values)) if (typeof value === 'string') values[key] = value
  return {
    tasks: answer.tasks.filter(isRecord) as Task[],
    values,
    movedFromLocal: answer.movedFromLocal === true,
    readOnly: answer.readOnly === true,
    notice: typeof answer.notice === 'string' && answer.notice !== '' ? answer.notice : null,
  }
}

interface Batch {
  ops: StoreOp[]
  /** An all-or-nothing step someone waits for; never merged with other changes. */
  waiter?: { resolve: () => void; reject: (error: Error) => void }
}

/**
 * The program's store as the page sees it: what `store_open` gave, read
 * synchronously, and changes sent as operations, gathered per frame into one
 * `store_apply` at a time, in order. A refused batch is kept (what was typed
 * stays on screen) and goes again with the next write or after a while.
 */
export function createNativeLayer(
  invoke: Invoke,
  opened: OpenedStore,
  frame: FrameScheduler = nextFrame,
  retryMs: number = STORE_RETRY_MS,
): StorageLayer {
  let values = { ...opened.values }
  // A list value appended to since it was last read: its text is built only when read.
  const lists = new Map<string, readonly unknown[]>()
  let tasks: Task[] | null = opened.tasks
  let status: StoreStatus = { failing: false, failure: null, readOnly: opened.readOnly, notice: opened.notice }
  const queue: Batch[] = []
  let inFlight: Batch | null = null
  let cancelFrame: (() => void) | null = null
  let retryTimer: ReturnType<typeof setTimeout> | null = null
  const listeners = new Set<() => void>()
  const reloadListeners = new Set<(list: Task[]) => void>()

  const setStatus = (changes: Partial<StoreStatus>): void => {
    const next = { ...status, ...changes }
    if (next.failing === status.failing && next.failure === status.failure && next.readOnly === status.readOnly) {
      if (next.notice === status.notice) return
    }
    status = next
    for (const listener of listeners) listener()
  }

  const send = (): void => {
    cancelFrame = null
    if (inFlight || queue.length === 0) return
    const batch = queue.shift() as Batch
    inFlight = batch
    let answer: Promise<unknown>
    try {
      answer = invoke('store_apply', { ops: batch.ops })
    } catch (error) {
      answer = Promise.reject(error)
    }
    answer.then(
      () => {
        inFlight = null
        if (batch.waiter) batch.waiter.resolve()
        else if (status.failing) {
          if (retryTimer !== null) clearTimeout(retryTimer)
          retryTimer = null
          setStatus({ failing: false, failure: null })
        }
        // A write that went through shows the store works again: what it refused goes now.
        if (queue.length > 0) sendSoon()
      },
      (error: unknown) => {
        inFlight = null
        const reason = reasonText(error)
        if (batch.waiter) {
          batch.waiter.reject(new Error(reason))
          if (queue.length > 0 && !status.failing) sendSoon()
          return
        }
        // Kept in front, joined with the changes that came since, in their order.
        const next = queue[0]
        if (next && !next.waiter) next.ops = [...batch.ops, ...next.ops]
        else queue.unshift(batch)
        // A step waiting behind a refused change would only wait: it is told why now.
        while (queue.length > 1 && queue[1].waiter) queue.splice(1, 1)[0].waiter?.reject(new Error(reason))
        console.error('The store refused changes:', reason)
        setStatus({ failing: true, failure: reason })
        if (retryTimer !== null) clearTimeout(retryTimer)
        retryTimer = setTimeout(() => {
          retryTimer = null
          sendSoon()
        }, retryMs)
      },
    )
  }

  function sendSoon(): void {
    if (cancelFrame || inFlight) return
    cancelFrame = frame(send)
  }

  const enqueue = (ops: readonly StoreOp[]): void => {
    if (status.readOnly || ops.length === 0) return
    const last = queue[queue.length - 1]
    if (last && !last.waiter) last.ops.push(...ops)
    else queue.push({ ops: [...ops] })
    sendSoon()
  }

  const pendingOps = (): StoreOp[] => [...(inFlight?.ops ?? []), ...queue.flatMap((b) => b.ops)]

  const reload = async (): Promise<void> => {
    const fresh = parseOpened(await invoke('store_open', {}))
    const waiting = pendingOps()
    lists.clear()
    values = applyValueOps(fresh.values, waiting)
    tasks = applyTaskOps(fresh.tasks, waiting)
    setStatus({ readOnly: fresh.readOnly })
    for (const listener of reloadListeners) listener(tasks)
  }

  return {
    kind: 'native',
    read: (key) => {
      const list = lists.get(key)
      if (list) {
        values[key] = JSON.stringify(list)
        lists.delete(key)
      }
      return values[key] ?? null
    },
    write: (key, value) => {
      const wasList = lists.delete(key)
      if (!wasList && (values[key] ?? null) === value) return
      if (value === null) delete values[key]
      else values[key] = value
      enqueue([{ op: 'set', key, value }])
    },
    append: (key, items, all) => {
      if (items.length === 0) return
      lists.set(key, all)
      delete values[key]
      enqueue([{ op: 'append', key, items: [...items], keep: all.length }])
    },
    tasks: () => tasks,
    change: enqueue,
    commit: (ops) => {
      if (status.readOnly) return Promise.reject(new Error(READ_ONLY_REFUSAL))
      return new Promise<void>((resolve, reject) => {
        queue.push({ ops: [...ops], waiter: { resolve, reject } })
        sendSoon()
      }).then(() => {
        values = applyValueOps(values, ops)
      })
    },
    flush: () => {
      if (!cancelFrame) return
      cancelFrame()
      send()
    },
    retryFailed: () => {
      if (status.failing) sendSoon()
    },
    status: () => status,
    subscribe: (listener) => {
      listeners.add(listener)
      return () => listeners.delete(listener)
    },
    onReload: (listener) => {
      reloadListeners.add(listener)
      return () => reloadListeners.delete(listener)
    },
    reload,
  }
}
