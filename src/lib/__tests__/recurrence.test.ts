import { describe, expect, it } from 'vitest'
import { isRecurrence, nextOccurrence, occurrencesBetween, recurrenceText } from '../recurrence'
import type { Recurrence } from '../task'
import { inTimeZone } from '../../test/timeZone'

const due = (rule: string): Recurrence => ({ rule, from: 'due' })

describe('the next occurrence of a rule counted from the due date', () => {
  // [what, rule, due date, next due date or null when the rule has ended]
  it.each([
    ['every day', 'FREQ=DAILY', '2026-03-05', '2026-03-06'],
    ['every day across a year end', 'FREQ=DAILY', '2026-12-31', '2027-01-01'],
    ['every 3 days', 'FREQ=DAILY;INTERVAL=3', '2026-02-27', '2026-03-02'],
    ['every week, same weekday', 'FREQ=WEEKLY', '2026-03-03', '2026-03-10'],
    ['weekly on Mon, Wed, Fri from a Wednesday', 'FREQ=WEEKLY;BYDAY=MO,WE,FR', '2026-03-04', '2026-03-06'],
    ['weekly on Mon, Wed, Fri from a Friday', 'FREQ=WEEKLY;BYDAY=MO,WE,FR', '2026-03-06', '2026-03-09'],
    ['every 2 weeks on Tuesday', 'FREQ=WEEKLY;INTERVAL=2;BYDAY=TU', '2026-03-03', '2026-03-17'],
    ['monthly on the 15th', 'FREQ=MONTHLY;BYMONTHDAY=15', '2026-01-15', '2026-02-15'],
    ['monthly on the 31st skips short months', 'FREQ=MONTHLY;BYMONTHDAY=31', '2026-01-31', '2026-03-31'],
    ['monthly on the 31st or the last day', 'FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1', '2026-01-31', '2026-02-28'],
    ['the last-day form in a leap year', 'FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1', '2028-01-31', '2028-02-29'],
    ['the last-day form back to the 31st', 'FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1', '2026-02-28', '2026-03-31'],
    ['second Tuesday of the month', 'FREQ=MONTHLY;BYDAY=+2TU', '2026-03-10', '2026-04-14'],
    ['last Friday of the month', 'FREQ=MONTHLY;BYDAY=-1FR', '2026-03-27', '2026-04-24'],
    ['every 2 months', 'FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=10', '2026-11-10', '2027-01-10'],
    ['every year', 'FREQ=YEARLY', '2026-07-01', '2027-07-01'],
    ['29 February comes again in the next leap year', 'FREQ=YEARLY', '2028-02-29', '2032-02-29'],
    ['ended by UNTIL', 'FREQ=WEEKLY;UNTIL=20260315', '2026-03-10', null],
    ['UNTIL includes its own day', 'FREQ=WEEKLY;UNTIL=20260317', '2026-03-10', '2026-03-17'],
    ['the last of a COUNT', 'FREQ=DAILY;COUNT=1', '2026-03-10', null],
  ])('%s', (_what, rule, dueDate, expected) => {
    const next = nextOccurrence(due(rule), dueDate, new Date(2030, 0, 1))
    expect(next?.dueDate ?? null).toBe(expected)
  })

  it('counts a COUNT down on the occurrence it creates, until it ends', () => {
    let recurrence = due('FREQ=WEEKLY;COUNT=3;BYDAY=MO')
    let dueDate = '2026-03-02'
    const dates: string[] = []
    for (;;) {
      const next = nextOccurrence(recurrence, dueDate)
      if (!next) break
      dates.push(next.dueDate)
      ;({ recurrence, dueDate } = next)
    }
    expect(dates).toEqual(['2026-03-09', '2026-03-16'])
    expect(recurrence.rule).toBe('FREQ=WEEKLY;COUNT=1;BYDAY=MO')
  })

  it('gives nothing for a rule rrule cannot read', () => {
    expect(nextOccurrence(due('FREQ=DAILY;BYDAY=XX'), '2026-03-02')).toBeNull()
    expect(nextOccurrence(due('FREQ=DAILY'), 'завтра')).toBeNull()
  })
})

