import { useEffect, useState } from 'react'
import { invokeCommand } from '../lib/invokeCommand'
import { readStored, writeStoredSafely } from '../lib/storage'
import { LOCAL_IP_KEY, UNKNOWN_LOCAL_IP } from './networkSettings'

/**
 * This machine's LAN address as clients should type it: the stored one at
 * once, then what the native side finds, which is also stored for next time.
 */
export function useLocalAddress(): string {
  const [address, setAddress] = useState(() => readStored(LOCAL_IP_KEY) || UNKNOWN_LOCAL_IP)
  useEffect(() => {
    let live = true
    invokeCommand<unknown>('get_local_ip').then(
      (found) => {
        if (!live || typeof found !== 'string' || found === '') return
        setAddress(found)
        writeStoredSafely(LOCAL_IP_KEY, found)
      },
      // No LAN address (only loopback): the stored or placeholder text stays.
      () => {},
    )
    return () => {
      live = false
    }
  }, [])
  return address
}
