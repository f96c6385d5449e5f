import { useEffect, useRef, type ReactElement } from 'react'
import { CloseIcon } from '../components/icons'
import { RESERVED_COLUMN_NAMES, addByButton } from '../lib/customNames'
import { BASE_STATUSES } from '../lib/taskFields'
import { BASE_STATUS_LABELS } from '../lib/taskLabels'
import { DialogFrame } from './DialogFrame'
import { ColumnsIcon } from './dialogIcons'

export interface ColumnsDialogProps {
  customColumns: readonly string[]
  onCustomColumnsChange: (columns: string[]) => void
  /** Moves the column's tasks to "backlog" and removes it; called after the user confirmed. */
  onDeleteColumn: (id: string) => void
  /**
   * Undoes the last column delete; given only while that undo is offered.
   * The status bar's offer lies under this dialog, so the dialog shows its own.
   */
  onUndoDelete?: () => void
  /** The new-column field's text; kept when the dialog closes. */
  draft: string
  onDraftChange: (text: string) => void
  onClose: () => void
}

export function columnDeleteQuestion(id: string): string {
  return `Удалить колонку "${id}"? Все задачи будут перенесены в "ОЧЕРЕДЬ".`
}

export function ColumnsDialog(props: ColumnsDialogProps): ReactElement {
  const { customColumns, draft } = props
  const undoButton = useRef<HTMLButtonElement>(null)
  const undoOffered = props.onUndoDelete !== undefined
  useEffect(() => {
    // The delete took its pressed button away with the chip; the focus is
    // given to the way back rather than left outside the dialog.
    const lost = document.activeElement === null || document.activeElement === document.body
    if (undoOffered && lost) undoButton.current?.focus()
  }, [undoOffered])
  const add = () => {
    const outcome = addByButton([...customColumns], draft, RESERVED_COLUMN_NAMES)
    if (!outcome.clearField) return
    props.onCustomColumnsChange(outcome.list)
    props.onDraftChange('')
  }
  const remove = (id: string) => {
    // Only a base column stays: a stored custom column may bear a name typing now refuses ("all").
    if ((BASE_STATUSES as readonly string[]).includes(id)) return
    if (!window.confirm(columnDeleteQuestion(id))) return
    props.onDeleteColumn(id)
  }
  return (
    <DialogFrame
      id="modal-columns"
      icon={<ColumnsIcon />}
      title="УПРАВЛЕНИЕ КОЛОНКАМИ"
      onClose={props.onClose}
      footer={
        <button type="button" className="btn-cancel" onClick={props.onClose}>
          ЗАКРЫТЬ
        </button>
      }
    >
      <div className="form-group">
        <label htmlFor="new-column-draft">НОВАЯ КОЛОНКА</label>
        <div className="name-add-row">
          <input
            id="new-column-draft"
            className="form-input"
            type="text"
            placeholder="Название колонки..."
            value={draft}
            onChange={(e) => props.onDraftChange(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter' && draft.trim() !== '') add()
            }}
          />
          <button type="button" className="btn-save btn-add-name" aria-label="Добавить колонку" onClick={add}>
            +
          </button>
        </div>
      </div>
      <div className="name-list-caption">БАЗОВЫЕ КОЛОНКИ (НЕЛЬЗЯ УДАЛИТЬ)</div>
      <div className="name-chips">
        {Object.values(BASE_STATUS_LABELS).map((label) => (
          <span key={label} className="form-tag-btn active name-chip base">
            <span className="name-chip-label">{label}</span>
          </span>
        ))}
      </div>
      <div className="name-list-caption custom">ПОЛЬЗОВАТЕЛЬСКИЕ КОЛОНКИ ({customColumns.length})</div>
      {customColumns.length === 0 ? (
        <div className="name-list-empty">Нет пользовательских колонок. Добавьте первую колонку выше.</div>
      ) : (
        <div className="name-chips">
          {customColumns.map((id) => (
            <span key={id} className="form-tag-btn active name-chip custom" data-column={id}>
              <span className="name-chip-label">{id.toUpperCase()}</span>
              <button
                type="button"
                className="name-chip-delete"
                title="Удалить колонку (задачи будут перенесены в ОЧЕРЕДЬ)"
                onClick={() => remove(id)}
              >
                <CloseIcon />
              </button>
            </span>
          ))}
        </div>
      )}
      {props.onUndoDelete && (
        <div className="name-undo-row">
          <button
            ref={undoButton}
            type="button"
            className="btn-cancel"
            title="Вернуть удалённое (Ctrl+Z)"
            onClick={props.onUndoDelete}
          >
            ↶ ОТМЕНИТЬ
          </button>
        </div>
      )}
      <div className="dialog-note warn">
        ⚠️ При удалении пользовательской колонки все задачи из неё будут перенесены в &quot;ОЧЕРЕДЬ&quot; с пометкой.
      </div>
    </DialogFrame>
  )
}
