// End-to-end chat latency through two real programs on one virtual display:
// a line typed in one program (Enter in its composer) → the end of the frame
// that shows it in the other. The host serves on a free loopback port, the
// guest connects to 127.0.0.1; each direction sends --messages lines, one
// every --gap ms, into a receiver holding a --history-line history. Both
// clocks are performance.timeOrigin + performance.now() on the same machine.
// Prints figures, asserts nothing. Run through bench/app/chat-e2e.sh, which
// sets up the display and the program (VORTAK_APP_BINARY, DISPLAY).
import { cpus, loadavg } from 'node:os';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

import { chatHistory } from '../document/chat-view.mjs';
import { median } from '../document/trace-analysis.mjs';
import { clickTab, connectGuest, hostAndGuest, typeAndSendSource } from '../../e2e/app/chat-steps.mjs';
import { launch, until } from '../../e2e/app/lib/harness.mjs';

const { values } = parseArgs({
  options: {
    messages: { type: 'string', default: '200' },
    gap: { type: 'string', default: '100' },
    history: { type: 'string', default: '2000' },
  },
});
const count = Number(values.messages);
const gapMs = Number(values.gap);

// In the receiver: when each benchmark line first enters the page, the end of
// the frame that shows it.
const installReceiver = `
  const shown = {};
  window.__e2e = shown;
  const frameEnd = () => new Promise((resolve) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => resolve(performance.timeOrigin + performance.now());
    ch.port2.postMessage(null);
  }));
  const look = (element) => {
    for (const e of element.matches('.chat-msg-text') ? [element] : element.querySelectorAll('.chat-msg-text')) {
      const m = /^e2e (\\d+) /.exec(e.textContent);
      if (m && !(m[1] in shown)) {
        shown[m[1]] = null;
        frameEnd().then((t) => { shown[m[1]] = t; });
      }
    }
  };
  new MutationObserver((records) => {
    for (const r of records) for (const n of r.addedNodes) if (n.nodeType === 1) look(n);
  }).observe(document.querySelector('.chat-messages'), { childList: true, subtree: true });
  return null;`;

// In the sender: types and sends the lines at a steady pace without waiting
// on the driver, noting when each Enter went.
const startSending = `
  const [count, gap, tag] = arguments;
  window.__sent = [];
  (async () => {
    for (let i = 0; i < count; i++) {
      const text = 'e2e ' + i + ' ' + tag + ' тактическая сводка '.repeat(1 + (i % 5));
      window.__sent.push(performance.timeOrigin + performance.now());
      ${typeAndSendSource}
      await new Promise((r) => setTimeout(r, gap));
    }
  })();
  return null;`;

const ms = (v) => `${v.toFixed(1)} ms`;
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];

async function direction(label, from, to) {
  await to.session.execute(installReceiver);
  await from.session.execute(startSending, count, gapMs, label);
  await until(async () => (await from.session.execute('return window.__sent.length;')) === count, {
    timeoutMs: count * gapMs + 60_000,
    stepMs: 1000,
    what: 'the lines to go',
  });
  // Lines still on their way get a generous while to arrive.
  await until(
    async () => Object.values(await to.session.execute('return window.__e2e;')).filter((t) => t !== null).length >= count,
    { timeoutMs: 30_000, stepMs: 500, what: 'the lines to arrive' },
  ).catch(() => {});
  const sent = await from.session.execute('return window.__sent;');
  const shown = await to.session.execute('return window.__e2e;');
  const latencies = sent.map((at, i) => (typeof shown[i] === 'number' ? shown[i] - at : undefined)).filter((v) => v !== undefined);
  const sorted = [...latencies].sort((a, b) => a - b);
  const missing = count - latencies.length;
  console.log(
    `  ${label.padEnd(46)} median ${ms(median(sorted))}, p99 ${ms(percentile(sorted, 99))}, worst ${ms(sorted.at(-1))}` +
      ` (${latencies.length} lines${missing ? `, ${missing} not shown` : ''})`,
  );
}

console.log(`Chat end to end: two programs, ${count} lines each way, one every ${gapMs} ms, ${values.history}-line history in each`);
console.log(`  machine: load average ${loadavg().map((l) => l.toFixed(2)).join(' ')} on ${cpus().length} cores`);
const host = await launch();
const guest = await launch();
try {
  const history = JSON.stringify(chatHistory(Number(values.history)));
  await hostAndGuest(host, guest, { vortak7_chat_messages: history });
  await connectGuest(guest);
  await clickTab(host.session, 'chat');
  await clickTab(guest.session, 'chat');
  // The host joins its own server over loopback once its status poll sees it.
  await sleep(3000);
  await direction('guest types → painted in the host', guest, host);
  await direction('host types → painted in the guest', host, guest);
  console.log(`  machine after: load average ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
} finally {
  await guest.close();
  await host.close();
}
