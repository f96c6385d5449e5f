// The reminder check opens its dialog over the page two seconds after the start
// (the generated list has tasks due), well before the boot screen ends. The
// figures are of the page itself, so the dialog is closed through its own button
// first. Versions without the dialog have nothing to close.
import { until } from '../../e2e/browser/harness.mjs';

export async function closeReminders(page) {
  const close = page.locator('#modal-reminder .btn-cancel');
  if ((await close.count()) === 0) return false;
  await close.click();
  await until(() => page.evaluate(() => document.getElementById('modal-reminder') === null), {
    what: 'the reminder dialog to close',
  });
  return true;
}
