import { act, render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { ChatView, type ChatViewProps } from '../ChatView'
import { HISTORY_KEY, type ChatMessage } from '../chatHistory'
import { createChatHistoryStore } from '../historyStore'

afterEach(() => vi.restoreAllMocks())

const stored = (author: string, text: string, hoursAgo = 0): ChatMessage => ({
  id: `msg_${author}_${text}`,
  author,
  text,
  timestamp: new Date(Date.now() - hoursAgo * 3_600_000).toISOString(),
  type: 'message',
})

function renderChat(props: Partial<ChatViewProps> = {}, history: ChatMessage[] = []) {
  localStorage.setItem(HISTORY_KEY, JSON.stringify(history))
  const store = createChatHistoryStore()
  const onSendMessage = vi.fn(async () => {})
  const onUserNameChange = vi.fn()
  const view = render(<ChatView userName="Аня" onUserNameChange={onUserNameChange} onSendMessage={onSendMessage} history={store} {...props} />)
  return { ...view, store, onSendMessage, onUserNameChange }
}

const composer = () => screen.getByPlaceholderText(/Введите сообщение/)
const participants = () => document.querySelector('.chat-participants') as HTMLElement

describe('chat view', () => {
  it('sending while not connected keeps the line locally and calls no send', async () => {
    const { onSendMessage, store } = renderChat({ isConnected: false })
    await userEvent.type(composer(), '  привет  {Enter}')
    expect(onSendMessage).not.toHaveBeenCalled()
    expect(store.getSnapshot().messages.map((m) => [m.author, m.text, m.type])).toEqual([['Аня', 'привет', 'message']])
    expect(composer()).toHaveValue('')
    expect(document.querySelector('.chat-msg.own')).toHaveTextContent('привет')
  })

  it('sends over the connection when connected; Shift+Enter types a line break', async () => {
    const { onSendMessage, store } = renderChat({ isConnected: true })
    await userEvent.type(composer(), 'две{Shift>}{Enter}{/Shift}строки')
    await userEvent.click(screen.getByRole('button', { name: 'ОТПРАВИТЬ' }))
    expect(onSendMessage).toHaveBeenCalledWith('две\nстроки')
    expect(store.getSnapshot().messages[0].text).toBe('две\nстроки')
  })

  it('a composer of blanks sends nothing and keeps its text', async () => {
    const { onSendMessage, store } = renderChat({ isConnected: true })
    await userEvent.type(composer(), '   {Shift>}{Enter}{/Shift}  {Enter}')
    expect(onSendMessage).not.toHaveBeenCalled()
    expect(store.getSnapshot().messages).toEqual([])
    expect(composer()).toHaveValue('   \n  ')
  })

  it('with an empty name the line is by "Аноним", drawn as someone else\'s', async () => {
    renderChat({ userName: '' })
    expect(screen.getByText('⚠ ВВЕДИ ИМЯ ДЛЯ ЧАТА')).toBeInTheDocument()
    await userEvent.type(composer(), 'кто я?{Enter}')
    const item = document.querySelector('.chat-msg') as HTMLElement
    expect(item).not.toHaveClass('own')
    expect(within(item).getByText('Аноним')).toBeInTheDocument()
    expect(within(participants()).getByTitle('Аноним')).not.toHaveClass('own')
  })

  it('counts participants and groups by day', () => {
    renderChat({}, [stored('Борис', 'старое', 25), stored('Аня', 'новое', 23)])
    expect(within(participants()).getByText('2')).toBeInTheDocument()
    expect(within(participants()).getByTitle('Это вы')).toHaveTextContent('1 сообщ. · 23 ч. назад')
    expect([...document.querySelectorAll('.chat-day-label')].map((e) => e.textContent)).toEqual(['Вчера', 'Сегодня'])
  })

  it('an empty history shows its placeholders', () => {
    renderChat()
    expect(screen.getByText('НЕТ УЧАСТНИКОВ')).toBeInTheDocument()
    expect(within(participants()).getByText('0')).toBeInTheDocument()
    expect(screen.getByText('ЧАТ ПУСТ // НАЧНИТЕ ОБЩЕНИЕ')).toBeInTheDocument()
  })

  it('while connected the roster joins the participants, lit', () => {
    renderChat({ isConnected: true, roster: ['Аня', 'Гость'] }, [stored('Борис', 'hi')])
    const names = [...participants().querySelectorAll('.chat-participant-label')].map((e) => e.textContent)
    expect(names).toEqual(['Аня', 'Борис', 'Гость'])
    expect(within(participants()).getByTitle('Гость').querySelector('.chat-dot')).toHaveClass('lit')
    expect(within(participants()).getByTitle('Борис').querySelector('.chat-dot')).not.toHaveClass('lit')
  })

  it.each([
    [false, 1],
    [true, 0],
  ])('clear, confirmed %s, leaves %d messages', async (confirmed, left) => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(confirmed)
    const { store } = renderChat({}, [stored('Аня', 'x')])
    await userEvent.click(screen.getByTitle('Очистить чат'))
    expect(confirm).toHaveBeenCalledWith('Очистить всю историю чата?')
    expect(store.getSnapshot().messages).toHaveLength(left)
  })

  it('says when older messages were let go', () => {
    localStorage.setItem('vortak7_chat_dropped', '12')
    renderChat({}, [stored('Аня', 'x')])
    expect(screen.getByRole('note')).toHaveTextContent('Старые сообщения удалены из истории: 12')
  })

  it('a long history draws its end and only the rows near it; a new line is drawn at once', () => {
    const long = Array.from({ length: 2000 }, (_, i) => stored(i % 2 ? 'Аня' : 'Борис', `строка ${i}`, (2000 - i) / 100))
    localStorage.setItem('vortak7_chat_dropped', '5')
    const { store } = renderChat({}, long)
    // The let-go notice shows although the list is drawn from its end.
    expect(screen.getByRole('note')).toHaveTextContent('Старые сообщения удалены из истории: 5')
    const texts = () => [...document.querySelectorAll('.chat-msg-text')].map((e) => e.textContent)
    expect(texts()).toContain('строка 1999')
    expect(texts()).not.toContain('строка 0')
    expect(texts().length).toBeLessThan(100)
    act(() => store.append(stored('Борис', 'свежая')))
    expect(texts().at(-1)).toBe('свежая')
    expect(texts().length).toBeLessThan(100)
  })

  it('messages sharing an id in a stored history are each drawn', () => {
    const error = vi.spyOn(console, 'error')
    const twin = stored('Борис', 'раз')
    renderChat({}, [twin, { ...twin, text: 'два' }])
    expect([...document.querySelectorAll('.chat-msg-text')].map((e) => e.textContent)).toEqual(['раз', 'два'])
    // React reports children sharing a key, and may drop or mix them up on the next change.
    expect(error).not.toHaveBeenCalled()
  })

  it('the name field applies a trimmed, non-empty name', async () => {
    const { onUserNameChange } = renderChat({ userName: '' })
    const field = screen.getByPlaceholderText('Введи ФИО...')
    await userEvent.type(field, '   {Enter}')
    expect(onUserNameChange).not.toHaveBeenCalled()
    await userEvent.type(field, 'Вера  ')
    await userEvent.click(screen.getByRole('button', { name: 'OK' }))
    expect(onUserNameChange).toHaveBeenCalledWith('Вера')
  })

  it('exports one line per message as a text file', async () => {
    const blobs: Blob[] = []
    URL.createObjectURL = vi.fn((b: Blob) => (blobs.push(b), 'blob:x'))
    URL.revokeObjectURL = vi.fn()
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {})
    renderChat({}, [stored('Аня', 'a'), stored('Борис', 'b')])
    await userEvent.click(screen.getByTitle('Экспорт чата'))
    expect(blobs[0].type).toBe('text/plain;charset=utf-8')
    const text = await new Promise<string>((resolve) => {
      const reader = new FileReader()
      reader.onload = () => resolve(reader.result as string)
      reader.readAsText(blobs[0])
    })
    expect(text.split('\n').map((l) => l.replace(/^\[\d\d:\d\d\] /, ''))).toEqual(['Аня: a', 'Борис: b'])
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:x')
  })
})
