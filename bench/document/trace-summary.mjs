// Summaries of a Chromium trace and a CPU profile taken around one action:
// the heaviest trace events on the page's main thread, what invalidated style
// and layout, and the script functions with the most time. Used by the
// diagnostic profilers; prints, asserts nothing.
import path from 'node:path';

// Only what runs from the action's mark to this long after it counts.
export const WINDOW_US = 400_000;

// Heaviest event names on the busiest renderer main thread, by total duration.
export function summariseTrace(events, mark = 'dialog-action', windowUs = WINDOW_US) {
  const perThread = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || e.name !== 'RunTask') continue;
    const key = `${e.pid}:${e.tid}`;
    perThread.set(key, (perThread.get(key) ?? 0) + (e.dur ?? 0));
  }
  const [busiest] = [...perThread].sort((a, b) => b[1] - a[1]);
  if (!busiest) return;
  const [pid, tid] = busiest[0].split(':').map(Number);
  const markEvent = events.find((e) => e.name === mark);
  const from = markEvent ? markEvent.ts : 0;
  const to = markEvent ? from + windowUs : Infinity;
  console.log(`    (trace events from the action to ${markEvent ? windowUs / 1000 : '∞'} ms after it)`);
  const byName = new Map();
  for (const e of events) {
    if (e.pid !== pid || e.tid !== tid || e.ph !== 'X' || e.ts < from || e.ts > to || e.name.startsWith('ThreadControllerImpl')) continue;
    const s = byName.get(e.name) ?? { total: 0, count: 0, max: 0 };
    s.total += e.dur ?? 0; s.count++; s.max = Math.max(s.max, e.dur ?? 0);
    byName.set(e.name, s);
  }
  for (const [name, s] of [...byName].sort((a, b) => b[1].total - a[1].total).slice(0, 12)) {
    console.log(`    ${name.padEnd(34)} total ${(s.total / 1000).toFixed(1).padStart(8)} ms  ×${String(s.count).padStart(5)}  max ${(s.max / 1000).toFixed(1)} ms`);
  }
  // How much each style recalculation and layout had to visit, and what invalidated them.
  const inWindow = events.filter((e) => e.pid === pid && e.tid === tid && e.ts >= from && e.ts <= to);
  for (const e of inWindow.filter((x) => x.ph === 'X' && ['UpdateLayoutTree', 'Layout'].includes(x.name) && x.dur > 2000)) {
    const a = e.args ?? {};
    const detail = e.name === 'Layout'
      ? `dirty ${a.beginData?.dirtyObjects} of ${a.beginData?.totalObjects} objects`
      : `${a.elementCount ?? '?'} elements`;
    console.log(`      ${e.name} at +${((e.ts - from) / 1000).toFixed(1)} ms: ${(e.dur / 1000).toFixed(1)} ms, ${detail}`);
  }
  const reasons = new Map();
  for (const e of inWindow) {
    if (!(e.name.includes('Invalidation') || e.name === 'ScheduleStyleRecalculation' || e.name === 'InvalidateLayout')) continue;
    const data = e.args?.data;
    const key = `${e.name}: ${data?.reason ?? data?.changedAttribute ?? data?.changedClass ?? data?.changedId ?? data?.changedPseudo ?? ''} ${data?.nodeName ?? ''}`.trim();
    reasons.set(key, (reasons.get(key) ?? 0) + 1);
  }
  for (const [r, n] of [...reasons].sort((a, b) => b[1] - a[1]).slice(0, 10)) console.log(`      ${String(n).padStart(6)} × ${r}`);
}

// Functions with the most self time in a CPU profile, and the ones with the
// most total time (self plus what they call).
export function summariseProfile(profile, limit = 14) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const self = new Map();
  const dt = profile.timeDeltas;
  profile.samples.forEach((id, i) => self.set(id, (self.get(id) ?? 0) + (dt[i + 1] ?? 0)));
  const name = (n) => `${n.callFrame.functionName || '(anonymous)'} ${path.basename(n.callFrame.url || '')}:${n.callFrame.lineNumber + 1}`;
  const selfBy = new Map();
  const totalBy = new Map();
  for (const [id, t] of self) {
    const n = byId.get(id);
    selfBy.set(name(n), (selfBy.get(name(n)) ?? 0) + t);
    const seen = new Set();
    for (let cur = id; cur !== undefined; cur = parent.get(cur)) {
      const k = name(byId.get(cur));
      if (seen.has(k)) continue;
      seen.add(k);
      totalBy.set(k, (totalBy.get(k) ?? 0) + t);
    }
  }
  const print = (title, map) => {
    console.log(`    ${title}:`);
    for (const [k, t] of [...map].sort((a, b) => b[1] - a[1]).slice(0, limit)) console.log(`      ${(t / 1000).toFixed(1).padStart(8)} ms  ${k}`);
  };
  print('self time', selfBy);
  print('total time', totalBy);
}

