/** Both objects have the same own keys, each holding the same value (Object.is). */
export function shallowEqual(a: object, b: object): boolean {
  if (Object.is(a, b)) return true
  const aKeys = Object.keys(a)
  if (aKeys.length !== Object.keys(b).length) return false
  const aRecord = a as Record<string, unknown>
  const bRecord = b as Record<string, unknown>
  return aKeys.every((key) => Object.prototype.hasOwnProperty.call(b, key) && Object.is(aRecord[key], bRecord[key]))
}
