'use strict';
// Faults around the built companion, on the private desktop of with-desktop.sh, with a real worker
// window: the parent killed with SIGKILL (the companion's input ends: the worker goes, then the
// companion), and the parent no longer reading the companion's output (lines are lost, the
// companion goes on and still ends cleanly at the end of its input).
//
// Usage: node companion_faults_test.js BRINKET TEST_WINDOW

const assert = require('node:assert');
const fs = require('node:fs');
const { spawn } = require('node:child_process');
const { test } = require('node:test');

const [brinket, testWindow] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const alive = (pid) => {
  try {
    return !/^\S+ \(.*\) Z/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
};
async function waitFor(what, cond, ms) {
  const deadline = Date.now() + ms;
  while (!cond()) {
    assert.ok(Date.now() < deadline, `timed out: ${what}`);
    await sleep(50);
  }
}
async function startWorker() {
  const worker = spawn(testWindow, [], { stdio: 'ignore' });
  worker.on('error', () => {});
  // Its window is up once the desktop lists a window of its process.
  await waitFor('the worker window', () => {
    const r = require('node:child_process').spawnSync('xdotool',
      ['search', '--onlyvisible', '--pid', String(worker.pid)], { encoding: 'utf8' });
    return r.stdout.trim() !== '';
  }, 20000);
  return worker;
}

test('a parent killed with SIGKILL ends the companion and its worker', async () => {
  const worker = await startWorker();
  // The parent: a node process that starts the companion on a pipe, names the worker and waits.
  const parent = spawn(process.execPath, ['-e', `
    const { spawn } = require('node:child_process');
    const c = spawn(${JSON.stringify(brinket)}, ['--board'], { stdio: ['pipe', 'ignore', 'inherit'] });
    c.stdin.write(JSON.stringify({ cmd: 'init', pid: ${worker.pid} }) + '\\n');
    console.log(c.pid);
    setInterval(() => {}, 1000);`], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  parent.stdout.on('data', (d) => { out += d; });
  await waitFor('the companion pid', () => /\d+\n/.test(out), 10000);
  const companion = Number(out.trim());
  await sleep(1500);
  assert.ok(alive(companion), 'the companion runs');

  parent.kill('SIGKILL');
  await waitFor('the worker to end', () => !alive(worker.pid), 10000);
  await waitFor('the companion to end', () => !alive(companion), 10000);
});

test('a parent that stops reading loses the lines, not the companion', async () => {
  const c = spawn(brinket, ['--board'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const ended = new Promise((resolve) => c.on('exit', (code, signal) => resolve({ code, signal })));
  let first = '';
  c.stdout.on('data', (d) => { first += d; });
  c.stdin.write('{"cmd":"keys","seq":1}\n');
  await waitFor('the first answer', () => first.includes('"seq":1'), 10000);
  c.stdout.destroy();
  // Far more answers than a pipe holds, none of them read.
  for (let i = 0; i < 20000; i++) c.stdin.write(`{"cmd":"keys","seq":${i}}\n`);
  await sleep(2000);
  assert.ok(alive(c.pid), 'the companion goes on');
  c.stdin.end();
  const how = await Promise.race([ended, sleep(15000).then(() => 'hung')]);
  assert.deepStrictEqual(how, { code: 0, signal: null });
});
