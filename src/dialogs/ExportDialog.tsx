import type { ChangeEvent, ReactElement } from 'react'
import { nativeBackups, type BackupSource } from '../lib/backups'
import { EXPORT_MEDIA_TYPE, planImport, reindent, type ImportPlan } from '../lib/exportData'
import { reasonText } from '../lib/store/storeOps'
import { BackupList } from './BackupList'
import { DialogFrame } from './DialogFrame'
import { ArcDownIcon, DownloadIcon, UploadIcon } from './dialogIcons'
import { useLargeText } from './useLargeText'

export interface ExportDialogProps {
  /** A fresh export text of the current data, built anew on each call. */
  makeExportText: () => string
  /** The download's file name for this moment. */
  makeFileName: () => string
  /**
   * Applies a fully checked import: appends the tasks, replaces the lists
   * given, all or nothing; a promise rejects with the reason it was refused.
   */
  onImport: (plan: ImportPlan) => void | Promise<void>
  /** Replaces the task list with a backup's text; rejects with the reason it could not. */
  onRestore?: (text: string) => Promise<void>
  onClose: () => void
  /** Where the backups are listed and read; the desktop program's by default. */
  backups?: BackupSource
}

export const IMPORT_OK = 'Данные успешно импортированы!'
export const IMPORT_FAILED = 'Ошибка импорта: неверный формат данных'
export const FILE_UNREADABLE = 'Ошибка чтения файла'

/** An import that was checked but could not be written: nothing of it was kept. */
export function importRefused(reason: string): string {
  return `Ошибка импорта: данные не сохранены. ${reason}`
}

const NO_RESTORE = (): Promise<void> => Promise.reject(new Error('Восстановление недоступно'))

/** Stands in the text area for a text held back from it; the import and the download use the text all the same. */
export function heldBackNotice(chars: number): string {
  return `Данные в поле: ${chars.toLocaleString('ru-RU')} символов. Они импортируются кнопкой ниже. Щёлкните здесь, чтобы показать текст: такой большой текст открывается несколько секунд.`
}

/** Offers a text for download through a temporary object URL. */
export function downloadText(text: string, fileName: string, mediaType: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: mediaType }))
  try {
    const link = document.createElement('a')
    link.href = url
    link.download = fileName
    link.style.display = 'none'
    document.body.appendChild(link)
    link.click()
    link.remove()
  } finally {
    // The download has taken its own reference by now.
    setTimeout(() => URL.revokeObjectURL(url), 0)
  }
}

export function ExportDialog({
  makeExportText,
  makeFileName,
  onImport,
  onRestore = NO_RESTORE,
  onClose,
  backups = nativeBackups,
}: ExportDialogProps): ReactElement {
  // The text area opens holding the current data, written in right after
  // the dialog is first painted: with thousands of tasks the browser's layout
  // of that text takes seconds, and the dialog is shown first.
  const { area, put: putText, read: readText, edited, heldBack, reveal } = useLargeText(makeExportText)

  const chooseFile = async (e: ChangeEvent<HTMLInputElement>) => {
    const input = e.currentTarget
    const file = input.files?.[0]
    if (!file) return
    let content: string
    try {
      content = await file.text()
    } catch {
      window.alert(FILE_UNREADABLE)
      return
    }
    const indented = reindent(content)
    if (indented === null) window.alert(FILE_UNREADABLE)
    else putText(indented)
    // The same file chosen again is read again.
    input.value = ''
  }

  const runImport = () => {
    const result = planImport(readText())
    if (!result.ok) {
      window.alert(IMPORT_FAILED)
      return
    }
    const done = onImport(result.plan)
    const succeeded = () => {
      window.alert(IMPORT_OK)
      onClose()
    }
    // The success is said only once the data is written.
    if (!done) succeeded()
    else done.then(succeeded, (error: unknown) => window.alert(importRefused(reasonText(error))))
  }

  return (
    <DialogFrame
      id="modal-export"
      wide
      icon={<ArcDownIcon />}
      title="ЭКСПОРТ / ИМПОРТ ДАННЫХ"
      onClose={onClose}
      footer={
        <button type="button" className="btn-cancel" onClick={onClose}>
          ЗАКРЫТЬ
        </button>
      }
    >
      <div className="guide-section">
        <h4 className="export-heading">
          <DownloadIcon />
          ЭКСПОРТ
        </h4>
        <p className="dialog-hint">
          Сохраните все задачи, теги и колонки в JSON файл для резервного копирования или переноса.
        </p>
        <button
          type="button"
          className="btn-save export-download"
          onClick={() => downloadText(makeExportText(), makeFileName(), EXPORT_MEDIA_TYPE)}
        >
          📥 СКАЧАТЬ ФАЙЛ
        </button>
        <button type="button" className="btn-cancel" onClick={() => putText(makeExportText)}>
          📋 В БУФЕР ОБМЕНА
        </button>
      </div>
      <BackupList source={backups} onRestore={onRestore} />
      <div className="guide-section">
        <h4 className="import-heading">
          <UploadIcon />
          ИМПОРТ
        </h4>
        <p className="dialog-hint">Загрузите данные из JSON файла или вставьте JSON текст вручную.</p>
        <input
          type="file"
          accept=".json"
          className="import-file"
          aria-label="Файл для импорта"
          onChange={(e) => void chooseFile(e)}
        />
        <textarea
          className="form-textarea export-text"
          aria-label="JSON данные"
          placeholder={heldBack === null ? 'Или вставьте JSON данные сюда...' : heldBackNotice(heldBack)}
          ref={area}
          onInput={edited}
          onFocus={reveal}
        />
        <button type="button" className="btn-save import-run" onClick={runImport}>
          📤 ЗАГРУЗИТЬ ДАННЫЕ
        </button>
      </div>
      <div className="dialog-note">
        💡 Экспортированные данные включают: все задачи, пользовательские теги, пользовательские колонки и дату
        экспорта.
      </div>
    </DialogFrame>
  )
}
