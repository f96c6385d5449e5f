import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { BACKUPS_NEED_DESKTOP, type BackupEntry, type BackupSource } from '../../lib/backups'
import { RESTORE_CONFIRM } from '../BackupList'
import { ExportDialog } from '../ExportDialog'

const backupText = (title: string) =>
  JSON.stringify({ tasks: [{ title, priority: 'high' }], customTags: ['kept'], customColumns: [], exportedAt: '' }, null, 2)

const ENTRIES: BackupEntry[] = [
  { name: 'newest', time: '2026-03-20T10:05:00.000Z', size: 120, taskCount: 1 },
  { name: 'older', time: '2026-03-19T08:00:00.000Z', size: 900, taskCount: 22 },
]

function source(overrides: Partial<BackupSource> = {}): BackupSource {
  return {
    available: true,
    list: vi.fn(async () => ENTRIES),
    read: vi.fn(async (name: string) => backupText(`from ${name}`)),
    ...overrides,
  }
}

function open(backups: BackupSource) {
  const props = {
    makeExportText: () => '{"tasks": []}',
    makeFileName: () => 'f.json',
    onImport: vi.fn(),
    onRestore: vi.fn(async (_text: string) => {}),
    onClose: vi.fn(),
  }
  render(<ExportDialog {...props} backups={backups} />)
  return props
}

const textArea = () => screen.getByPlaceholderText('Или вставьте JSON данные сюда...') as HTMLTextAreaElement

/** The area gets the export's text a frame or two after the dialog is drawn. */
const areaFilled = () => waitFor(() => expect(textArea().value).toBe('{"tasks": []}'))

beforeEach(() => {
  vi.spyOn(window, 'alert').mockImplementation(() => undefined)
})
afterEach(() => vi.restoreAllMocks())

describe('backups in the export dialog', () => {
  it('lists the backups newest first with time and task count', async () => {
    open(source())
    const list = await screen.findByRole('list', { name: 'Резервные копии' })
    const rows = within(list).getAllByRole('button').map((b) => b.textContent)
    expect(rows).toHaveLength(2)
    expect(rows[0]).toContain('1 задача')
    expect(rows[0]).toMatch(/20\.03\.2026/)
    expect(rows[1]).toContain('22 задачи')
  })

  it.each([
    { answer: true, restored: true },
    { answer: false, restored: false },
  ])('choosing one asks first, then restores its text in place of the list (confirmed: $answer)', async ({ answer, restored }) => {
    const user = userEvent.setup()
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(answer)
    const backups = source()
    const props = open(backups)
    await areaFilled()
    await user.click(await screen.findByText('22 задачи'))
    expect(confirm).toHaveBeenCalledWith(RESTORE_CONFIRM)
    if (restored) await waitFor(() => expect(props.onRestore).toHaveBeenCalledWith(backupText('from older')))
    else expect(backups.read).not.toHaveBeenCalled()
    // Restoring is not importing: the import area and the import stay as they were.
    expect(props.onImport).not.toHaveBeenCalled()
    expect(textArea().value).toBe('{"tasks": []}')
    expect(props.onRestore).toHaveBeenCalledTimes(restored ? 1 : 0)
  })

  it('a restore that is refused says why', async () => {
    const user = userEvent.setup()
    vi.spyOn(window, 'confirm').mockReturnValue(true)
    const props = open(source())
    props.onRestore.mockRejectedValueOnce(new Error('Хранилище отказало: диск заполнен'))
    await user.click(await screen.findByText('1 задача'))
    expect(await screen.findByRole('alert')).toHaveTextContent('Хранилище отказало: диск заполнен')
  })

  it.each([
    { what: 'no desktop program', backups: source({ available: false }), shown: BACKUPS_NEED_DESKTOP },
    { what: 'no backups yet', backups: source({ list: async () => [] }), shown: 'Резервных копий пока нет.' },
    {
      what: 'a failing list',
      backups: source({ list: () => Promise.reject('Ошибка резервной копии: Input/output error') }),
      shown: 'Ошибка резервной копии: Input/output error',
    },
  ])('says so when there is $what', async ({ backups, shown }) => {
    open(backups)
    expect(await screen.findByText(shown)).toBeInTheDocument()
    if (!backups.available) expect(backups.list).not.toHaveBeenCalled()
  })

  it('a backup that cannot be read leaves the import area as it was and says why', async () => {
    const user = userEvent.setup()
    vi.spyOn(window, 'confirm').mockReturnValue(true)
    open(source({ read: () => Promise.reject('Резервная копия не найдена') }))
    await areaFilled()
    await user.click(await screen.findByText('1 задача'))
    expect(await screen.findByRole('alert')).toHaveTextContent('Резервная копия не найдена')
    expect(textArea().value).toBe('{"tasks": []}')
  })
})
