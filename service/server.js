'use strict';
// QUENTRA reference service.
//
// A small, dependency-free HTTP service that the QUENTRA shell runs as its child:
//   node server.js            (working directory: the folder holding this file)
// It relies on Node.js and the modules in lib/ beside it, which the bundle carries along.
// The page shows the AI threads (tmux sessions on the shell's socket) and can start a demo
// thread.
//
// Environment:
//   QUENTRA_PORT          TCP port on 127.0.0.1 (default 47681)
//   QUENTRA_TTYD_PORT     port reserved for the terminal web server (shown only)
//   QUENTRA_DATA_DIR      data directory (shown only)
//   QUENTRA_TMUX_SOCKET   tmux socket name, as given to "tmux -L" (default "quentra")
//   QUENTRA_APP_PATH      path of the application bundle that started us (shown only)
//   QUENTRA_APP_BUNDLE    "1" when started from the bundle
//   QUENTRA_UPDATE_URL    optional update source (shown only)
//   QUENTRA_DEMO_PACE     time factor of the demo thread and job (default 1; tests use less)
//   QUENTRA_BRINKET       the companion to start (default: the bundle's bin/brinket)
//   QUENTRA_BROWSER       the demo's browser ("" for none; default: chromium on the PATH)
//
// Test hook: when QUENTRA_TEST_EXIT_CODE holds an integer, the process exits with that
// code QUENTRA_TEST_EXIT_AFTER_MS milliseconds (default 0) after it starts listening.
// The shell's tests use it to provoke an exit status such as 75 (update hand-off).

const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const threads = require('./lib/threads');
const { renderPage } = require('./lib/page');
const { renderDemoPage } = require('./lib/demo-page');
const { Demo } = require('./lib/demo');

const PRODUCT = 'QUENTRA';
const DEFAULT_PORT = 47681;
const MAX_BODY_BYTES = 16 * 1024;

const env = process.env;

// The output is the shell's log file: a full disk or a closed log loses the line, never the
// service.
for (const stream of [process.stdout, process.stderr]) stream.on('error', () => {});

function parsePort(text, fallback) {
  if (text === undefined) return fallback;
  if (!/^\d{1,5}$/.test(text)) return NaN;
  const n = Number(text);
  return n <= 65535 ? n : NaN;
}

function parsePace(text) {
  const n = Number(text);
  return text !== undefined && Number.isFinite(n) && n > 0 && n <= 10 ? n : 1;
}

// The bundle's companion: Contents/Resources/bin/brinket, beside the app folder we run from.
function companionInBundle() {
  if (env.QUENTRA_APP_PATH) {
    return path.join(env.QUENTRA_APP_PATH, 'Contents', 'Resources', 'bin', 'brinket');
  }
  return path.join(__dirname, '..', 'bin', 'brinket');
}

const config = {
  port: parsePort(env.QUENTRA_PORT, DEFAULT_PORT),
  ttydPort: env.QUENTRA_TTYD_PORT ?? '',
  dataDir: env.QUENTRA_DATA_DIR ??
    path.join(os.homedir(), 'Library', 'Application Support', PRODUCT),
  tmuxSocket: env.QUENTRA_TMUX_SOCKET ?? 'quentra',
  appPath: env.QUENTRA_APP_PATH ?? '',
  appBundle: env.QUENTRA_APP_BUNDLE === '1',
  updateUrl: env.QUENTRA_UPDATE_URL ?? '',
  demoPace: parsePace(env.QUENTRA_DEMO_PACE),
  companion: env.QUENTRA_BRINKET ?? companionInBundle(),
};

// Only loopback names are served; anything else (including DNS-rebinding names such
// as "localhost.evil.com") is refused.
const ALLOWED_HOST = /^(?:127\.0\.0\.1|localhost)(?::\d{1,5})?$/i;

function hostAllowed(host) {
  return typeof host === 'string' && ALLOWED_HOST.test(host);
}

function send(res, status, type, body, extraHeaders = {}) {
  const data = Buffer.from(body, 'utf8');
  res.writeHead(status, {
    'Content-Type': type,
    'Content-Length': data.length,
    'Cache-Control': 'no-store',
    'X-Content-Type-Options': 'nosniff',
    ...extraHeaders,
  });
  res.end(data); // Node drops the body itself for HEAD requests
}

function sendJson(res, status, value, extraHeaders) {
  send(res, status, 'application/json', JSON.stringify(value), extraHeaders);
}