describe('a rule counted from the completion', () => {
  it.each([
    ['every 2 weeks from a late completion', 'FREQ=WEEKLY;INTERVAL=2', new Date(2026, 2, 20, 18, 0), '2026-04-03'],
    ['every day from a completion late at night', 'FREQ=DAILY', new Date(2026, 2, 20, 23, 59), '2026-03-21'],
    ['monthly from a completion on the 31st', 'FREQ=MONTHLY', new Date(2026, 0, 31, 9, 0), '2026-03-31'],
  ])('%s', (_what, rule, today, expected) => {
    // The due date plays no part: the task was due long before.
    expect(nextOccurrence({ rule, from: 'completion' }, '2026-01-01', today)?.dueDate).toBe(expected)
  })

  describe('where clocks jump at midnight (Santiago, 6 September 2026)', () => {
    inTimeZone('America/Santiago')
    it('counts from the local day of the completion', () => {
      // 00:00 does not exist that day; the first local moment is 01:00.
      const completed = new Date(2026, 8, 6, 1, 30)
      expect(completed.getDate()).toBe(6)
      expect(nextOccurrence({ rule: 'FREQ=DAILY', from: 'completion' }, '2026-09-01', completed)?.dueDate).toBe(
        '2026-09-07',
      )
      expect(nextOccurrence(due('FREQ=DAILY'), '2026-09-05', completed)?.dueDate).toBe('2026-09-06')
    })
  })
})

describe('the occurrences a calendar shows', () => {
  it('lists the dates in the range after the due date, and none for a rule from completion', () => {
    const rule = 'FREQ=WEEKLY;BYDAY=TU;UNTIL=20260324'
    expect(occurrencesBetween(due(rule), '2026-03-03', '2026-03-01', '2026-03-31')).toEqual([
      '2026-03-10',
      '2026-03-17',
      '2026-03-24',
    ])
    expect(occurrencesBetween({ rule, from: 'completion' }, '2026-03-03', '2026-03-01', '2026-03-31')).toEqual([])
  })
})

describe('what reads as a recurrence', () => {
  it.each([
    [{ rule: 'FREQ=DAILY', from: 'due' }, true],
    [{ rule: 'FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TU;UNTIL=20260331', from: 'completion' }, true],
    [null, false],
    ['FREQ=DAILY', false],
    [[{ rule: 'FREQ=DAILY', from: 'due' }], false],
    [{ rule: 5, from: 'due' }, false],
    [{ rule: 'INTERVAL=2', from: 'due' }, false],
    [{ rule: 'FREQ=SOMETIMES', from: 'due' }, false],
    [{ rule: 'FREQ=DAILY;FREQ=WEEKLY', from: 'due' }, false],
    [{ rule: 'RRULE:FREQ=DAILY', from: 'due' }, false],
    [{ rule: 'FREQ=DAILY;', from: 'due' }, false],
    [{ rule: 'FREQ=DAILY', from: 'start' }, false],
    [{ rule: 'FREQ=DAILY' }, false],
  ])('%j → %s', (value, expected) => {
    expect(isRecurrence(value)).toBe(expected)
  })
})

describe('the rule in words', () => {
  it.each([
    ['FREQ=DAILY', 'каждый день'],
    ['FREQ=DAILY;INTERVAL=2', 'каждые 2 дня'],
    ['FREQ=DAILY;INTERVAL=5', 'каждые 5 дней'],
    ['FREQ=DAILY;INTERVAL=21', 'каждый 21 день'],
    ['FREQ=WEEKLY;BYDAY=TU', 'каждый вторник'],
    ['FREQ=WEEKLY;BYDAY=WE', 'каждую среду'],
    ['FREQ=WEEKLY;BYDAY=FR,MO', 'каждую неделю: пн, пт'],
    ['FREQ=WEEKLY;INTERVAL=2;UNTIL=20260331', 'каждые 2 недели, до 31.03'],
    ['FREQ=MONTHLY;BYMONTHDAY=15', 'каждый месяц, 15 числа'],
    ['FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1', 'каждый месяц, 31 числа или в последний день'],
    ['FREQ=MONTHLY;BYDAY=+2TU', 'каждый месяц, во второй вторник'],
    ['FREQ=MONTHLY;BYDAY=-1FR', 'каждый месяц, в последнюю пятницу'],
    ['FREQ=MONTHLY;INTERVAL=3', 'каждые 3 месяца'],
    ['FREQ=YEARLY;COUNT=4', 'каждый год, осталось 4'],
  ])('%s → %s', (rule, text) => {
    expect(recurrenceText(due(rule))).toBe(text)
  })

  it('says when the next one counts from the completion', () => {
    expect(recurrenceText({ rule: 'FREQ=WEEKLY;INTERVAL=2', from: 'completion' })).toBe(
      'каждые 2 недели, от выполнения',
    )
  })
})
