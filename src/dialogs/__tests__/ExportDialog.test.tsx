import { act, render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ExportDialog, heldBackNotice } from '../ExportDialog'
import { SHOWN_AT_ONCE_CHARS } from '../useLargeText'

const textArea = () => screen.getByPlaceholderText('Или вставьте JSON данные сюда...') as HTMLTextAreaElement

function show(makeExportText: () => string = vi.fn(() => '{\n  "tasks": []\n}')) {
  const props = { makeExportText, makeFileName: () => 'vortak-7-export-2026-03-05.json', onImport: vi.fn(), onClose: vi.fn() }
  render(<ExportDialog {...props} />)
  return props
}

/** The dialog once its text area holds the export text, which arrives right after the first paint. */
async function open(makeExportText?: () => string) {
  const props = show(makeExportText)
  await waitFor(() => expect(textArea().value).not.toBe(''))
  return props
}

// The test DOM's files cannot read themselves as text; the webview's can.
if (typeof Blob.prototype.text !== 'function') {
  Blob.prototype.text = function text(this: Blob): Promise<string> {
    return new Promise((resolve, reject) => {
      const reader = new FileReader()
      reader.onload = () => resolve(reader.result as string)
      reader.onerror = () => reject(reader.error ?? new Error('unreadable'))
      reader.readAsText(this)
    })
  }
}

let alert: ReturnType<typeof vi.spyOn>
beforeEach(() => {
  alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined)
})
afterEach(() => vi.restoreAllMocks())

