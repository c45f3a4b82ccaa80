// The page's tone clock and tones (web/page/tones.js) in node, against a
// made-up AudioContext whose suspend() and resume() are answered, and whose
// state changes come, when each case says: in every order, the tone clock
// never goes back and never stands still, no tone is lost while audio is put
// to rest and woken, and the program never waits for audio to wake.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {test} = require('node:test');
const vm = require('node:vm');

const source = fs.readFileSync(path.join(__dirname, '../../web/page/tones.js'), 'utf8');
const length_s = (144 * 2048) / 1193182;
const pitch_hz = 1193182 / 1492;
const step_ms = 10;
const same_time_s = 1e-9;
// The page's own bounds (web/page/tones.js), as a user would notice them.
const stall_s = 0.1;
const giveUp_s = 1;

const flush = () => new Promise((resolve) => setImmediate(resolve));

// The page's world: a wall clock, timers and the one AudioContext, all moved
// by the test alone.
class World {
  constructor({state = 'running'} = {}) {
    this.wall_ms = 1000;
    this.timers = [];
    this.audio = null;
    const world = this;
    class Oscillator {
      constructor() {
        this.frequency = {value: 0};
        this.connected = false;
        this.startAt = null;
        this.stopAt = null;
        this.scheduledAt = null;
        this.ended = false;
        this.onEnded = [];
      }
      connect() {
        this.connected = true;
      }
      disconnect() {
        this.connected = false;
      }
      start(when) {
        this.startAt = when;
        this.scheduledAt = world.audio.currentTime;
      }
      stop(when) {
        this.stopAt = when;
      }
      addEventListener(type, listener) {
        this.onEnded.push(listener);
      }
    }
    this.AudioContext = class {
      constructor() {
        world.audio = this;
        this.state = state;
        this.currentTime = 0;
        this.frozen = false;  // running, yet its clock does not move
        this.destination = {};
        this.onStateChange = [];
        this.requests = [];  // not yet answered: {what, answer}
        this.asked = [];     // every request, in order
        this.oscillators = [];
      }
      addEventListener(type, listener) {
        this.onStateChange.push(listener);
      }
      createGain() {
        return {gain: {value: 1}, connect() {}};
      }
      createOscillator() {
        const oscillator = new Oscillator();
        this.oscillators.push(oscillator);
        return oscillator;
      }
      suspend() {
        return this.request('suspend');
      }
      resume() {
        return this.request('resume');
      }
      request(what) {
        this.asked.push(what);
        return new Promise((answer) => this.requests.push({what, answer}));
      }
    };
    this.setTimeout = (callback, ms) => this.timers.push({at: this.wall_ms + ms, callback});
    const context = vm.createContext({
      page: {},
      performance: {now: () => this.wall_ms},
      AudioContext: this.AudioContext,
      setTimeout: this.setTimeout
    });
    vm.runInContext(source, context);
    this.tones = context.page.tones;
    this.lastEnd = 0;
    this.readings = [];  // the tone clock at each step: {wall, time}
  }

  // Answers the oldest request of its kind, if the page has made one.
  async answer(what) {
    const index = this.audio.requests.findIndex((request) => request.what === what);
    if (index >= 0) {
      this.audio.requests.splice(index, 1)[0].answer();
    }
    await flush();
  }
  async become(state) {
    this.audio.state = state;
    this.audio.onStateChange.forEach((listener) => listener());
    await flush();
  }
  // A tone as the program's queue gives it: after the last one, or now.
  async beep() {
    const start = Math.max(this.lastEnd, this.tones.clock());
    this.tones.sound(start, start + length_s, pitch_hz);
    this.lastEnd = start + length_s;
    await flush();
  }
  // The program's wait for its last tone to end: the audio clock and the
  // wall clock when it returns.
  playOut() {
    const wait = {done: false};
    this.tones.clockReaches(this.lastEnd).then(() => {
      wait.done = true;
      wait.wall_s = this.wall_ms / 1000;
      wait.audio_s = this.audio?.currentTime;
    });
    return wait;
  }

