'use strict';
// The AI threads of the reference page: real tmux sessions on a private socket, driven through
// the service's HTTP endpoints.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');

const {
  request, post, waitFor, startServer, stopServer, hasTmux,
} = require('./support/server-process');

describe('AI threads', { skip: !hasTmux() && 'tmux missing' }, () => {
  const socket = `qn-threads-${process.pid}`;
  const tmuxEnv = { ...process.env };
  delete tmuxEnv.TMUX;
  const tmux = (...args) => execFileSync('tmux', ['-L', socket, ...args],
    { env: tmuxEnv, stdio: 'ignore', timeout: 5000 });
  let proc;

  before(async () => {
    // A fast pace: the demo thread steps every 40 ms.
    proc = await startServer({ QUENTRA_TMUX_SOCKET: socket, QUENTRA_DEMO_PACE: '0.05' });
  });
  after(async () => {
    try { tmux('kill-server'); } catch { /* already gone */ }
    await stopServer(proc);
  });

  const list = async () => {
    const r = await request(proc.port, { path: '/api/threads' });
    assert.equal(r.status, 200);
    return JSON.parse(r.body).threads;
  };
  const running = async () =>
    JSON.parse((await request(proc.port, { path: '/api/tmux-keep/state' })).body).running;
  const stateOf = async (name) => (await list()).find((t) => t.name === name)?.state;

  it('a demo thread works, waits for an answer, finishes, and is counted while it runs',
    async () => {
      const started = await post(proc.port, '/api/threads/start');
      assert.equal(started.status, 201);
      const { name } = started.json;
      assert.equal(name, 'demo-1');
      assert.equal(await running(), 1);

      const waiting = await waitFor('the question', async () => {
        const t = (await list()).find((x) => x.name === name);
        return t && t.state === 'waiting' && t;
      });
      assert.equal(waiting.last, 'Apply the changes? [y/n]');
      assert.equal(await running(), 1, 'a thread waiting for input is still running');

      assert.equal((await post(proc.port, '/api/threads/send', { name, text: 'y' })).status, 200);
      await waitFor('the end', async () => (await stateOf(name)) === 'finished');
      const done = (await list()).find((t) => t.name === name);
      assert.equal(done.last, 'Finished.');
      assert.equal(await running(), 0, 'a finished thread is not counted');

      assert.equal((await post(proc.port, '/api/threads/stop', { name })).status, 200);
      assert.deepEqual(await list(), []);
    });

  it('lists other sessions of the socket as running, and names demo threads apart', async () => {
    tmux('new-session', '-d', '-s', 'agent', 'sleep 60');
    try {
      const a = await post(proc.port, '/api/threads/start');
      const b = await post(proc.port, '/api/threads/start');
      assert.deepEqual([a.json.name, b.json.name], ['demo-1', 'demo-2']);
      const threads = await list();
      assert.deepEqual(threads.map((t) => t.name).sort(), ['agent', 'demo-1', 'demo-2']);
      assert.equal(threads.find((t) => t.name === 'agent').state, 'running');
      assert.equal(await running(), 3);
      assert.equal((await post(proc.port, '/api/threads/stop', { name: 'demo-1' })).status, 200);
      assert.equal(await running(), 2);
    } finally {
      tmux('kill-server');
    }
  });

  it('refuses bad requests without touching tmux', async () => {
    const cases = [
      ['/api/threads/stop', { name: 'no-such' }, 404],
      ['/api/threads/stop', { name: '-t' }, 400],
      ['/api/threads/stop', { name: 'a b' }, 400],
      ['/api/threads/stop', {}, 400],
      ['/api/threads/send', { name: 'no-such', text: 'y' }, 404],
      ['/api/threads/send', { name: 'demo-1' }, 400],
    ];
    for (const [where, body, status] of cases) {
      assert.equal((await post(proc.port, where, body)).status, status, JSON.stringify(body));
    }
    const headers = { Host: '127.0.0.1', 'Content-Type': 'text/plain' };
    const form = await request(proc.port,
      { method: 'POST', path: '/api/threads/start', headers, body: '{}' });
    assert.equal(form.status, 415, 'an action must be sent as JSON');
    const json = { Host: '127.0.0.1', 'Content-Type': 'application/json' };
    for (const body of ['[]', 'nope', 'x'.repeat(20000)]) {
      const r = await request(proc.port,
        { method: 'POST', path: '/api/threads/start', headers: json, body });
      assert.equal(r.status, 400, body.slice(0, 10));
    }
    assert.equal((await request(proc.port, { path: '/api/threads/start' })).status, 405);
    assert.deepEqual(await list(), []);
  });
});