function pathOf(url) {
  const q = url.search(/[?#]/);
  return q === -1 ? url : url.slice(0, q);
}

// Reads a JSON object body; resolves null for anything else (too long, not JSON, not an object).
function readJsonBody(req) {
  return new Promise((resolve) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      // The rest of a body that is too long is read and dropped, so the answer still arrives.
      if (size <= MAX_BODY_BYTES) chunks.push(chunk);
    });
    req.on('end', () => {
      if (size > MAX_BODY_BYTES) return resolve(null);
      try {
        const value = JSON.parse(Buffer.concat(chunks).toString('utf8') || '{}');
        resolve(value && typeof value === 'object' && !Array.isArray(value) ? value : null);
      } catch {
        resolve(null);
      }
    });
    req.on('error', () => resolve(null));
  });
}

// The browser-job demo; made on first use, once the port is known.
let demo = null;
const RECENT_RECORDS = 100;
const recent = [];
const streams = new Set();

function demoFor(port) {
  if (!demo) {
    demo = new Demo({
      companionPath: config.companion,
      anchorPid: process.ppid, // the shell, whose window the companion's tab keeps beside
      pageUrl: `http://127.0.0.1:${port}/demo/page`,
      pace: config.demoPace,
    });
    demo.on('record', (record) => {
      const line = JSON.stringify(record);
      recent.push(line);
      if (recent.length > RECENT_RECORDS) recent.shift();
      if (record.kind !== 'event' || record.ev.ev !== 'keys') console.log(`demo ${line}`);
      for (const res of streams) res.write(`data: ${line}\n\n`);
    });
  }
  return demo;
}

// Server-sent events: what happened lately, then everything as it happens.
function streamDemo(req, res, d) {
  res.writeHead(200, {
    'Content-Type': 'text/event-stream', 'Cache-Control': 'no-store', Connection: 'keep-alive',
  });
  if (req.method === 'HEAD') return res.end();
  res.write(recent.map((line) => `data: ${line}\n\n`).join(''));
  streams.add(res);
  req.on('close', () => streams.delete(res));
  return d;
}

// Pages read with GET; actions are POSTed as JSON. A cross-site form cannot send JSON without
// asking first (which is never answered), so actions come only from our own page or tools.
const readRoutes = {
  '/': async (req, res, port) => send(res, 200, 'text/html; charset=utf-8', renderPage({
    port, dataDir: config.dataDir, tmuxSocket: config.tmuxSocket, ttydPort: config.ttydPort,
    pid: process.pid,
  })),
  '/demo/page': async (req, res) => send(res, 200, 'text/html; charset=utf-8', renderDemoPage()),
  '/api/demo': async (req, res, port) => sendJson(res, 200, demoFor(port).state()),
  '/api/demo/events': async (req, res, port) => streamDemo(req, res, demoFor(port)),
  '/api/health': async (req, res, port) =>
    sendJson(res, 200, { product: PRODUCT, port, pid: process.pid }),
  // Only its line in the request log matters: the page's first paint, with its time.
  '/api/first-paint': async (req, res) => send(res, 204, 'text/plain; charset=utf-8', ''),
  '/api/page-event': async (req, res) => {
    const data = new URL(req.url, 'http://127.0.0.1').searchParams.get('data');
    console.log(`page event ${data}`);
    send(res, 204, 'text/plain; charset=utf-8', '');
  },
  '/api/tmux-keep/state': async (req, res) => {
    const running = await threads.countRunning(config.tmuxSocket);
    if (!res.destroyed) sendJson(res, 200, { running });
  },
  '/api/threads': async (req, res) => {
    const list = await threads.listThreadsWithOutput(config.tmuxSocket);
    if (!res.destroyed) sendJson(res, 200, { threads: list });
  },
};

const actionRoutes = {
  '/api/threads/start': async (body, res) => {
    const name = await threads.startDemoThread(config.tmuxSocket,
      { stepSeconds: 0.8 * config.demoPace });
    if (name) sendJson(res, 201, { name });
    else sendJson(res, 500, { error: 'tmux could not start the thread' });
  },
  '/api/threads/stop': async (body, res) => {
    if (!threads.validName(body.name)) return sendJson(res, 400, { error: 'bad thread name' });
    if (await threads.stopThread(config.tmuxSocket, body.name)) sendJson(res, 200, { ok: true });
    else sendJson(res, 404, { error: 'no such thread' });
  },
  '/api/threads/send': async (body, res) => {
    if (!threads.validName(body.name) || typeof body.text !== 'string') {
      return sendJson(res, 400, { error: 'name and text wanted' });
    }
    if (await threads.sendLine(config.tmuxSocket, body.name, body.text)) {
      sendJson(res, 200, { ok: true });
    } else {
      sendJson(res, 404, { error: 'no such thread' });
    }
  },
};

