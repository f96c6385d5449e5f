import { describe, expect, it } from 'vitest'
import { dragAnnouncement, dropTargetName, type AnnouncedTarget } from '../dragAnnouncements'

const columns = ['qa']

describe('dropTargetName', () => {
  it.each<[AnnouncedTarget | null, string | null]>([
    [{ id: 'q2', kind: 'quadrant' }, 'квадрант Q2 — ЗАПЛАНИРОВАТЬ'],
    [{ id: 'inprogress', kind: 'column' }, 'колонка В РАБОТЕ'],
    [{ id: 'qa', kind: 'column' }, 'колонка QA'],
    // The kind decides, as for the drop: a column called "q1" is a column.
    [{ id: 'q1', kind: 'column' }, null],
    [{ id: 'gone', kind: 'column' }, null],
    [{ id: 'q1' }, null],
    [null, null],
  ])('%o → %s', (target, name) => {
    expect(dropTargetName(target, columns)).toBe(name)
  })

  it('names a custom column called "q1" as a column', () => {
    expect(dropTargetName({ id: 'q1', kind: 'column' }, ['q1'])).toBe('колонка Q1')
  })
})

describe('dragAnnouncement', () => {
  it.each<[Parameters<typeof dragAnnouncement>[0], string, AnnouncedTarget | null, string]>([
    ['start', 'Отчёт', { id: 'q1', kind: 'quadrant' }, 'Задача «Отчёт» поднята.'],
    ['over', 'Отчёт', { id: 'q3', kind: 'quadrant' }, 'Задача «Отчёт» над целью: квадрант Q3 — ДЕЛЕГИРОВАТЬ.'],
    ['over', 'Отчёт', null, 'Задача «Отчёт» вне квадрантов и колонок.'],
    ['end', 'Отчёт', { id: 'done', kind: 'column' }, 'Задача «Отчёт» перенесена, цель: колонка ГОТОВО.'],
    ['end', 'Отчёт', { id: 'nowhere', kind: 'column' }, 'Задача «Отчёт» отпущена вне квадрантов и колонок, ничего не изменилось.'],
    ['cancel', 'Отчёт', { id: 'q2', kind: 'quadrant' }, 'Перенос отменён, задача «Отчёт» осталась на месте.'],
    ['start', '  ', null, 'Задача без названия поднята.'],
  ])('%s of "%s" over %o', (moment, title, target, text) => {
    expect(dragAnnouncement(moment, title, target, columns)).toBe(text)
  })
})
