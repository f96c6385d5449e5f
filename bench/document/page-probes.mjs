// Probes that run inside the page under measurement. installProbes is handed to
// addInitScript, so it runs before the document's own script and must be
// self-contained (it is serialised, no closures over this module).

// expectedCards: how many task cards the matrix shows once it is complete.
export function installProbes({ expectedCards }) {
  const now = () => performance.now();
  const cards = document.getElementsByClassName('task-card');

  // Calls done(inDom, painted) once the matrix is complete: it holds a card
  // for every listed task, or, should it draw only the cards near the
  // viewport, its quadrant counts add up to `expected` and the drawn cards
  // have not changed for 500 ms (then the times are those of the last change).
  // Checked at the start of each frame; a message posted there is handled once
  // that frame has been drawn.
  const watchCompletion = (expected, done, stopped = () => false) => {
    let lastCount = -1;
    let lastChange = 0;
    let lastChangePainted;
    const endOfThisFrame = (cb) => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => cb(now());
      ch.port2.postMessage(null);
    };
    const check = () => {
      if (stopped()) return;
      const t = now();
      if (cards.length !== lastCount) {
        lastCount = cards.length;
        lastChange = t;
        lastChangePainted = undefined;
        endOfThisFrame((p) => { lastChangePainted = p; });
      }
      if (cards.length === expected) {
        endOfThisFrame((p) => done(t, p));
        return;
      }
      const counted = ['q1', 'q2', 'q3', 'q4']
        .map((q) => Number(document.getElementById(`${q}-count`)?.textContent))
        .reduce((a, b) => a + b, 0);
      if (counted === expected && t - lastChange >= 500 && lastChangePainted !== undefined) {
        done(lastChange, lastChangePainted);
        return;
      }
      requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  };

  const bench = {
    marks: {},
    bootTimers: [],
    clockChanges: [],
    longTasks: [],
    eventTimings: [],
  };
  window.__bench = bench;

  // Runs cb once the next frame has been produced: a requestAnimationFrame
  // callback runs at the start of the frame, and a message posted from it is
  // handled only after that frame's style, layout and paint.
  const afterNextFrame = (cb) =>
    requestAnimationFrame((frameStart) => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => cb(frameStart, now());
      ch.port2.postMessage(null);
    });
  bench.afterNextFrame = afterNextFrame;

  // The boot screen's end is a long one-shot timer; note when its callback starts.
  const realSetTimeout = window.setTimeout;
  window.setTimeout = function (fn, delay, ...rest) {
    if (typeof fn === 'function' && Number(delay) >= 5000) {
      const wrapped = function (...args) {
        bench.bootTimers.push({ delay: Number(delay), start: now() });
        return fn.apply(this, args);
      };
      return realSetTimeout.call(window, wrapped, delay, ...rest);
    }
    return realSetTimeout.call(window, fn, delay, ...rest);
  };

  const startWatch = new MutationObserver(() => {
    const m = bench.marks;
    if (m.bootShown === undefined && document.getElementById('boot')) m.bootShown = now();
    if (m.cardsInDom === undefined && cards.length > 0) {
      m.cardsInDom = now();
      m.cardCountAtFirst = cards.length;
      afterNextFrame((frameStart, done) => {
        m.cardsFrameStart = frameStart;
        m.cardsPainted = done;
      });
      // The list may be drawn in batches: look once a frame for the whole of it.
      watchCompletion(expectedCards, (inDom, painted) => {
        m.allCardsInDom = inDom;
        m.allCardsPainted = painted;
        m.bootShownWhenAllCards = document.getElementById('boot') !== null;
      });
    }
    if (m.bootShown !== undefined && m.bootRemoved === undefined && !document.getElementById('boot')) {
      m.bootRemoved = now();
      afterNextFrame((frameStart, done) => {
        m.matrixFrameStart = frameStart;
        m.matrixPainted = done;
        m.cardCountAfterBoot = cards.length;
      });
      // Start-up is measured; watching later mutations would only add cost.
      startWatch.disconnect();
    }
  });
  startWatch.observe(document, { childList: true, subtree: true });

  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) bench.longTasks.push({ start: e.startTime, duration: e.duration });
    }).observe({ type: 'longtask', buffered: true });
  } catch {
    /* not offered by this engine */
  }
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        bench.eventTimings.push({ name: e.name, start: e.startTime, duration: e.duration });
      }
    }).observe({ type: 'event', buffered: true, durationThreshold: 16 });
  } catch {
    /* not offered by this engine */
  }

  // Records every change of the status bar clock's text, once the clock exists.
  bench.watchClock = () => {
    const el = document.getElementById('sb-time');
    if (!el) return false;
    new MutationObserver(() => bench.clockChanges.push({ at: now(), text: el.textContent })).observe(el, {
      childList: true,
      characterData: true,
      subtree: true,
    });
    return true;
  };

  // Arms a measurement of the next key press: resolves with the key-down time,
  // the first DOM change under `selector` after it and the end of the frame
  // that shows it, and the moment the view holds `expected` cards and the end
  // of that frame; fields stay unset for what did not happen within waitMs.
  bench.armKey = (selector, expected, waitMs) => {
    const target = document.querySelector(selector);
    return new Promise((resolve) => {
      const result = { changed: false, complete: false };
      let finished = false;
      const finish = () => {
        if (finished) return;
        finished = true;
        watch.disconnect();
        result.cards = cards.length;
        resolve(result);
      };
      window.addEventListener('keydown', (e) => {
        result.keyDown = e.timeStamp;
        requestAnimationFrame(watchFromKey);
      }, { capture: true, once: true });
      const watch = new MutationObserver(() => {
        if (result.changed) return;
        result.changed = true;
        result.domChanged = now();
        afterNextFrame((frameStart, done) => {
          result.firstPainted = done;
        });
      });
      watch.observe(target, { childList: true, characterData: true, subtree: true });
      const watchFromKey = () => {
        if (finished) return;
        if (!result.changed) return requestAnimationFrame(watchFromKey);
        watchCompletion(expected, (inDom, painted) => {
          result.complete = true;
          result.completeInDom = inDom;
          result.completePainted = painted;
          // Let the first-change frame's own note land when it is this frame.
          realSetTimeout(finish, 0);
        }, () => finished);
      };
      realSetTimeout(finish, waitMs);
    });
  };
}
