#pragma once
// The script injected into the top frame before the page's own scripts: it
// defines the page's only way to the native side, `window.__NATIVE__`.

#include <string_view>

namespace vortak::shell {

// The WebKit script message handler the bridge answers on.
inline constexpr std::string_view kMessageHandlerName = "vortak";

// The hidden function of `__NATIVE__.event` through which the native side
// hands an event to the page's listeners.
inline constexpr std::string_view kEventDeliveryFunction = "__deliver";

// Page-facing interface:
//   __NATIVE__.core.invoke(command, args?) -> Promise
//       resolves with the command's JSON value; rejects with the error text
//       as a plain string (never an Error object).
//   __NATIVE__.window.getCurrentWindow() -> { minimize, maximize,
//       toggleMaximize, close, startDragging }, each returning a Promise.
//   __NATIVE__.event.listen(name, handler) -> unlisten function
//       handler receives { event: name, payload: <the event's JSON value> }.
inline constexpr std::string_view kBridgeScript = R"JS((function () {
  'use strict';
  if (window.top !== window || window.__NATIVE__) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.vortak;
  if (!channel) return;

  function errorText(reason) {
    if (typeof reason === 'string') return reason;
    if (reason && typeof reason.message === 'string') return reason.message;
    return String(reason);
  }

  // Messages and answers cross as JSON text: WebKit's own conversion of an
  // object between the processes does not keep the order of its members, and
  // a task is stored and exported in the order the page gave it.
  // Every answer is { ok: true, value } or { ok: false, error }; a failed
  // postMessage itself rejects with an Error. The page sees plain values and
  // plain-string rejections only.
  function send(message) {
    var sent;
    try {
      sent = channel.postMessage(JSON.stringify(message));
    } catch (e) {
      return Promise.reject(errorText(e));
    }
    return sent.then(function (text) {
      var answer;
      try {
        answer = JSON.parse(text);
      } catch (e) {
        throw errorText(e);
      }
      if (answer && answer.ok === true) return answer.value;
      throw answer && typeof answer.error === 'string' ? answer.error : errorText(answer);
    }, function (reason) {
      throw errorText(reason);
    });
  }

  function invoke(command, args) {
    return send({ kind: 'invoke', cmd: String(command), args: args === undefined ? {} : args });
  }

  function windowOperation(op) {
    return function () {
      return send({ kind: 'window', op: op }).then(function () { return undefined; });
    };
  }

  var currentWindow = Object.freeze({
    minimize: windowOperation('minimize'),
    maximize: windowOperation('maximize'),
    toggleMaximize: windowOperation('toggleMaximize'),
    close: windowOperation('close'),
    startDragging: windowOperation('startDragging')
  });

  var listeners = new Map();

  function listen(name, handler) {
    if (typeof handler !== 'function') throw new TypeError('listen: handler must be a function');
    var key = String(name);
    var entry = { handler: handler };
    if (!listeners.has(key)) listeners.set(key, new Set());
    listeners.get(key).add(entry);
    return function unlisten() {
      var set = listeners.get(key);
      if (set) set.delete(entry);
    };
  }

  function deliver(name, payload) {
    var set = listeners.get(name);
    if (!set) return;
    Array.from(set).forEach(function (entry) {
      try {
        entry.handler({ event: name, payload: payload });
      } catch (e) {
        console.error(e);
      }
    });
  }

  var events = { listen: listen };
  Object.defineProperty(events, '__deliver', { value: deliver });

  Object.defineProperty(window, '__NATIVE__', {
    value: Object.freeze({
      core: Object.freeze({ invoke: invoke }),
      window: Object.freeze({ getCurrentWindow: function () { return currentWindow; } }),
      event: Object.freeze(events)
    }),
    enumerable: false,
    configurable: false,
    writable: false
  });
})();
)JS";

static_assert(kBridgeScript.find("handlers.vortak") != std::string_view::npos,
              "the script must post to kMessageHandlerName");
static_assert(kBridgeScript.find("'__deliver'") != std::string_view::npos,
              "the script must define kEventDeliveryFunction");

}  // namespace vortak::shell
