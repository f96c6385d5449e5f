// What the document benchmarks share: how a figure is printed, and how a
// benchmark file runs on its own (the built document served on loopback, one
// headless Chromium).
import path from 'node:path';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { launchChromium } from '../../e2e/browser/harness.mjs';
import { startStaticServer } from '../../e2e/browser/static-server.mjs';
import { median } from './trace-analysis.mjs';

export const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : 'n/a');

/** Median and worst of the finite values, and how many there were. */
export const summary = (values) => {
  const ok = values.filter(Number.isFinite);
  return ok.length ? `median ${ms(median(ok))}, worst ${ms(Math.max(...ok))} (${ok.length} samples)` : 'n/a';
};

/** A printer of "label value" lines with the labels padded to `width`. */
export const lineOf = (width) => (label, value) => console.log(`  ${label.padEnd(width)} ${value}`);

/**
 * When the module at `moduleUrl` is the one node was started with: parses
 * the command line (`options` plus --dist), serves the built document and
 * calls `measure({ browser, serverUrl, values })`.
 */
export async function runAlone(moduleUrl, options, measure) {
  if (process.argv[1] !== fileURLToPath(moduleUrl)) return;
  const { values } = parseArgs({ options: { ...options, dist: { type: 'string' } } });
  const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
  const dist = path.resolve(values.dist ?? path.join(repoRoot, 'dist'));
  if (!existsSync(path.join(dist, 'index.html'))) {
    console.error(`no built document in ${dist}: run "npm run build" first`);
    process.exit(2);
  }
  const server = await startStaticServer({ root: dist });
  const browser = await launchChromium();
  try {
    await measure({ browser, serverUrl: server.url, values });
  } finally {
    await browser.close();
    await server.close();
  }
}
