// The benchmark's figures are only as good as the trace reading behind them.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { clockTickCosts, findPeriodicTimer, median } from './trace-analysis.mjs';

const MAIN = { pid: 10, tid: 11 };
const OTHER = { pid: 10, tid: 99 };
const ms = (v) => v * 1000;

// Thread time is 80 % of the wall time: the rest the core spent elsewhere.
const task = (startMs, durMs, thread = MAIN) => ({ ...thread, ph: 'X', name: 'RunTask', ts: ms(startMs), dur: ms(durMs), tdur: ms(durMs * 0.8) });
const inner = (name, startMs, durMs, thread = MAIN) => ({ ...thread, ph: 'X', name, ts: ms(startMs), dur: ms(durMs) });
const fire = (timerId, atMs, thread = MAIN) => ({ ...thread, ph: 'X', name: 'TimerFire', ts: ms(atMs), dur: 100, args: { data: { timerId } } });

// Three clock ticks (timer 7, every 1000 ms), a status poll (timer 8, every
// 2000 ms) and a one-shot (timer 9). Each tick: the timer task, a render task,
// then a frame task with layout, paint, a commit holding a hit test and
// visibility checks; one stray event lies between tasks.
function syntheticTrace() {
  const events = [];
  for (const t of [1000, 2000, 3000]) {
    events.push(task(t, 0.5), fire(7, t + 0.1));
    events.push(task(t + 1, 6), inner('FunctionCall', t + 1.1, 5.5));
    events.push(task(t + 16, 10), inner('Layout', t + 16.5, 2), inner('Paint', t + 19, 3),
      inner('Commit', t + 23, 2.5), inner('HitTest', t + 23.5, 2),
      inner('IntersectionObserverController::computeIntersections', t + 25.6, 0.3),
      inner('IntersectionObserverController::computeIntersections', t + 15.5, 0.4));
    // Work of another thread and work long after the tick are not the tick's.
    events.push(task(t + 5, 40, OTHER), task(t + 300, 20));
  }
  events.push(fire(8, 1000), fire(8, 3000), fire(8, 5000), fire(9, 1500));
  return { traceEvents: events };
}

describe('trace analysis', () => {
  it('finds the one-second timer among others', () => {
    const fires = findPeriodicTimer(syntheticTrace().traceEvents, 1000);
    assert.deepEqual(fires.map((f) => [f.args.data.timerId, f.ts / 1000]), [[7, 1000.1], [7, 2000.1], [7, 3000.1]]);
    const slow = findPeriodicTimer(syntheticTrace().traceEvents, 2000);
    assert.deepEqual(slow.map((f) => f.args.data.timerId), [8, 8, 8]);
    assert.deepEqual(findPeriodicTimer(syntheticTrace().traceEvents, 450), []);
  });

  it('counts the main-thread tasks of each tick window and splits them by kind', () => {
    const { ticks, baseline } = clockTickCosts(syntheticTrace(), { windowMs: 80 });
    assert.equal(ticks.length, 3);
    for (const t of ticks) {
      assert.equal(t.tasks, 3);
      assert.ok(Math.abs(t.totalMs - 16.5) < 1e-9, `total ${t.totalMs}`);
      assert.ok(Math.abs(t.cpuMs - 16.5 * 0.8) < 1e-9, `thread time ${t.cpuMs}`);
      assert.ok(Math.abs(t.scriptMs - 5.5) < 1e-9);
      assert.ok(Math.abs(t.styleLayoutMs - 2) < 1e-9);
      assert.ok(Math.abs(t.paintMs - 3) < 1e-9);
      assert.ok(Math.abs(t.commitMs - 0.5) < 1e-9, 'the hit test is taken out of the commit');
      assert.ok(Math.abs(t.hitTestMs - 2) < 1e-9);
      assert.ok(Math.abs(t.intersectionsMs - 0.3) < 1e-9, 'only the checks inside a task count');
    }
    assert.equal(baseline.length, 2);
    for (const b of baseline) assert.equal(b.totalMs, 0);
  });

  it('gives no ticks when no timer repeats every second', () => {
    assert.deepEqual(clockTickCosts({ traceEvents: [fire(1, 10), task(10, 1)] }), { ticks: [], baseline: [] });
  });

  it('takes the median of odd and even counts', () => {
    assert.equal(median([5, 1, 3]), 3);
    assert.equal(median([4, 1, 3, 2]), 2.5);
    assert.ok(Number.isNaN(median([])));
  });
});
