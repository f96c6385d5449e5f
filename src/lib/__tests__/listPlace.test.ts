import { describe, expect, it } from 'vitest'
import { insertAtPlace, placeAt } from '../listPlace'

const self = (s: string) => s

/** Removes `removed` from `before`, applies `change`, puts it back; returns the result. */
function roundTrip(before: string[], removed: string, change: (list: string[]) => string[]): string[] {
  const index = before.indexOf(removed)
  const place = placeAt(before, index, self)
  const after = change(before.filter((e) => e !== removed))
  return insertAtPlace(after, removed, place, self)
}

describe('putting an entry back where it was', () => {
  it.each([
    ['first of the list', ['a', 'b', 'c'], 'a', (l: string[]) => l, ['a', 'b', 'c']],
    ['middle of the list', ['a', 'b', 'c'], 'b', (l: string[]) => l, ['a', 'b', 'c']],
    ['last of the list', ['a', 'b', 'c'], 'c', (l: string[]) => l, ['a', 'b', 'c']],
    ['only entry', ['a'], 'a', (l: string[]) => l, ['a']],
    ['entries appended since', ['a', 'b', 'c'], 'b', (l: string[]) => [...l, 'x', 'y'], ['a', 'b', 'c', 'x', 'y']],
    ['its successor gone: after its predecessor', ['a', 'b', 'c', 'd'], 'b', (l: string[]) => l.filter((e) => e !== 'c'), ['a', 'b', 'd']],
    ['an earlier entry gone: still before its successor', ['a', 'b', 'c', 'd'], 'c', (l: string[]) => l.filter((e) => e !== 'a'), ['b', 'c', 'd']],
    ['both neighbours gone: old index, clamped', ['a', 'b', 'c'], 'b', () => ['x'], ['x', 'b']],
    ['both neighbours gone, index inside the list', ['a', 'b', 'c', 'd', 'e'], 'c', () => ['v', 'w', 'x', 'y'], ['v', 'w', 'c', 'x', 'y']],
  ])('%s', (_name, before, removed, change, expected) => {
    expect(roundTrip(before, removed, change)).toEqual(expected)
  })

  it('adds nothing when an entry with the same key is already there', () => {
    const place = placeAt(['a', 'b'], 0, self)
    expect(insertAtPlace(['a', 'b'], 'a', place, self)).toEqual(['a', 'b'])
  })

  it('keys records by the given function and keeps the record whole', () => {
    const list = [{ id: '1', n: 1 }, { id: '2', n: 2, extra: 'kept' }, { id: '3', n: 3 }]
    const place = placeAt(list, 1, (t) => t.id)
    expect(place).toEqual({ index: 1, previous: '1', next: '3' })
    const restored = insertAtPlace([list[0], list[2]], list[1], place, (t) => t.id)
    expect(restored).toEqual(list)
    expect(restored[1]).toBe(list[1])
  })
})
