import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it } from 'vitest'
import { installStorageLayer, resetStorageLayer } from '../../lib/store/activeStore'
import { createNativeLayer } from '../../lib/store/nativeLayer'
import { createFakeStore } from '../../test/fakeStore'
import { READ_ONLY_NOTICE, StoreNotice } from '../StoreNotice'
import { StoreFailure } from '../StoreFailure'

afterEach(() => resetStorageLayer())

const NOTICE = 'Хранилище было повреждено: файл сохранён как vortak7.sqlite3.damaged, данные восстановлены из копии vortak7-backup-1.json'

describe('what the store says of itself', () => {
  it.each([
    { readOnly: true, notice: NOTICE },
    { readOnly: false, notice: NOTICE },
    { readOnly: true, notice: null },
    { readOnly: false, notice: null },
  ])('the status bar says read-only: $readOnly, and the start notice until clicked: $notice', async ({ readOnly, notice }) => {
    const fake = createFakeStore()
    installStorageLayer(createNativeLayer(fake.invoke, { tasks: [], values: {}, movedFromLocal: true, readOnly, notice }))
    render(<StoreNotice />)
    expect(screen.queryByText(READ_ONLY_NOTICE) !== null).toBe(readOnly)
    const shown = screen.queryByText(`⚠ ${NOTICE}`)
    expect(shown !== null).toBe(notice !== null)
    if (shown) {
      await userEvent.setup().click(shown)
      expect(screen.queryByText(`⚠ ${NOTICE}`)).toBeNull()
    }
  })

  it('says nothing over local storage', () => {
    const { container } = render(<StoreNotice />)
    expect(container).toBeEmptyDOMElement()
  })

  it('a store that cannot be opened is shown with its own text instead of the application', () => {
    render(<StoreFailure text="Хранилище недоступно: Permission denied" />)
    expect(screen.getByRole('alert')).toHaveTextContent('Хранилище недоступно: Permission denied')
    expect(document.getElementById('view-matrix')).toBeNull()
  })
})
