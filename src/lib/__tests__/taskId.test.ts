import { describe, expect, it, vi } from 'vitest'
import { newTaskId, withOwnIds } from '../taskId'

describe('newTaskId', () => {
  it('is the time in base 36, "_" and five random base-36 characters', () => {
    const now = 1_765_000_000_000
    expect(newTaskId(now, 0.123456789)).toBe(`${now.toString(36)}_${(0.123456789).toString(36).slice(2, 7)}`)
    expect(newTaskId()).toMatch(/^[0-9a-z]{8}_[0-9a-z]{1,5}$/)
  })

  it('ids from the same millisecond differ only in their random part', () => {
    const now = Date.now()
    const a = newTaskId(now, 0.25)
    const b = newTaskId(now, 0.75)
    expect(a).not.toBe(b)
    expect(a.split('_')[0]).toBe(b.split('_')[0])
  })

  it('keeps fewer characters when the fraction is short', () => {
    expect(newTaskId(36, 0.5)).toBe('10_i')
    expect(newTaskId(36, 0)).toBe('10_')
  })
})

describe('withOwnIds', () => {
  // Fresh ids come from a counter, so the expected lists can name them.
  const counter = () => {
    let n = 0
    return () => `new${++n}`
  }
  type Rec = { id?: unknown; n: number }
  const rec = (id: unknown, n: number): Rec => ({ id, n })

  it.each<[string, Rec[], unknown[]]>([
    ['a repeat gets a fresh id, the first keeps its own', [rec('a', 1), rec('b', 2), rec('a', 3)], ['a', 'b', 'new1']],
    ['three alike: the two later ones get two ids', [rec('a', 1), rec('a', 2), rec('a', 3)], ['a', 'new1', 'new2']],
    ['no id, an empty id or a number id', [rec(undefined, 1), rec('', 2), rec(7, 3), rec('x', 4)], ['new1', 'new2', 'new3', 'x']],
    ['a fresh id never takes one the list already holds', [rec('new1', 1), rec('new1', 2), rec('new2', 3)], ['new1', 'new3', 'new2']],
  ])('%s', (_name, list, ids) => {
    const result = withOwnIds(list, counter())
    expect(result.map((t) => t.id)).toEqual(ids)
    // Everything but the id stays, in order.
    expect(result.map((t) => t.n)).toEqual(list.map((t) => t.n))
  })

  it('gives back the same list, untouched, when every id is already its own', () => {
    const list = [rec('a', 1), rec('b', 2)]
    const makeId = vi.fn(() => 'x')
    expect(withOwnIds(list, makeId)).toBe(list)
    expect(makeId).not.toHaveBeenCalled()
  })

  it('draws real ids by default, distinct from each other', () => {
    const result = withOwnIds(Array.from({ length: 50 }, (_, n) => rec('same', n)))
    expect(new Set(result.map((t) => t.id)).size).toBe(50)
  })
})
