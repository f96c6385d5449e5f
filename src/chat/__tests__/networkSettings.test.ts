import { describe, expect, it } from 'vitest'
import { isAddressForm, parsePort } from '../networkSettings'

describe('port text', () => {
  it.each([
    ['1023', undefined],
    ['65536', undefined],
    ['', undefined],
    ['abc', undefined],
    ['1024', 1024],
    ['65535', 65535],
    ['8080.5', 8080],
    ['9000abc', 9000],
  ])('%j gives %s', (text, port) => {
    expect(parsePort(text)).toBe(port)
  })
})

describe('server address form', () => {
  it.each([
    ['192.168.1.100', true],
    ['300.300.300.300', true],
    ['192.168.1', false],
    ['192.168.1.100 ', false],
    ['1.2.3.4.5', false],
    ['1..2.3', false],
    ['١.٢.٣.٤', false],
  ])('%j is %s', (text, ok) => {
    expect(isAddressForm(text)).toBe(ok)
  })
})