  async pass(ms) {
    for (let passed = 0; passed < ms; passed += step_ms) {
      this.wall_ms += step_ms;
      const audio = this.audio;
      if (audio && audio.state === 'running' && !audio.frozen) {
        audio.currentTime += step_ms / 1000;
      }
      for (const oscillator of audio ? audio.oscillators : []) {
        if (!oscillator.ended && oscillator.stopAt !== null &&
            oscillator.stopAt <= audio.currentTime + same_time_s) {
          oscillator.ended = true;
          oscillator.onEnded.forEach((listener) => listener());
        }
      }
      const due = this.timers.filter((timer) => timer.at <= this.wall_ms);
      this.timers = this.timers.filter((timer) => timer.at > this.wall_ms);
      due.forEach((timer) => timer.callback());
      await flush();
      this.readings.push({wall: this.wall_ms / 1000, time: this.tones.clock()});
    }
  }

  // Every request answered, and audio in the state the page asked for last.
  async settleAll() {
    for (const request of this.audio.requests.splice(0)) {
      request.answer();
    }
    await flush();
    const last = this.audio.asked.at(-1);
    if (last) {
      await this.become(last === 'resume' ? 'running' : 'suspended');
    }
  }

  // The last tone dropped, as the program's queue drops those that wait.
  dropLast() {
    this.lastEnd -= length_s;
    this.tones.silenceFrom(this.lastEnd);
  }
  // Audio put to rest as the page asks, and woken for a tone.
  async putToRest() {
    await this.answer('suspend');
    await this.become('suspended');
  }
  async wakeForATone() {
    await this.putToRest();
    await this.beep();
    await this.answer('resume');
    await this.become('running');
  }

  // The tones as they sound in the end: each one's last oscillator.
  sounding() {
    return this.audio.oscillators.filter((oscillator) => oscillator.connected);
  }
}

// The clock never goes back, and over every span of `still_s` or more it moves on.
function assertClockMoves(world, what, still_s = 0) {
  world.readings.forEach((reading, index) => {
    if (index === 0) {
      return;
    }
    const before = world.readings[index - 1];
    assert.ok(reading.time >= before.time, `${what}: the clock went back at ${reading.wall} s`);
    const since = world.readings.findLast((earlier) => earlier.wall <= reading.wall - still_s);
    if (since && reading.wall - since.wall >= still_s) {
      assert.ok(
          reading.time > (still_s ? since.time : before.time),
          `${what}: the clock stood still at ${reading.wall} s`);
    }
  });
}

function assertWholeAndBackToBack(tones, what) {
  tones.forEach((tone, index) => {
    assert.ok(tone.startAt >= tone.scheduledAt - same_time_s, `${what}: tone ${index + 1} cut`);
    assert.ok(tone.ended, `${what}: tone ${index + 1} never ended`);
    if (index > 0) {
      assert.ok(
          Math.abs(tone.startAt - tones[index - 1].stopAt) < same_time_s,
          `${what}: tone ${index + 1} does not follow tone ${index}`);
    }
  });
}

// All orders of the given steps in which every step of `after` comes after its key.
function* orders(steps, after) {
  if (steps.length === 0) {
    yield [];
    return;
  }
  for (const step of steps) {
    if (after[step] && steps.includes(after[step])) {
      continue;
    }
    for (const rest of orders(steps.filter((other) => other !== step), after)) {
      yield [step, ...rest];
    }
  }
}

// A key unlocks audio, which the page puts to rest at once; then, in every
// order: the rest answered and its state change, a tone (and the second one
// as soon as the first is given, the `x`, `x` at the month view), the wake
// answered and its state change.
test('two tones while audio is put to rest and woken, in every order of its answers', async () => {
  const steps = {
    'suspend answered': (world) => world.answer('suspend'),
    'state suspended': (world) => world.become('suspended'),
    'first tone': (world) => world.beep(),
    'resume answered': (world) => world.answer('resume'),
    'state running': (world) => world.become('running'),
    'second tone': async (world) => {
      await world.beep();
      world.wait = world.playOut();
    },
  };
  let count = 0;
  for (const order of orders(Object.keys(steps), {'second tone': 'first tone'})) {
    const what = order.join(', ');
    const world = new World({state: 'suspended'});
    world.tones.unlock();
    await world.become('running');  // as the browser starts audio after a key
    assert.deepEqual(world.audio.asked, ['suspend'], 'audio at rest until a tone');
    for (const step of order) {
      await steps[step](world);
      await world.pass(step_ms);
    }
    await world.settleAll();
    await world.pass(1500);

    assertClockMoves(world, what);
    const tones = world.sounding();
    assert.equal(tones.length, 2, `${what}: both tones sound`);
    assertWholeAndBackToBack(tones, what);
    assert.ok(world.wait.done, `${what}: the wait for the tones ends`);
    assert.ok(
        world.wait.audio_s >= tones[1].stopAt - same_time_s,
        `${what}: the wait ends once the last tone has been heard`);
    await world.settleAll();
    assert.equal(world.audio.state, 'suspended', `${what}: audio at rest again`);
    ++count;
  }
  assert.equal(count, 360);
});

