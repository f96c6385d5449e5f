/** The rules of the network settings' two typed values, and their stored forms. */

export const SERVER_PORT_KEY = 'vortak7_server_port'
export const SERVER_IP_KEY = 'vortak7_server_ip'
export const LOCAL_IP_KEY = 'vortak7_local_ip'

export const DEFAULT_PORT = 8765
export const DEFAULT_SERVER_IP = '192.168.1.100'
export const UNKNOWN_LOCAL_IP = '192.168.?.?'

export const PORT_ALERT = 'Порт должен быть от 1024 до 65535'
export const IP_ALERT = 'Неверный формат IP (пример: 192.168.1.100)'

/** The whole number at the start of the text, when it is a port a user may choose. */
export function parsePort(text: string): number | undefined {
  const n = parseInt(text, 10)
  return Number.isInteger(n) && n >= 1024 && n <= 65535 ? n : undefined
}

/** Four groups of one to three digits separated by dots; the groups' values are not checked. */
export function isAddressForm(text: string): boolean {
  return /^\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(text)
}
