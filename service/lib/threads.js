'use strict';
// AI threads: the tmux sessions on the shell's socket. A demo thread runs demo-thread.sh, which
// keeps its state in the session option @qn_state; its pane stays after the script ends, so a
// finished thread is listed until it is stopped.

const path = require('node:path');
const { execFile } = require('node:child_process');

const TMUX_TIMEOUT_MS = 1000;
const DEMO_SCRIPT = path.join(__dirname, 'demo-thread.sh');
const THREAD_NAME = /^[A-Za-z0-9][A-Za-z0-9_-]{0,63}$/;
const FIELD_SEP = '\u001f';
const LIST_FORMAT = ['#{session_name}', '#{session_created}', '#{@qn_state}', '#{pane_dead}',
  '#{pane_current_command}'].join(FIELD_SEP);

// Runs tmux on the socket; resolves { ok, stdout } and never rejects (tmux missing, no server,
// time-out all count as failure).
function tmux(socket, args) {
  return new Promise((resolve) => {
    const env = { ...process.env };
    delete env.TMUX; // a service started from inside tmux must still use its own socket
    execFile('tmux', ['-L', socket, ...args], { timeout: TMUX_TIMEOUT_MS, env },
      (err, stdout) => resolve({ ok: !err, stdout: String(stdout ?? '') }));
  });
}

function parseThread(line) {
  const [name, created, state, dead, command] = line.split(FIELD_SEP);
  let shown = state || 'running';
  if (dead === '1') shown = 'finished';
  return { name, created: Number(created) || 0, state: shown, command: command ?? '' };
}

// The sessions of the socket, oldest first; [] when there is no server.
async function listThreads(socket) {
  const r = await tmux(socket, ['list-sessions', '-F', LIST_FORMAT]);
  if (!r.ok) return [];
  return r.stdout.split('\n').filter((l) => l.trim() !== '').map(parseThread)
    .sort((a, b) => a.created - b.created || a.name.localeCompare(b.name));
}

// The last line the thread printed, for the page.
async function lastLine(socket, name) {
  const r = await tmux(socket, ['capture-pane', '-p', '-t', `=${name}:`]);
  if (!r.ok) return '';
  // tmux adds its own "Pane is dead" line under the output of a finished thread.
  const lines = r.stdout.split('\n').map((l) => l.trimEnd())
    .filter((l) => l !== '' && !l.startsWith('Pane is dead'));
  return lines.length ? lines[lines.length - 1] : '';
}

async function listThreadsWithOutput(socket) {
  const threads = await listThreads(socket);
  await Promise.all(threads.map(async (t) => { t.last = await lastLine(socket, t.name); }));
  return threads;
}

// Threads still at work (finished demo threads wait only to be read): what quitting would stop.
async function countRunning(socket) {
  return (await listThreads(socket)).filter((t) => t.state !== 'finished').length;
}

function nextDemoName(threads) {
  const taken = new Set(threads.map((t) => t.name));
  for (let n = 1; ; n++) if (!taken.has(`demo-${n}`)) return `demo-${n}`;
}

// Starts a demo thread; resolves its name, or null when tmux could not start it.
// stepSeconds paces the script (tests run it fast).
async function startDemoThread(socket, { stepSeconds } = {}) {
  const name = nextDemoName(await listThreads(socket));
  const env = stepSeconds !== undefined ? ['-e', `QN_DEMO_STEP=${stepSeconds}`] : [];
  const r = await tmux(socket, ['new-session', '-d', '-s', name, '-x', '100', '-y', '30', ...env,
    'bash', DEMO_SCRIPT, ';', 'set-option', '-w', '-t', `=${name}:`, 'remain-on-exit', 'on']);
  return r.ok ? name : null;
}

function validName(name) {
  return typeof name === 'string' && THREAD_NAME.test(name);
}

// Types a line into the thread (its answer to the question it waits on).
async function sendLine(socket, name, text) {
  if (!validName(name) || typeof text !== 'string' || /[\r\n]/.test(text)) return false;
  const typed = await tmux(socket, ['send-keys', '-t', `=${name}:`, '-l', '--', text]);
  return typed.ok && (await tmux(socket, ['send-keys', '-t', `=${name}:`, 'Enter'])).ok;
}

async function stopThread(socket, name) {
  if (!validName(name)) return false;
  return (await tmux(socket, ['kill-session', '-t', `=${name}`])).ok;
}

module.exports = { listThreads, listThreadsWithOutput, countRunning, startDemoThread, sendLine,
  stopThread, validName };
