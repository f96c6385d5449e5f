import type { ReactElement } from 'react'
import { CloseIcon } from '../components/icons'
import { RESERVED_TAG_NAMES, addByButton, addTagByEnter, type AddOutcome } from '../lib/customNames'
import { tagLabel } from '../lib/tags'
import { DialogFrame } from './DialogFrame'
import { TiltedTagIcon } from './dialogIcons'

export interface TagsDialogProps {
  customTags: readonly string[]
  onCustomTagsChange: (tags: string[]) => void
  /** The new-tag field's text; kept when the dialog closes. */
  draft: string
  onDraftChange: (text: string) => void
  onClose: () => void
}

export function TagsDialog({ customTags, onCustomTagsChange, draft, onDraftChange, onClose }: TagsDialogProps): ReactElement {
  const apply = (outcome: AddOutcome) => {
    if (outcome.list.length !== customTags.length) onCustomTagsChange(outcome.list)
    if (outcome.clearField) onDraftChange('')
  }
  return (
    <DialogFrame
      id="modal-tags"
      boxClassName="modal-tags-box"
      icon={<TiltedTagIcon />}
      title="УПРАВЛЕНИЕ ТЕГАМИ"
      onClose={onClose}
      footer={
        <button type="button" className="btn-cancel" onClick={onClose}>
          ЗАКРЫТЬ
        </button>
      }
    >
      <div className="form-group">
        <label htmlFor="new-tag-name">НОВЫЙ ТЕГ</label>
        <div className="name-add-row">
          <input
            id="new-tag-name"
            className="form-input"
            type="text"
            placeholder="Название тега..."
            value={draft}
            onChange={(e) => onDraftChange(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') apply(addTagByEnter([...customTags], draft, RESERVED_TAG_NAMES))
            }}
          />
          <button
            type="button"
            className="btn-save btn-add-name"
            aria-label="Добавить тег"
            onClick={() => apply(addByButton([...customTags], draft, RESERVED_TAG_NAMES))}
          >
            +
          </button>
        </div>
      </div>
      <div className="name-list-caption">СУЩЕСТВУЮЩИЕ ТЕГИ ({customTags.length})</div>
      {customTags.length === 0 ? (
        <div className="name-list-empty">Нет пользовательских тегов. Добавьте первый тег выше.</div>
      ) : (
        <div className="name-chips">
          {customTags.map((tag) => (
            <span key={tag} className="form-tag-btn active name-chip" data-tag={tag}>
              <span className="name-chip-label">{tagLabel(tag)}</span>
              <button
                type="button"
                className="name-chip-delete"
                title="Удалить тег"
                onClick={() => onCustomTagsChange(customTags.filter((t) => t !== tag))}
              >
                <CloseIcon />
              </button>
            </span>
          ))}
        </div>
      )}
      <div className="dialog-note">
        💡 Пользовательские теги будут доступны при создании и редактировании задач наряду со стандартными.
      </div>
    </DialogFrame>
  )
}
