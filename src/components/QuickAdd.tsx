import { useState, type KeyboardEvent, type ReactElement } from 'react'
import { parseQuickAdd, quickAddFields } from '../lib/quickAdd'
import { quickAddPreview } from '../lib/quickAddPreview'
import type { Task, TaskFields } from '../lib/task'

export const QUICK_ADD_PLACEHOLDER = '// быстро: завтра 15:00 #тег !высокий'

export interface QuickAddProps {
  customTags: readonly string[]
  addTask: (fields: TaskFields) => Task
}

/**
 * The one-line task field of the filter bar. Its text is its own state, so a
 * keystroke re-renders this field and its preview line, never the view
 * beside it.
 */
export function QuickAdd({ customTags, addTask }: QuickAddProps): ReactElement {
  const [text, setText] = useState('')
  // The preview reads the line against the moment of typing, as Enter will.
  const preview = text.trim() === '' ? null : quickAddPreview(parseQuickAdd(text, new Date(), customTags))

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    // Enter that ends an input method's composition belongs to it.
    if (e.key !== 'Enter' || e.nativeEvent.isComposing) return
    e.preventDefault()
    const fields = quickAddFields(parseQuickAdd(text, new Date(), customTags))
    if (!fields) return
    addTask(fields)
    setText('')
  }

  return (
    <div className="quick-add">
      <input
        type="text"
        className="search-input quick-add-input"
        id="quick-add"
        placeholder={QUICK_ADD_PLACEHOLDER}
        aria-label="Быстрое добавление задачи"
        aria-describedby="quick-add-preview"
        autoComplete="off"
        spellCheck={false}
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKeyDown}
      />
      <div className="quick-add-preview" id="quick-add-preview" role="status" hidden={preview === null}>
        {preview}
      </div>
    </div>
  )
}
