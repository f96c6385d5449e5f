// A small W3C WebDriver client over HTTP for WebKitWebDriver: only what the
// desktop program's tests use.

export class WebDriverError extends Error {}

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  const parsed = text ? JSON.parse(text) : {};
  if (!response.ok) {
    const v = parsed.value ?? {};
    throw new WebDriverError(`${method} ${path}: ${v.error ?? response.status}: ${v.message ?? text}`);
  }
  return parsed.value;
}

export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  static async create(driverUrl, binary, args = []) {
    const value = await request(driverUrl, 'POST', '/session', {
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } },
      },
    });
    return new Session(driverUrl, value.sessionId);
  }

  #call(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  url() {
    return this.#call('GET', '/url');
  }

  navigate(url) {
    return this.#call('POST', '/url', { url });
  }

  // Runs `body` as a function body; its return value (or awaited promise) is
  // the result.
  execute(body, ...args) {
    return this.#call('POST', '/execute/sync', { script: body, args });
  }

  // `body` ends by calling arguments[arguments.length - 1](result).
  executeAsync(body, ...args) {
    return this.#call('POST', '/execute/async', { script: body, args });
  }

  // W3C input actions: `sources` is the list of input sources with their ticks.
  performActions(sources) {
    return this.#call('POST', '/actions', { actions: sources });
  }

  // Lets go of every key and button the actions still hold.
  releaseActions() {
    return this.#call('DELETE', '/actions');
  }

  async screenshot() {
    return Buffer.from(await this.#call('GET', '/screenshot'), 'base64');
  }

  setTimeouts(timeouts) {
    return this.#call('POST', '/timeouts', timeouts);
  }

  async delete() {
    await request(this.base, 'DELETE', `/session/${this.id}`);
  }
}
