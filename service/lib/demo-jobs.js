'use strict';
// The demo job list shown on the companion's board. Each step() moves the jobs on by one beat;
// the companion's events (toggle, menu items, speed, consent answers) change them. Every change
// goes out as one "board" command, so the companion always sees the whole list.
//
//   prices:  queued → starting → running (6 items) → human (a consent question) → running → done
//   reviews: queued → starting → running → error on its 3rd page
//   export:  queued behind the others → starting → running → done

const MIRRORED = 'prices';
const CONSENT_ID = 'prices-signin';

// Beats per step of progress for each speed: slower speeds wait longer between items.
const BEATS_PER_ITEM = { slowest: 3, safe: 2, normal: 1, fast: 1 };
const ITEMS_PER_BEAT = { fast: 2 };

const CONSENT = {
  zh: {
    title: '要用演示账号登录吗？',
    body: '演示商店的后 3 件商品要登录才看得到价格。QUENTRA 会用演示账号登录，不会用你的账号。',
    tips: '选"不用"的话，这个任务会停在这里。',
    yes: '登录并继续',
    no: '不用',
  },
  en: {
    title: 'Sign in with the demo account?',
    body: 'The demo shop shows the last 3 prices only after signing in. QUENTRA would use the ' +
      'demo account, never yours.',
    tips: 'Answer "No" and this job stops here.',
    yes: 'Sign in and go on',
    no: 'No',
  },
};

function job(id, title, total) {
  return {
    id, title, state: 'queued', done: 0, total, detail: '排队中', detail_en: 'Waiting for its turn',
    speed: 'normal', note: '', result: '', shown: false, ahead: 0, beat: 0, asked: false,
  };
}

class DemoJobs {
  // send(cmd) writes one companion command; publish(record) tells the page.
  constructor({ send, publish = () => {} }) {
    this.send = send;
    this.publish = publish;
    this.jobs = [job(MIRRORED, 'Collect prices', 6), job('reviews', 'Summarise reviews', 5),
      job('export', 'Export the table', 3)];
    this.fseq = 0;
    this.focus = '';
    this.workerShown = false;
  }

  get(id) {
    return this.jobs.find((j) => j.id === id);
  }

  // The first board: the mirrored job is starting at once, the others wait.
  begin() {
    this.set(this.get(MIRRORED), 'starting', '正在打开演示商店', 'Opening the demo shop');
    this.focusOn(MIRRORED);
    this.board();
  }

  step() {
    for (const j of this.jobs) this.advance(j);
    this.board();
  }

  advance(j) {
    switch (j.state) {
      case 'starting':
        this.set(j, 'running', '读取第 1 页', 'Reading page 1');
        break;
      case 'running':
        j.beat += 1;
        if (j.beat % (BEATS_PER_ITEM[j.speed] ?? 1) !== 0) break;
        j.done = Math.min(j.total, j.done + (ITEMS_PER_BEAT[j.speed] ?? 1));
        this.progressed(j);
        break;
      case 'queued':
        this.maybeStart(j);
        break;
      default:
        break; // human, paused, yield and the ended states wait for the user
    }
  }

  maybeStart(j) {
    const busy = this.jobs.filter((x) => ['starting', 'running', 'human'].includes(x.state));
    const order = this.jobs.filter((x) => x.state === 'queued');
    j.ahead = order.indexOf(j);
    if (j.ahead === 0 && busy.length < 2) {
      this.set(j, 'starting', '正在启动', 'Starting');
    }
  }

  progressed(j) {
    if (j.id === MIRRORED && j.done >= 3 && !j.asked) {
      j.asked = true;
      this.set(j, 'human', '等你决定是否登录', 'Waiting for you to decide about signing in');
      this.send({ cmd: 'consent', id: CONSENT_ID, ver: 1, ...CONSENT });
      this.publish({ kind: 'note', text: 'Asked: sign in with the demo account?' });
      return;
    }
    if (j.id === 'reviews' && j.done >= 3) {
      j.note = '第 3 页没有回应';
      this.set(j, 'error', '第 3 页没有回应', 'Page 3 did not answer');
      return;
    }
    if (j.done >= j.total) {
      j.result = `/demo/result?job=${j.id}`;
      j.note = `${j.total} items`;
      this.set(j, 'done', `完成 ${j.total} 项`, `${j.total} items done`);
      return;
    }
    this.set(j, 'running', `读取第 ${j.done + 1} 项`, `Reading item ${j.done + 1} of ${j.total}`);
  }

