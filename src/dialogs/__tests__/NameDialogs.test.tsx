import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { useState, type ReactElement } from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { ColumnsDialog } from '../ColumnsDialog'
import { TagsDialog } from '../TagsDialog'

function Tags({ initial }: { initial: string[] }): ReactElement {
  const [tags, setTags] = useState(initial)
  const [draft, setDraft] = useState('')
  return <TagsDialog customTags={tags} onCustomTagsChange={setTags} draft={draft} onDraftChange={setDraft} onClose={vi.fn()} />
}

function Columns({ initial, onDelete }: { initial: string[]; onDelete: (id: string) => void }): ReactElement {
  const [columns, setColumns] = useState(initial)
  const [draft, setDraft] = useState('')
  return (
    <ColumnsDialog
      customColumns={columns}
      onCustomColumnsChange={setColumns}
      onDeleteColumn={(id) => {
        onDelete(id)
        setColumns((c) => c.filter((x) => x !== id))
      }}
      draft={draft}
      onDraftChange={setDraft}
      onClose={vi.fn()}
    />
  )
}

const chipLabels = () => [...document.querySelectorAll('.name-chip:not(.base) .name-chip-label')].map((e) => e.textContent)

afterEach(() => vi.restoreAllMocks())

describe('tags dialog', () => {
  it.each([
    ['"+" adds a new name', [], 'Работа', '+', ['РАБОТА'], ''],
    ['"+" on an existing name keeps the field', ['работа'], 'РАБОТА', '+', ['РАБОТА'], 'РАБОТА'],
    ['Enter on an existing name empties the field', ['работа'], 'Работа', 'Enter', ['РАБОТА'], ''],
    ['spaces add nothing by "+"', [], '   ', '+', [], '   '],
    ['spaces add nothing by Enter', [], '   ', 'Enter', [], '   '],
    ['a standard tag id is refused', [], 'design', '+', [], 'design'],
    ['inner spaces are kept', [], 'my tag', 'Enter', ['MY TAG'], ''],
    ['the fixed filter "all" is refused', [], ' All ', '+', [], ' All '],
    ['a priority filter id by Enter empties the field and adds nothing', ['x'], 'Critical', 'Enter', ['X'], ''],
  ])('%s', async (_name, initial, typed, how, chips, field) => {
    const user = userEvent.setup()
    render(<Tags initial={initial} />)
    const input = screen.getByPlaceholderText('Название тега...')
    await user.type(input, typed)
    if (how === '+') await user.click(screen.getByText('+'))
    else await user.keyboard('{Enter}')
    expect(chipLabels()).toEqual(chips)
    expect(input).toHaveValue(field)
    expect(screen.getByText(`СУЩЕСТВУЮЩИЕ ТЕГИ (${chips.length})`)).toBeInTheDocument()
  })

  it('shows the empty text and deletes by the cross without asking', async () => {
    const confirm = vi.spyOn(window, 'confirm')
    render(<Tags initial={['view']} />)
    expect(document.querySelector('.name-chip')).toHaveAttribute('data-tag', 'view')
    await userEvent.setup().click(screen.getByTitle('Удалить тег'))
    expect(confirm).not.toHaveBeenCalled()
    expect(screen.getByText('Нет пользовательских тегов. Добавьте первый тег выше.')).toBeInTheDocument()
    expect(screen.getByText('СУЩЕСТВУЮЩИЕ ТЕГИ (0)')).toBeInTheDocument()
  })
})

describe('columns dialog', () => {
  it.each([
    ['"+" adds a new id', [], 'Ревью', '+', ['РЕВЬЮ'], ''],
    ['Enter adds a new id', [], ' Ревью ', 'Enter', ['РЕВЬЮ'], ''],
    ['an existing id in other letters keeps the field', ['ревью'], 'РЕВЬЮ', 'Enter', ['РЕВЬЮ'], 'РЕВЬЮ'],
    ['spaces add nothing', [], '  ', '+', [], '  '],
    ['a base column id is refused', [], 'Backlog', '+', [], 'Backlog'],
    ['a fixed filter id is refused', [], ' LOW ', 'Enter', [], ' LOW '],
    ['"all" is refused by "+"', ['qa'], 'all', '+', ['QA'], 'all'],
  ])('%s', async (_name, initial, typed, how, chips, field) => {
    const user = userEvent.setup()
    render(<Columns initial={initial} onDelete={vi.fn()} />)
    const input = screen.getByPlaceholderText('Название колонки...')
    await user.type(input, typed)
    if (how === '+') await user.click(screen.getByText('+'))
    else await user.keyboard('{Enter}')
    expect(chipLabels()).toEqual(chips)
    expect(input).toHaveValue(field)
    expect(screen.getByText(`ПОЛЬЗОВАТЕЛЬСКИЕ КОЛОНКИ (${chips.length})`)).toBeInTheDocument()
  })

  it('shows a stored column that typing would refuse, and deletes it', async () => {
    vi.spyOn(window, 'confirm').mockReturnValue(true)
    const onDelete = vi.fn()
    render(<Columns initial={['all']} onDelete={onDelete} />)
    expect(chipLabels()).toEqual(['ALL'])
    await userEvent.setup().click(screen.getByTitle('Удалить колонку (задачи будут перенесены в ОЧЕРЕДЬ)'))
    expect(onDelete).toHaveBeenCalledWith('all')
    expect(chipLabels()).toEqual([])
  })

  it('shows the four base columns without a delete button', () => {
    render(<Columns initial={[]} onDelete={vi.fn()} />)
    const base = [...document.querySelectorAll('.name-chip.base')]
    expect(base.map((c) => c.textContent)).toEqual(['ОЧЕРЕДЬ', 'В РАБОТЕ', 'НА ПРОВЕРКЕ', 'ГОТОВО'])
    expect(base.some((c) => c.querySelector('button'))).toBe(false)
    expect(screen.getByText('Нет пользовательских колонок. Добавьте первую колонку выше.')).toBeInTheDocument()
  })

  it.each([
    [true, []],
    [false, ['РЕВЬЮ']],
  ])('deleting asks first; confirmed %s', async (answer, after) => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(answer)
    const onDelete = vi.fn()
    render(<Columns initial={['ревью']} onDelete={onDelete} />)
    await userEvent.setup().click(screen.getByTitle('Удалить колонку (задачи будут перенесены в ОЧЕРЕДЬ)'))
    expect(confirm).toHaveBeenCalledWith('Удалить колонку "ревью"? Все задачи будут перенесены в "ОЧЕРЕДЬ".')
    expect(onDelete).toHaveBeenCalledTimes(answer ? 1 : 0)
    expect(chipLabels()).toEqual(after)
  })
})
