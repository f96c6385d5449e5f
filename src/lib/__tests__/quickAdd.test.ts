import { describe, expect, it } from 'vitest'
import { parseQuickAdd, quickAddFields, type QuickAddResult } from '../quickAdd'
import { quickAddPreview } from '../quickAddPreview'

// Wednesday 11 March 2026, 10:00 local time.
const NOW = new Date(2026, 2, 11, 10, 0)
const CUSTOM_TAGS = ['работа', 'дом']

interface Expected {
  title: string
  dueDate?: string
  dueTime?: string
  tags: readonly string[]
  priority: string
  quadrant: string
  rule?: string
}

function summary(r: QuickAddResult): Expected {
  return {
    title: r.title,
    dueDate: r.dueDate,
    dueTime: r.dueTime,
    tags: r.tags,
    priority: r.priority,
    quadrant: r.quadrant,
    rule: r.recurrence?.rule,
  }
}

// The form's defaults for a task nobody gave a priority: СРЕДНИЙ in Q2.
const PLAIN = { tags: [], priority: 'medium', quadrant: 'q2', dueDate: undefined, dueTime: undefined, rule: undefined } as const

describe('quick add: a typed line becomes a task', () => {
  it.each<[string, Expected]>([
    ['позвонить маме завтра в 15:00 #личное', { ...PLAIN, title: 'позвонить маме', dueDate: '2026-03-12', dueTime: '15:00', tags: ['personal'] }],
    ['сегодня сдать отчёт', { ...PLAIN, title: 'сдать отчёт', dueDate: '2026-03-11' }],
    ['послезавтра отчет !высокий', { ...PLAIN, title: 'отчет', dueDate: '2026-03-13', priority: 'high', quadrant: 'q2' }],
    ['созвон в пятницу', { ...PLAIN, title: 'созвон', dueDate: '2026-03-13' }],
    ['через 3 дня забрать посылку', { ...PLAIN, title: 'забрать посылку', dueDate: '2026-03-14' }],
    // Past 15 January this year, so the next one.
    ['продлить полис 15 января', { ...PLAIN, title: 'продлить полис', dueDate: '2027-01-15' }],
    // 9:30 has passed today: tomorrow's.
    ['встреча в 9:30', { ...PLAIN, title: 'встреча', dueDate: '2026-03-12', dueTime: '09:30' }],
    ['полить цветы вечером', { ...PLAIN, title: 'полить цветы', dueDate: '2026-03-11', dueTime: '20:00' }],
    ['созвон в 15 часов', { ...PLAIN, title: 'созвон', dueDate: '2026-03-11', dueTime: '15:00' }],
    ['завтра в 3 часа встреча', { ...PLAIN, title: 'встреча', dueDate: '2026-03-12', dueTime: '03:00' }],
    ['в 9 утра пробежка', { ...PLAIN, title: 'пробежка', dueDate: '2026-03-12', dueTime: '09:00' }],
    ['завтра купить хлеб в 18:00', { ...PLAIN, title: 'купить хлеб', dueDate: '2026-03-12', dueTime: '18:00' }],
    ['починить сервер !критично #РАЗРАБ #срочно', { ...PLAIN, title: 'починить сервер', priority: 'critical', quadrant: 'q1', tags: ['dev', 'urgent'] }],
    ['!низкий разобрать почту #Дом #design', { ...PLAIN, title: 'разобрать почту', priority: 'low', quadrant: 'q4', tags: ['дом', 'design'] }],
    ['!средний план #работа', { ...PLAIN, title: 'план', priority: 'medium', quadrant: 'q3', tags: ['работа'] }],
    // Wednesday: the next Monday is five days on.
    ['планёрка каждый понедельник в 10:00 #работа', { ...PLAIN, title: 'планёрка', dueDate: '2026-03-16', dueTime: '10:00', tags: ['работа'], rule: 'FREQ=WEEKLY;BYDAY=MO' }],
    ['каждую среду бассейн', { ...PLAIN, title: 'бассейн', dueDate: '2026-03-11', rule: 'FREQ=WEEKLY;BYDAY=WE' }],
    ['зарядка каждый день', { ...PLAIN, title: 'зарядка', dueDate: '2026-03-11', rule: 'FREQ=DAILY' }],
    ['ежемесячно оплатить интернет', { ...PLAIN, title: 'оплатить интернет', dueDate: '2026-03-11', rule: 'FREQ=MONTHLY' }],
    ['ежемесячно оплатить аренду 25 марта', { ...PLAIN, title: 'оплатить аренду', dueDate: '2026-03-25', rule: 'FREQ=MONTHLY' }],
    // Not dates: an amount, a version, a bare length of time, an unknown tag and priority word.
    ['купить 2 молока', { ...PLAIN, title: 'купить 2 молока' }],
    ['версия 1.5', { ...PLAIN, title: 'версия 1.5' }],
    ['план на 2 недели', { ...PLAIN, title: 'план на 2 недели' }],
    ['оплатить 3 часа парковки', { ...PLAIN, title: 'оплатить 3 часа парковки' }],
    ['в 25 часов', { ...PLAIN, title: 'в 25 часов' }],
    ['обсудить #бюджет !срочно', { ...PLAIN, title: 'обсудить #бюджет !срочно' }],
    ['почта@example#личное', { ...PLAIN, title: 'почта@example#личное' }],
    // Nothing is left for a title.
    ['завтра в 15:00 #личное !высокий', { ...PLAIN, title: '', dueDate: '2026-03-12', dueTime: '15:00', tags: ['personal'], priority: 'high', quadrant: 'q2' }],
    ['   ', { ...PLAIN, title: '' }],
  ])('%s', (text, expected) => {
    expect(summary(parseQuickAdd(text, NOW, CUSTOM_TAGS))).toEqual(expected)
  })

  it('a rule counts from the due date; unknown tags are listed and stay in the title', () => {
    const r = parseQuickAdd('каждый понедельник отчёт #нет #дом', NOW, CUSTOM_TAGS)
    expect(r.recurrence).toEqual({ rule: 'FREQ=WEEKLY;BYDAY=MO', from: 'due' })
    expect(r.unknownTags).toEqual(['#нет'])
    expect(r.title).toBe('отчёт #нет')
    expect(r.priorityTyped).toBe(false)
  })

  it('a weekly rule typed on its own weekday starts today', () => {
    const monday = new Date(2026, 2, 16, 8, 0)
    expect(parseQuickAdd('каждый понедельник планёрка', monday).dueDate).toBe('2026-03-16')
    expect(parseQuickAdd('каждое воскресенье уборка', monday).dueDate).toBe('2026-03-22')
  })
})