// What else audio may do, and what the program still sees.
const cases = [
  {
    what: 'a context that never runs',
    state: 'suspended',
    script: async (world) => {
      await world.beep();
      await world.beep();
      world.wait = world.playOut();
      await world.pass(1000);
    },
    sounding: 0,
  },
  {
    what: 'audio that the browser suspends under a tone and gives back',
    script: async (world) => {
      await world.wakeForATone();
      await world.beep();
      await world.beep();
      world.wait = world.playOut();
      await world.pass(100);
      await world.become('suspended');
      await world.pass(30);
      await world.answer('resume');
      await world.become('running');
      await world.pass(1000);
    },
    sounding: 3,
  },
  {
    what: 'audio that the browser suspends under a tone for good',
    script: async (world) => {
      await world.wakeForATone();
      await world.beep();
      world.wait = world.playOut();
      await world.pass(100);
      await world.become('suspended');
      await world.pass(1000);
    },
  },
  {
    what: 'audio whose clock stops while it runs',
    script: async (world) => {
      await world.beep();
      await world.answer('resume');
      await world.beep();
      world.wait = world.playOut();
      await world.pass(100);
      world.audio.frozen = true;
      await world.pass(2000);
    },
    still_s: stall_s + step_ms / 1000,
  },
  {
    what: 'tones silenced while audio wakes, and after',
    script: async (world) => {
      await world.putToRest();
      await world.beep();
      await world.beep();
      world.dropLast();  // the second, while audio wakes
      await world.answer('resume');
      await world.become('running');
      await world.beep();
      await world.beep();
      world.dropLast();  // the third, on running audio
      world.wait = world.playOut();
      await world.pass(1000);
    },
    sounding: 2,
  },
  {
    what: 'audio that wakes long after its tone',
    script: async (world) => {
      await world.putToRest();
      await world.beep();
      await world.beep();
      world.wait = world.playOut();
      await world.pass(400);
      await world.answer('resume');
      await world.become('running');
      await world.pass(1000);
    },
    sounding: 1,
    cut: true,  // the first tone's time has passed, the second's has begun
  },
];

test('the tone clock never stands still whatever audio does, and waits end', async () => {
  for (const {what, state, script, sounding, still_s, cut} of cases) {
    const world = new World({state});
    world.tones.unlock();
    await flush();
    const begin = {wall: world.wall_ms / 1000, time: world.tones.clock()};
    await script(world);
    assertClockMoves(world, what, still_s);
    assert.ok(world.wait.done, `${what}: the program's wait ends`);
    assert.ok(
        world.wait.wall_s - begin.wall <= world.lastEnd - begin.time + giveUp_s,
        `${what}: the wait ends within a second of its time`);
    if (sounding !== undefined) {
      const tones = world.sounding();
      assert.equal(tones.length, sounding, `${what}: the tones that sound`);
      if (!cut) {
        assertWholeAndBackToBack(tones, what);
      }
    }
  }
});

test('while audio does not run, the tone clock is the wall clock', async () => {
  const world = new World({state: 'suspended'});
  await world.pass(100);  // before the first key: no audio at all
  world.tones.unlock();
  await world.beep();
  await world.pass(500);
  const first = world.readings[0];
  for (const reading of world.readings) {
    assert.ok(Math.abs(reading.time - first.time - (reading.wall - first.wall)) < 1e-9);
  }
  assert.equal(world.audio.oscillators.length, 0);
});
