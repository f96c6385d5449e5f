// Reads a Chrome trace (the JSON of browser.stopTracing) and works out the
// main-thread cost of each clock tick of the document.
//
// Cost of a tick: the summed duration of the renderer main thread's top-level
// tasks that start between the start of the task that fires the clock's timer
// and `windowMs` later, in wall time and in the thread's own CPU time (which a
// busy machine does not inflate by taking the core away). That covers the timer callback, the render and commit
// it schedules, the effects, and the style, layout and paint of the frame that
// shows the new time, and nothing of the idle time in between.

// Inner events whose time is reported per kind; none of them nests in another
// of the list except HitTest, which Chrome runs inside Commit and is taken out
// of it here.
const kinds = {
  FunctionCall: 'script',
  UpdateLayoutTree: 'styleLayout',
  Layout: 'styleLayout',
  PrePaint: 'paint',
  Paint: 'paint',
  Layerize: 'paint',
  Commit: 'commit',
  HitTest: 'hitTest',
  // Visibility checks of intersection observers, content-visibility: auto among them.
  'IntersectionObserverController::computeIntersections': 'intersections',
};
const kindNames = ['script', 'styleLayout', 'paint', 'commit', 'hitTest', 'intersections'];

export function traceEvents(trace) {
  return Array.isArray(trace) ? trace : trace.traceEvents ?? [];
}

// The repeating timer whose fires are closest to periodMs apart, with at least
// minFires fires; returns its fire events in time order, or [] if none.
export function findPeriodicTimer(events, periodMs, { tolerance = 0.1, minFires = 3 } = {}) {
  const groups = new Map();
  for (const e of events) {
    if (e.name !== 'TimerFire' || e.ph !== 'X') continue;
    const key = `${e.pid}:${e.args?.data?.timerId}`;
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(e);
  }
  let best = [];
  let bestError = Infinity;
  for (const fires of groups.values()) {
    if (fires.length < minFires) continue;
    fires.sort((a, b) => a.ts - b.ts);
    const gaps = fires.slice(1).map((f, i) => (f.ts - fires[i].ts) / 1000);
    const typical = median(gaps);
    const error = Math.abs(typical - periodMs) / periodMs;
    if (error <= tolerance && error < bestError) {
      best = fires;
      bestError = error;
    }
  }
  return best;
}

// Top-level tasks of one thread, in time order, each with the time spent
// inside it per kind of work (µs).
export function threadTasks(events, pid, tid) {
  const tasks = events
    .filter((e) => e.pid === pid && e.tid === tid && e.ph === 'X' && e.name === 'RunTask')
    .map((e) => ({
      start: e.ts,
      end: e.ts + (e.dur ?? 0),
      // Thread time: what the thread itself ran, without the time the system
      // gave its core to other processes. Wall time where the trace has none.
      cpu: e.tdur ?? e.dur ?? 0,
      kinds: Object.fromEntries(kindNames.map((k) => [k, 0])),
    }))
    .sort((a, b) => a.start - b.start);
  const inner = events
    .filter((e) => e.pid === pid && e.tid === tid && e.ph === 'X' && kinds[e.name])
    .sort((a, b) => a.ts - b.ts);
  let i = 0;
  for (const e of inner) {
    while (i < tasks.length && tasks[i].end < e.ts) i++;
    if (i >= tasks.length || tasks[i].start > e.ts) continue;
    const dur = e.dur ?? 0;
    tasks[i].kinds[kinds[e.name]] += dur;
    if (e.name === 'HitTest') tasks[i].kinds.commit -= dur;
  }
  return tasks;
}

// Busy time of the tasks that start in [from, from + windowMs], in ms, in
// total and per kind.
export function busyWindow(tasks, from, windowMs) {
  const to = from + windowMs * 1000;
  const out = { totalMs: 0, cpuMs: 0, tasks: 0, ...Object.fromEntries(kindNames.map((k) => [`${k}Ms`, 0])) };
  for (const t of tasks) {
    if (t.start < from) continue;
    if (t.start > to) break;
    out.totalMs += (t.end - t.start) / 1000;
    out.cpuMs += t.cpu / 1000;
    for (const k of kindNames) out[`${k}Ms`] += Math.max(0, t.kinds[k]) / 1000;
    out.tasks++;
  }
  return out;
}

// Cost of each fire of the clock timer, and of a same-length window halfway
// between fires as a baseline of what the page does when nothing happens.
export function clockTickCosts(trace, { periodMs = 1000, windowMs = 80 } = {}) {
  const events = traceEvents(trace);
  const fires = findPeriodicTimer(events, periodMs);
  if (fires.length === 0) return { ticks: [], baseline: [] };
  const { pid, tid } = fires[0];
  const tasks = threadTasks(events, pid, tid);
  const ticks = fires.map((fire) => {
    const owner = tasks.find((t) => t.start <= fire.ts && fire.ts <= t.end);
    return busyWindow(tasks, owner ? owner.start : fire.ts, windowMs);
  });
  const baseline = fires.slice(0, -1).map((fire) => busyWindow(tasks, fire.ts + (periodMs / 2) * 1000, windowMs));
  return { ticks, baseline };
}

export function median(values) {
  if (values.length === 0) return NaN;
  const s = [...values].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}
