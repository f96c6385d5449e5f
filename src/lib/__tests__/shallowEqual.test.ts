import { describe, expect, it } from 'vitest'
import { shallowEqual } from '../shallowEqual'

const fn = () => {}
const inner = { a: 1 }

describe('shallowEqual', () => {
  it.each([
    ['the same object', inner, inner, true],
    ['equal primitive members', { a: 1, b: 'x', c: null }, { a: 1, b: 'x', c: null }, true],
    ['the same function and object members', { fn, inner }, { fn, inner }, true],
    ['NaN members', { a: NaN }, { a: NaN }, true],
    ['a changed member', { a: 1, b: 2 }, { a: 1, b: 3 }, false],
    ['an equal but distinct nested object', { inner }, { inner: { a: 1 } }, false],
    ['a member more', { a: 1 }, { a: 1, b: 2 }, false],
    ['a member fewer', { a: 1, b: 2 }, { a: 1 }, false],
    ['the same count under other keys', { a: undefined }, { b: undefined }, false],
    ['+0 and -0', { a: 0 }, { a: -0 }, false],
  ])('%s', (_label, a, b, expected) => {
    expect(shallowEqual(a, b)).toBe(expected)
    expect(shallowEqual(b, a)).toBe(expected)
  })
})
