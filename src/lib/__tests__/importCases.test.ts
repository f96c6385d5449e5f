import { describe, expect, it } from 'vitest'
import { planImport } from '../exportData'
import casesText from '../../../native/tests/fixtures/import-cases.json?raw'

// The same cases hold the native store's command-line import
// (native/tests/store_import_test.cpp), so both read an import alike.
interface ImportCase {
  name: string
  text: string
  plan: Record<string, unknown> | null
}

const cases = JSON.parse(casesText) as ImportCase[]

describe('import cases shared with the native store', () => {
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const result = planImport(c.text)
    if (c.plan === null) {
      expect(result.ok).toBe(false)
      return
    }
    expect(result.ok).toBe(true)
    // Member order counts: the store keeps each task's text as the page wrote it.
    if (result.ok) expect(JSON.stringify(result.plan)).toBe(JSON.stringify(c.plan))
  })
})
