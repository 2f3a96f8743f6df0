'use strict';
// The companion as a child process: commands go to it as JSON lines on its standard input, its
// events come back as JSON lines on its standard output. Ending its input is how it is told to
// go: it then closes its worker application and ends.

const { EventEmitter } = require('node:events');
const { spawn } = require('node:child_process');
const readline = require('node:readline');

const STOP_WAIT_MS = 2000;

class Companion extends EventEmitter {
  constructor(executable, args) {
    super();
    this.executable = executable;
    this.args = args;
    this.child = null;
    this.exited = null;
  }

  get running() {
    return this.child !== null && this.child.exitCode === null && this.child.signalCode === null;
  }

  get pid() {
    return this.child?.pid ?? 0;
  }

  // Resolves once the process runs; rejects when it cannot be started.
  start() {
    const child = spawn(this.executable, this.args, { stdio: ['pipe', 'pipe', 'pipe'] });
    this.child = child;
    this.exited = new Promise((resolve) => {
      child.on('exit', (code, signal) => {
        this.emit('exit', { code, signal });
        resolve({ code, signal });
      });
    });
    child.stdin.on('error', () => {}); // a companion that has gone away is reported by 'exit'
    readline.createInterface({ input: child.stdout, crlfDelay: Infinity }).on('line', (line) => {
      let ev;
      try {
        ev = JSON.parse(line);
      } catch {
        return;
      }
      if (ev && typeof ev === 'object' && typeof ev.ev === 'string') this.emit('event', ev);
    });
    child.stderr.setEncoding('utf8').on('data', (d) => this.emit('log', d));
    return new Promise((resolve, reject) => {
      child.once('spawn', resolve);
      child.once('error', reject);
    });
  }

  // Writes one command. A command marked droppable (a live frame) is not written while the pipe
  // is still full: the companion gets the next frame instead of a growing backlog.
  send(cmd, { droppable = false } = {}) {
    if (!this.running || !this.child.stdin.writable) return false;
    if (droppable && this.child.stdin.writableNeedDrain) return false;
    this.child.stdin.write(`${JSON.stringify(cmd)}\n`);
    return true;
  }

  // Ends the companion's input and waits for it to end; kills it when it does not.
  async stop(waitMs = STOP_WAIT_MS) {
    if (!this.child || this.child.pid === undefined) return;
    if (this.running) {
      this.child.stdin.end();
      const timer = setTimeout(() => this.child.kill('SIGKILL'), waitMs);
      await this.exited;
      clearTimeout(timer);
    }
    await this.exited;
  }
}

module.exports = { Companion };