  set(j, state, detail, detailEn) {
    const before = j.state;
    j.state = state;
    j.detail = detail;
    j.detail_en = detailEn;
    if (before !== state) this.publish({ kind: 'job', id: j.id, state, from: before });
  }

  focusOn(id) {
    this.fseq += 1;
    this.focus = id;
  }

  // The board command for the current list.
  boardCommand() {
    const count = (...states) => this.jobs.filter((j) => states.includes(j.state)).length;
    return {
      cmd: 'board',
      tasks: this.jobs.map(({ beat, asked, ...task }) => ({ ...task, shown: task.id === MIRRORED &&
        this.workerShown })),
      running: count('starting', 'running', 'human', 'paused', 'yield'),
      queued: count('queued'),
      held: count('held'),
      fseq: this.fseq,
      focus: this.focus,
    };
  }

  board() {
    this.send(this.boardCommand());
  }

  get ended() {
    return this.jobs.every((j) => ['done', 'error', 'stopped'].includes(j.state));
  }

  // Acts on one companion event; returns true when the board changed.
  handleEvent(ev) {
    const j = this.get(typeof ev.id === 'string' && ev.id !== '' ? ev.id : MIRRORED);
    switch (ev.ev) {
      case 'menu':
        return this.menu(j, ev.item);
      case 'speed':
        if (!j || !Object.hasOwn(BEATS_PER_ITEM, ev.v)) return false;
        j.speed = ev.v;
        break;
      case 'consent':
        return this.consent(ev);
      case 'toggle':
        // Clicking the tab asks for the worker window; the caller shows or hides it.
        return false;
      case 'visible':
        this.workerShown = ev.v === true;
        if (!this.workerShown) this.resumeAfterUser();
        break;
      case 'pick':
        if (!this.get(ev.id)) return false;
        this.focus = ev.id;
        return false;
      default:
        return false;
    }
    this.board();
    return true;
  }

  menu(j, item) {
    if (!j) return false;
    switch (item) {
      case 'pause':
        if (j.state !== 'running') return false;
        this.set(j, 'paused', '已暂停', 'Paused');
        break;
      case 'resume':
        if (j.state !== 'paused') return false;
        this.set(j, 'running', `读取第 ${j.done + 1} 项`, `Reading item ${j.done + 1} of ${j.total}`);
        break;
      case 'stop':
        if (['done', 'error', 'stopped'].includes(j.state)) return false;
        this.set(j, 'stopped', '你停下了它', 'Stopped by you');
        break;
      case 'take':
        if (j.state !== 'running' && j.state !== 'human') return false;
        this.set(j, 'yield', '你在操作，我先等着', 'Waiting while you work');
        break;
      default:
        return false; // close and open are the caller's (worker window, result page)
    }
    this.board();
    return true;
  }

  consent(ev) {
    const j = this.get(MIRRORED);
    if (ev.id !== CONSENT_ID || j.state !== 'human') return false;
    if (ev.v === 'yes') {
      this.set(j, 'running', '已登录，继续读取', 'Signed in, reading on');
    } else {
      this.set(j, 'stopped', '你没有同意登录', 'You chose not to sign in');
    }
    this.board();
    return true;
  }

  // The user gave the worker back: a job that waited for them goes on.
  resumeAfterUser() {
    for (const j of this.jobs) {
      if (j.state === 'yield') this.set(j, 'running', '接着干活', 'Back at work');
    }
  }
}

module.exports = { DemoJobs, MIRRORED, CONSENT_ID };
