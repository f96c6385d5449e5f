import { describe, expect, it } from 'vitest'
import { buildExportPayload, exportFileName, exportText, planImport, reindent } from '../exportData'
import type { Task } from '../task'
import fixture from './fixtures/export.json?raw'

// Field order as the store keeps a task made by the form: the form's fields, then id and createdAt.
const tasks: Task[] = [
  {
    title: '  Отчёт  ',
    description: '',
    priority: 'critical',
    status: 'review',
    quadrant: 'q1',
    tags: ['dev', 'работа'],
    dueDate: '2026-03-05',
    dueTime: '18:00',
    estimate: 0,
    completed: false,
    id: 'mf0abc12_x1y2z',
    createdAt: '2026-03-01T09:30:00.000Z',
  },
  {
    title: 'Без срока',
    description: 'строка "в кавычках"\nи вторая',
    priority: 'low',
    status: 'ревью',
    quadrant: 'q4',
    tags: [],
    completed: true,
    id: 'mf0abc13_a',
    createdAt: '2026-03-02T10:00:00.500Z',
  },
]

describe('export file', () => {
  it('is written byte for byte as the file format', () => {
    const now = new Date('2026-03-05T12:00:00.000Z')
    const text = exportText(buildExportPayload(tasks, ['работа'], [], now))
    expect(text).toBe(fixture)
    expect(text.endsWith('}')).toBe(true)
    expect(new TextEncoder().encode(text)[0]).toBe(0x7b) // no byte-order mark
  })

  it('names the file by the UTC date', () => {
    // 23:30 on the 4th in UTC-5 is already the 5th in UTC.
    expect(exportFileName(new Date('2026-03-05T04:30:00.000Z'))).toBe('vortak-7-export-2026-03-05.json')
  })

  it('re-indents a chosen file and refuses one that is not JSON', () => {
    expect(reindent('{"a":[1,{"b":null}]}')).toBe('{\n  "a": [\n    1,\n    {\n      "b": null\n    }\n  ]\n}')
    expect(reindent('{"a":')).toBeNull()
  })
})

describe('import', () => {
  it('takes back what the export wrote: every task, both lists', () => {
    const result = planImport(fixture)
    expect(result.ok).toBe(true)
    if (!result.ok) return
    expect(result.plan.customTags).toEqual(['работа'])
    expect(result.plan.customColumns).toEqual([])
    expect(result.plan.tasks).toHaveLength(2)
    // The store assigns ids and creation times anew; everything else is kept, 0 included.
    const { id: _i, createdAt: _c, ...first } = tasks[0]
    expect(result.plan.tasks?.[0]).toEqual(first)
    expect(result.plan.tasks?.[0]).not.toHaveProperty('id')
  })

  it.each([
    ['not JSON', '{"tasks": ['],
    ['null', 'null'],
    ['tasks an object', '{"tasks": {"title": "x"}}'],
    ['tasks a text', '{"tasks": "x"}'],
    ['an element without title', '{"tasks": [{"title": "ok"}, {"description": "x"}]}'],
    ['a title that is not a text', '{"tasks": [{"title": {"ru": "x"}}]}'],
    ['an element that is not an object', '{"tasks": [{"title": "ok"}, 5]}'],
    ['task tags not texts', '{"tasks": [{"title": "ok", "tags": ["a", null]}]}'],
    ['task tags not a list', '{"tasks": [{"title": "ok", "tags": "dev"}]}'],
    ['customTags not texts', '{"tasks": [{"title": "ok"}], "customTags": ["a", 1]}'],
    ['customColumns an object', '{"customColumns": {"a": 1}}'],
  ])('refuses the whole import when %s', (_name, text) => {
    expect(planImport(text)).toEqual({ ok: false })
  })

  it.each([
    ['a bare number', '5', {}],
    ['no known member', '{"exportedAt": "x", "other": 1}', {}],
    ['members that are false, null, zero or empty', '{"tasks": 0, "customTags": null, "customColumns": ""}', {}],
    ['an empty tag list', '{"customTags": []}', { customTags: [] }],
    ['duplicate names', '{"customColumns": ["a", "b", "a"]}', { customColumns: ['a', 'b'] }],
    [
      'names as the dialogs take them: trimmed, lower-cased, once, none reserved or blank',
      '{"customTags": [" Работа", "работа ", "Design", "all", " "], "customColumns": ["QA", "qa", "Backlog", "low", "x status-bar"]}',
      { customTags: ['работа'], customColumns: ['qa', 'x status-bar'] },
    ],
  ])('accepts %s', (_name, text, plan) => {
    expect(planImport(text)).toEqual({ ok: true, plan })
  })

  it('gives missing or odd optional fields the form defaults and keeps unknown ones', () => {
    const text = JSON.stringify({
      tasks: [
        { title: 'a', priority: 'urgent!', quadrant: 7, status: { x: 1 }, completed: 'no', estimate: '3', dueDate: '5 марта', extra: [1] },
      ],
    })
    const result = planImport(text)
    expect(result).toEqual({
      ok: true,
      plan: {
        tasks: [
          { title: 'a', description: '', priority: 'medium', status: 'backlog', quadrant: 'q2', tags: [], completed: false, extra: [1] },
        ],
      },
    })
  })

  it('names a task\'s column and tags as the lists name them, so it stays in its column', () => {
    const text = JSON.stringify({
      tasks: [{ title: 'a', status: ' QA ', tags: ['Work', ' work', 'DEV', '  '] }, { title: 'b', status: '   ' }],
      customColumns: ['QA'],
    })
    const result = planImport(text)
    expect(result.ok && result.plan.customColumns).toEqual(['qa'])
    expect(result.ok && result.plan.tasks?.map((t) => [t.status, t.tags])).toEqual([
      ['qa', ['work', 'dev']],
      ['backlog', []],
    ])
  })

  it('takes all of a large valid import: 20,000 tasks in about 2 MB', () => {
    const many = Array.from({ length: 20_000 }, (_, i) => ({ title: `Задача ${i}`, tags: ['dev'], priority: 'high' }))
    const text = JSON.stringify({ tasks: many, customTags: ['x'] })
    expect(text.length).toBeGreaterThan(1_000_000)
    const result = planImport(text)
    expect(result.ok && result.plan.tasks?.length).toBe(20_000)
  })

  it('refuses a 2 MB import whose last element is bad, taking none of it', () => {
    const many: unknown[] = Array.from({ length: 30_000 }, (_, i) => ({ title: `t${i}`, description: 'x'.repeat(40) }))
    many.push({ title: 'last', tags: [1] })
    const text = JSON.stringify({ tasks: many })
    expect(text.length).toBeGreaterThan(2_000_000)
    expect(planImport(text)).toEqual({ ok: false })
  })
})
