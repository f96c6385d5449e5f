import { act } from '@testing-library/react'
import { vi } from 'vitest'
import { CHATD_PATH, chatdAvailable } from './chatd'

// The test command builds the server first and sets VORTAK_REQUIRE_CHATD, so
// there these tests always run; a local run without the binary says so and skips.
const required = process.env.VORTAK_REQUIRE_CHATD === '1'
export const runWithChatd = chatdAvailable() || required
if (!runWithChatd) console.warn(`[chat tests] ${CHATD_PATH} is not built: the tests against a real server are skipped`)

export const LONG = { timeout: 15_000, interval: 20 }
// Waits on the real clock without moving a faked one (vi.waitFor would
// advance fake timers, Testing Library's would wait on them).
const realSetTimeout = globalThis.setTimeout
export async function waitFor(check: () => void, { timeout, interval }: { timeout: number; interval: number }): Promise<void> {
  const until = Date.now() + timeout
  for (;;) {
    try {
      check()
      return
    } catch (failure) {
      if (Date.now() > until) throw failure
    }
    await act(() => new Promise<void>((r) => realSetTimeout(r, interval)))
  }
}

export function quietConsole() {
  vi.spyOn(console, 'log').mockImplementation(() => {})
  vi.spyOn(console, 'error').mockImplementation(() => {})
  vi.spyOn(console, 'warn').mockImplementation(() => {})
}

