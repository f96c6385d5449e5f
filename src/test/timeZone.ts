import { afterAll, beforeAll, vi } from 'vitest'

/**
 * Runs the enclosing describe block in a fixed time zone. Node applies a new
 * TZ at once, so dates made inside the block use that zone's local time.
 */
export function inTimeZone(tz: string): void {
  beforeAll(() => {
    vi.stubEnv('TZ', tz)
  })
  afterAll(() => {
    vi.unstubAllEnvs()
  })
}
