#!/usr/bin/env node
'use strict';
// A stand-in for the companion in the service's tests. It appends every command it reads to
// $QN_STANDIN_LOG (frames shortened to their size), then "eof" when its input ends. After the
// first board it writes the events of $QN_STANDIN_EVENTS (a JSON array), one every 50 ms, and it
// answers each consent question with $QN_STANDIN_CONSENT ("yes" by default).

const fs = require('node:fs');
const readline = require('node:readline');

const log = process.env.QN_STANDIN_LOG;
const script = JSON.parse(process.env.QN_STANDIN_EVENTS || '[]');
const record = (value) => fs.appendFileSync(log, `${JSON.stringify(value)}\n`);
const emit = (ev) => process.stdout.write(`${JSON.stringify(ev)}\n`);

record({ args: process.argv.slice(2) });
let boards = 0;
readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const cmd = JSON.parse(line);
  if (cmd.cmd === 'frame') {
    record({ cmd: 'frame', id: cmd.id, w: cmd.w, h: cmd.h, head: cmd.d.slice(0, 12) });
    return;
  }
  record(cmd);
  if (cmd.cmd === 'board' && ++boards === 1) {
    script.forEach((ev, i) => setTimeout(() => emit(ev), 50 * (i + 1)));
  }
  if (cmd.cmd === 'consent') {
    emit({ ev: 'consent', id: cmd.id, v: process.env.QN_STANDIN_CONSENT || 'yes', ver: cmd.ver,
      lang: 'en' });
  }
}).on('close', () => {
  record('eof');
  process.exit(0);
});