const demoActions = {
  '/api/demo/start': async (body, res, port) => {
    try {
      sendJson(res, 200, await demoFor(port).start());
    } catch (err) {
      sendJson(res, 500, { error: `the companion could not start: ${err.message}` });
    }
  },
  '/api/demo/warm': async (body, res, port) => {
    sendJson(res, 200, { warming: demoFor(port).warm() });
  },
  '/api/demo/stop': async (body, res, port) => {
    await demoFor(port).stop();
    sendJson(res, 200, demoFor(port).state());
  },
  '/api/demo/worker': async (body, res, port) => {
    if (demoFor(port).workerAction(body.action)) sendJson(res, 200, { ok: true });
    else sendJson(res, 409, { error: 'no job runs, or no such action' });
  },
  '/api/demo/mirror': async (body, res, port) => {
    if (demoFor(port).mirror(body.on === true)) sendJson(res, 200, { ok: true });
    else sendJson(res, 409, { error: 'no job runs' });
  },
};
Object.assign(actionRoutes, demoActions);

async function handle(req, res, port) {
  if (!hostAllowed(req.headers.host)) {
    send(res, 403, 'text/plain; charset=utf-8', 'forbidden host\n');
    return;
  }
  const where = pathOf(req.url);
  const action = Object.hasOwn(actionRoutes, where) ? actionRoutes[where] : null;
  const read = Object.hasOwn(readRoutes, where) ? readRoutes[where] : null;
  if (action && req.method === 'POST') {
    if (!/^application\/json\b/i.test(req.headers['content-type'] ?? '')) {
      sendJson(res, 415, { error: 'JSON wanted' });
      return;
    }
    const body = await readJsonBody(req);
    if (body === null) sendJson(res, 400, { error: 'a JSON object wanted' });
    else await action(body, res, port);
    return;
  }
  if (action) {
    sendJson(res, 405, { error: 'method not allowed' }, { Allow: 'POST' });
    return;
  }
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    sendJson(res, 405, { error: 'method not allowed' }, { Allow: 'GET, HEAD' });
    return;
  }
  if (read) await read(req, res, port);
  else sendJson(res, 404, { error: 'not found' });
}

function main() {
  if (Number.isNaN(config.port)) {
    console.error(`QUENTRA service: invalid QUENTRA_PORT ${JSON.stringify(env.QUENTRA_PORT)}`);
    process.exit(1);
  }

  // Host checking is done by hand so that a missing Host header gets the same 403.
  const server = http.createServer({ requireHostHeader: false });
  let port = config.port;

  server.on('request', (req, res) => {
    res.on('finish', () => {
      console.log(`${new Date().toISOString()} ${req.method} ${pathOf(req.url)} ${res.statusCode}`);
    });
    handle(req, res, port).catch((err) => {
      console.error(`QUENTRA service: request failed: ${err && err.stack || err}`);
      if (!res.headersSent) sendJson(res, 500, { error: 'internal error' });
      else res.destroy();
    });
  });

  server.on('error', (err) => {
    console.error(`QUENTRA service: cannot listen on 127.0.0.1:${config.port}: ${err.message}`);
    process.exit(1);
  });

  server.listen(port, '127.0.0.1', () => {
    port = server.address().port;
    console.log(`QUENTRA service listening on http://127.0.0.1:${port} ` +
      `(data dir ${config.dataDir}, pid ${process.pid})`);

    const code = env.QUENTRA_TEST_EXIT_CODE;
    if (code !== undefined && /^-?\d+$/.test(code)) {
      const after = Number.parseInt(env.QUENTRA_TEST_EXIT_AFTER_MS ?? '0', 10);
      setTimeout(() => {
        console.log(`QUENTRA service: test exit with code ${code}`);
        process.exit(Number(code));
      }, Number.isFinite(after) && after > 0 ? after : 0);
    }
  });

  let stopping = false;
  const stop = (signal) => {
    if (stopping) return;
    stopping = true;
    console.log(`QUENTRA service stopping on ${signal}`);
    for (const res of streams) res.end();
    // The shell waits 3 s before it kills us: the demo's companion and browser go first.
    const demoStopped = demo ? demo.close() : Promise.resolve();
    const closed = new Promise((resolve) => server.close(resolve));
    server.closeAllConnections(); // keep-alive sockets must not hold us up
    Promise.all([demoStopped, closed]).then(() => process.exit(0));
    setTimeout(() => process.exit(0), demo ? 2800 : 500).unref();
  };
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));
}

main();
