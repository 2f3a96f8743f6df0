'use strict';
// Runs the real server.js as a child process for the service's tests and talks to it over
// HTTP on 127.0.0.1.

const { after } = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const net = require('node:net');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');

const SERVER = path.join(__dirname, '..', 'server.js');
const STARTUP_LIMIT_MS = 5000;

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const children = new Set();
after(() => {
  for (const c of children) if (c.exitCode === null && c.signalCode === null) c.kill('SIGKILL');
});

// Starts server.js with the given extra environment. The result gathers the child's
// output and resolves `exited` with { code, signal } when it ends.
function spawnServer(extraEnv = {}) {
  const env = { ...process.env, ...extraEnv };
  for (const k of Object.keys(env)) if (env[k] === undefined) delete env[k];
  const child = spawn(process.execPath, [SERVER], {
    cwd: path.dirname(SERVER), env, stdio: ['ignore', 'pipe', 'pipe'],
  });
  children.add(child);
  const proc = { child, stdout: '', stderr: '' };
  child.stdout.setEncoding('utf8').on('data', (d) => { proc.stdout += d; });
  child.stderr.setEncoding('utf8').on('data', (d) => { proc.stderr += d; });
  proc.exited = new Promise((resolve) => {
    child.on('exit', (code, signal) => resolve({ code, signal, at: Date.now() }));
  });
  return proc;
}

// Sends one request on a fresh connection. `headers` replaces the default headers
// entirely, so odd or missing Host values go out as written.
function request(port, { method = 'GET', path: p = '/', headers, agent = false, body } = {}) {
  return new Promise((resolve, reject) => {
    const opts = { host: '127.0.0.1', port, method, path: p, agent };
    if (headers) { opts.headers = headers; opts.setHost = false; }
    const req = http.request(opts, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body }));
    });
    req.setTimeout(5000, () => req.destroy(new Error('request timed out')));
    req.on('error', reject);
    req.end(body);
  });
}

// POSTs a JSON action; resolves { status, json }.
async function post(port, where, value = {}) {
  const body = JSON.stringify(value);
  const r = await request(port, {
    method: 'POST', path: where, body,
    headers: { Host: '127.0.0.1', 'Content-Type': 'application/json' },
  });
  return { status: r.status, json: r.body ? JSON.parse(r.body) : null };
}

// Polls fn until it returns a truthy value; fails with the last value after ms.
async function waitFor(what, fn, ms = 10000) {
  const deadline = Date.now() + ms;
  let last;
  while (Date.now() < deadline) {
    last = await fn();
    if (last) return last;
    await sleep(40);
  }
  assert.fail(`${what} did not happen within ${ms} ms (last: ${JSON.stringify(last)})`);
}

async function waitForHealth(port, proc) {
  const deadline = Date.now() + STARTUP_LIMIT_MS;
  let last;
  while (Date.now() < deadline) {
    if (proc.child.exitCode !== null) break;
    try {
      const r = await request(port, { path: '/api/health' });
      if (r.status === 200) return JSON.parse(r.body);
      last = new Error(`status ${r.status}`);
    } catch (err) {
      last = err;
    }
    await sleep(50);
  }
  throw new Error(`service on port ${port} never became healthy (${last && last.message}); ` +
    `stdout=${proc.stdout} stderr=${proc.stderr}`);
}

async function startServer(extraEnv = {}) {
  const port = await freePort();
  const proc = spawnServer({ QUENTRA_PORT: String(port), ...extraEnv });
  proc.port = port;
  await waitForHealth(port, proc);
  return proc;
}

async function stopServer(proc) {
  if (proc.child.exitCode === null && proc.child.signalCode === null) proc.child.kill('SIGKILL');
  await proc.exited;
}

async function waitForOutput(proc, pattern, ms = 2000) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    if (pattern.test(proc.stdout)) return;
    await sleep(25);
  }
  assert.match(proc.stdout, pattern);
}

function hasTmux() {
  try {
    execFileSync('tmux', ['-V'], { stdio: 'ignore', timeout: 2000 });
    return true;
  } catch {
    return false;
  }
}

module.exports = {
  SERVER, freePort, sleep, children, spawnServer, request, post, waitFor, waitForHealth, startServer, stopServer,
  waitForOutput, hasTmux,
};