describe('export and import dialog', () => {
  it('opens holding the current export text; the refresh button replaces an edited text', async () => {
    const user = userEvent.setup()
    let n = 0
    await open(vi.fn(() => `{"n": ${++n}}`))
    expect(textArea().value).toBe('{"n": 1}')
    await user.clear(textArea())
    await user.type(textArea(), 'правка')
    await user.click(screen.getByText('📋 В БУФЕР ОБМЕНА'))
    await waitFor(() => expect(textArea().value).toBe('{"n": 2}'))
  })

  it('an edit made before the export text arrives is what the area keeps and imports', async () => {
    const props = show(vi.fn(() => '{"tasks": [{"title": "экспорт"}]}'))
    // The user's edit lands first; the export text must not overwrite it later.
    act(() => {
      textArea().value = '{"tasks": [{"title": "правка"}]}'
      textArea().dispatchEvent(new Event('input', { bubbles: true }))
    })
    // Past the moment the export text would have been written: the area fills
    // at the start of the second frame after the dialog's first paint, and
    // these frame callbacks queue behind the dialog's own.
    await act(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))))
    expect(textArea().value).toBe('{"tasks": [{"title": "правка"}]}')
    await userEvent.setup().click(screen.getByText('📤 ЗАГРУЗИТЬ ДАННЫЕ'))
    expect(props.onImport).toHaveBeenCalledWith({ tasks: [expect.objectContaining({ title: 'правка' })] })
  })

  it('the import run before the export text arrives imports that text, not an empty area', async () => {
    const props = show(vi.fn(() => '{"tasks": [{"title": "экспорт"}]}'))
    act(() => screen.getByText('📤 ЗАГРУЗИТЬ ДАННЫЕ').click())
    expect(alert).toHaveBeenCalledWith('Данные успешно импортированы!')
    expect(props.onImport).toHaveBeenCalledWith({ tasks: [expect.objectContaining({ title: 'экспорт' })] })
  })

  it.each([
    { written: true, said: 'Данные успешно импортированы!' },
    { written: false, said: 'Ошибка импорта: данные не сохранены. Хранилище отказало: диск заполнен' },
  ])('an import that is written asynchronously is answered once written (written: $written)', async ({ written, said }) => {
    const props = await open(vi.fn(() => '{"tasks": [{"title": "экспорт"}]}'))
    let settle: (ok: boolean) => void = () => {}
    props.onImport.mockImplementation(
      () => new Promise<void>((resolve, reject) => (settle = (ok) => (ok ? resolve() : reject(new Error('Хранилище отказало: диск заполнен'))))),
    )
    await userEvent.setup().click(screen.getByText('📤 ЗАГРУЗИТЬ ДАННЫЕ'))
    expect(props.onImport).toHaveBeenCalledTimes(1)
    expect(alert).not.toHaveBeenCalled()
    await act(async () => settle(written))
    expect(alert).toHaveBeenCalledWith(said)
    // A refused import leaves the dialog open, with its text, to try again.
    expect(props.onClose).toHaveBeenCalledTimes(written ? 1 : 0)
  })

  it('downloads a fresh text through an object URL, released afterwards', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true })
    const created: Blob[] = []
    const createObjectURL = vi.fn((blob: Blob) => {
      created.push(blob)
      return 'blob:export'
    })
    const revokeObjectURL = vi.fn()
    Object.assign(URL, { createObjectURL, revokeObjectURL })
    const clicks: HTMLAnchorElement[] = []
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push(this)
    })
    const props = await open()
    await userEvent.setup({ advanceTimers: vi.advanceTimersByTime }).click(screen.getByText('📥 СКАЧАТЬ ФАЙЛ'))
    expect(props.makeExportText).toHaveBeenCalledTimes(2)
    expect(clicks[0].download).toBe('vortak-7-export-2026-03-05.json')
    expect(clicks[0].getAttribute('href')).toBe('blob:export')
    expect(created[0].type).toBe('application/json')
    const read = await new Promise<string>((resolve) => {
      const reader = new FileReader()
      reader.onload = () => resolve(reader.result as string)
      reader.readAsText(created[0])
    })
    expect(read).toBe('{\n  "tasks": []\n}')
    vi.runAllTimers()
    expect(revokeObjectURL).toHaveBeenCalledWith('blob:export')
    expect(props.onClose).not.toHaveBeenCalled()
    vi.useRealTimers()
  })

  it.each([
    ['not JSON', '{"tasks": [', false],
    ['tasks an object', '{"tasks": {}}', false],
    ['an element without title', '{"tasks": [{"x": 1}]}', false],
    ['a bare number', '5', true],
    ['a valid list', '{"tasks": [{"title": "a"}], "customTags": ["x"]}', true],
  ])('import of %s', async (_name, text, ok) => {
    const user = userEvent.setup()
    const props = await open()
    await user.clear(textArea())
    // user.type treats braces and brackets as key names.
    await user.click(textArea())
    await user.paste(text)
    await user.click(screen.getByText('📤 ЗАГРУЗИТЬ ДАННЫЕ'))
    expect(alert).toHaveBeenCalledWith(ok ? 'Данные успешно импортированы!' : 'Ошибка импорта: неверный формат данных')
    expect(props.onImport).toHaveBeenCalledTimes(ok ? 1 : 0)
    expect(props.onClose).toHaveBeenCalledTimes(ok ? 1 : 0)
  })

  it('hands the checked plan to the application', async () => {
    const user = userEvent.setup()
    const props = await open()
    await user.clear(textArea())
    await user.click(textArea())
    await user.paste('{"tasks": [{"title": "a", "id": "old"}], "customColumns": []}')
    await user.click(screen.getByText('📤 ЗАГРУЗИТЬ ДАННЫЕ'))
    expect(props.onImport).toHaveBeenCalledWith({
      tasks: [{ title: 'a', description: '', priority: 'medium', status: 'backlog', quadrant: 'q2', tags: [], completed: false }],
      customColumns: [],
    })
  })

  it.each([
    ['a JSON file is re-indented into the text area', '{"tasks":[{"title":"из файла"}]}', '{\n  "tasks": [\n    {\n      "title": "из файла"\n    }\n  ]\n}', false],
    ['a file that is not JSON leaves the text area', 'не json', '{\n  "tasks": []\n}', true],
  ])('%s', async (_name, content, shown, alerted) => {
    const user = userEvent.setup()
    const props = await open()
    const file = new File([content], 'data.json', { type: 'application/json' })
    await user.upload(screen.getByLabelText('Файл для импорта'), file)
    await vi.waitFor(() => expect(textArea().value === shown && (alerted ? alert.mock.calls.length === 1 : true)).toBe(true))
    if (alerted) expect(alert).toHaveBeenCalledWith('Ошибка чтения файла')
    else expect(alert).not.toHaveBeenCalled()
    expect(props.onImport).not.toHaveBeenCalled()
  })

  describe('a text too long to lay out at once', () => {
    // The export of a few thousand tasks: just over the limit.
    const bigExport = (title: string) => {
      const task = { title, description: 'x'.repeat(200) }
      const count = Math.ceil(SHOWN_AT_ONCE_CHARS / 220) + 1
      return JSON.stringify({ tasks: Array.from({ length: count }, () => task) }, null, 2)
    }
    const area = () => screen.getByRole('textbox', { name: 'JSON данные' }) as HTMLTextAreaElement

    it('is held back with a notice, imported whole, and shown when the user goes into the area', async () => {
      const text = bigExport('большая')
      const props = show(vi.fn(() => text))
      await waitFor(() => expect(area().placeholder).toBe(heldBackNotice(text.length)))
      expect(area().value).toBe('')
      expect(area().placeholder).toContain(text.length.toLocaleString('ru-RU'))

      await userEvent.setup().click(area())
      expect(area().value).toBe(text)
      expect(area().placeholder).toBe('Или вставьте JSON данные сюда...')

      act(() => screen.getByText('📤 ЗАГРУЗИТЬ ДАННЫЕ').click())
      expect(props.onImport).toHaveBeenCalledTimes(1)
      expect(props.onImport.mock.calls[0][0].tasks).toHaveLength(JSON.parse(text).tasks.length)
    })

    it('held back, imports without being shown; a short text put later is shown at once', async () => {
      let big = true
      const props = show(vi.fn(() => (big ? bigExport('первая') : '{"tasks": [{"title": "короткая"}]}')))
      await waitFor(() => expect(area().placeholder).not.toBe('Или вставьте JSON данные сюда...'))
      big = false
      await userEvent.setup().click(screen.getByText('📋 В БУФЕР ОБМЕНА'))
      await waitFor(() => expect(area().value).toBe('{"tasks": [{"title": "короткая"}]}'))
      expect(area().placeholder).toBe('Или вставьте JSON данные сюда...')
      act(() => screen.getByText('📤 ЗАГРУЗИТЬ ДАННЫЕ').click())
      expect(props.onImport).toHaveBeenCalledWith({ tasks: [expect.objectContaining({ title: 'короткая' })] })
    })

    it('a large chosen file is held back too, and imported whole', async () => {
      const props = await open()
      const content = bigExport('из файла')
      await userEvent.setup().upload(screen.getByLabelText('Файл для импорта'), new File([content], 'big.json', { type: 'application/json' }))
      // Held back as re-indented, which may differ in length from the file.
      await waitFor(() => expect(area().placeholder).toMatch(/^Данные в поле: [\d\s\u00a0]+ символов/))
      expect(area().value).toBe('')
      act(() => screen.getByText('📤 ЗАГРУЗИТЬ ДАННЫЕ').click())
      expect(props.onImport.mock.calls[0][0].tasks[0]).toMatchObject({ title: 'из файла' })
      expect(props.onImport.mock.calls[0][0].tasks).toHaveLength(JSON.parse(content).tasks.length)
    })
  })
})
