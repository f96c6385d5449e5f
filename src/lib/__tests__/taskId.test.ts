import { describe, expect, it } from 'vitest'
import { newTaskId } from '../taskId'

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