describe('quick add: the task stored and the line shown before Enter', () => {
  it('stores the read fields as the form would, and nothing for a line without a title', () => {
    expect(quickAddFields(parseQuickAdd('  планёрка каждый понедельник в 10:00 #работа !высокий ', NOW, CUSTOM_TAGS))).toEqual({
      title: 'планёрка',
      description: '',
      priority: 'high',
      status: 'backlog',
      quadrant: 'q2',
      tags: ['работа'],
      dueDate: '2026-03-16',
      dueTime: '10:00',
      recurrence: { rule: 'FREQ=WEEKLY;BYDAY=MO', from: 'due' },
      completed: false,
    })
    const plain = quickAddFields(parseQuickAdd('купить 2 молока', NOW))
    expect(plain).toEqual({ title: 'купить 2 молока', description: '', priority: 'medium', status: 'backlog', quadrant: 'q2', tags: [], completed: false })
    expect(quickAddFields(parseQuickAdd('завтра #личное !низкий', NOW))).toBeNull()
  })

  it.each<[string, string]>([
    ['позвонить маме завтра в 15:00 #личное !высокий', '→ «позвонить маме» · СРОК: чт 12.03.2026 15:00 · ТЕГИ: #ЛИЧНОЕ · ПРИОРИТЕТ: ВЫСОКИЙ (Q2)'],
    ['зарядка каждый день #нет', '→ «зарядка #нет» · СРОК: ср 11.03.2026 · ПРИОРИТЕТ: СРЕДНИЙ (Q2) · ↻ каждый день · НЕТ ТАКОГО ТЕГА: #нет'],
    ['каждый понедельник !критично', '→ НЕТ НАЗВАНИЯ: Enter ничего не создаст · СРОК: пн 16.03.2026 · ПРИОРИТЕТ: КРИТИЧЕСКИЙ (Q1) · ↻ каждый понедельник'],
  ])('%s', (text, line) => {
    expect(quickAddPreview(parseQuickAdd(text, NOW, CUSTOM_TAGS))).toBe(line)
  })
})
