import { describe, expect, it } from 'vitest'
import { tagLabel, tagLabels } from '../tags'

describe('tag labels', () => {
  it.each([
    ['design', 'ДИЗАЙН'],
    ['dev', 'РАЗРАБ.'],
    ['urgent', 'СРОЧНО'],
    ['personal', 'ЛИЧНОЕ'],
    ['other', 'ДРУГОЕ'],
    ['backend', 'BACKEND'],
    ['работа', 'РАБОТА'],
    // Names of Object.prototype members are ordinary custom tags.
    ['constructor', 'CONSTRUCTOR'],
    ['tostring', 'TOSTRING'],
  ])('%s → %s', (tag, expected) => {
    expect(tagLabel(tag)).toBe(expected)
  })

  it('has a label for exactly the five standard tags', () => {
    expect(Object.keys(tagLabels).sort()).toEqual(['design', 'dev', 'other', 'personal', 'urgent'])
  })
})
