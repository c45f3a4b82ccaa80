// The PC speaker's tone on the page: each tone a square wave scheduled on the
// Web Audio clock, back to back, at most 32 waiting behind the one that plays;
// the break key's end waits for them. Audio stays locked until the user's first
// key, and a locked page still keeps the queue's time by the wall clock.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const {golden, inFirefox, withBrowser} = require('./browser.cjs');

const browser = withBrowser();
// The tests of sounding tones; in Firefox only the silent ones run.
const sounding = {
  skip: inFirefox && 'Firefox\'s audio never runs on this machine: it has no sound device'
};

const pitch_hz = 1193182 / 1492;
const length_s = (144 * 2048) / 1193182;
const max_waiting = 32;
// Times on the audio clock pass through the page's own sums: equal within this.
const same_time_s = 1e-6;

// Presses "x" at the month view, a key that only beeps, and waits until its
// tone is scheduled: each key comes after the program has taken the one
// before, so that none is dropped as typed ahead of the prompt.
async function beepTimes(page, count) {
  for (let tone = (await page.tones()).length + 1, last = tone + count; tone < last; ++tone) {
    await page.type('x');
    await page.waitUntil(async () => (await page.tones()).length >= tone, `tone ${tone} scheduled`);
  }
}

// Once it has run, audio is suspended while no tone is due: a running
// AudioContext costs processor time even in silence.
test(
    'audio stays locked until the first key, then runs only while a tone sounds', sounding,
    async () => {
      const page = await browser().open();
      await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
      assert.equal(await page.evaluate('window.__audio.contexts'), 0, 'no audio before a key');
      await page.press('Enter');
      await page.waitForLineEntryAt(21, 27, 'the month prompt');
      assert.equal(await page.evaluate('window.__audio.contexts'), 1);
      const state = () => page.evaluate('window.__audio.state()');
      await page.waitUntil(async () => (await state()) === 'suspended', 'audio to rest');
      await page.typeLine('13');
      await page.waitUntil(async () => (await page.tones()).length === 1, 'the tone');
      await page.waitUntil(async () => (await state()) === 'running', 'audio to run for the tone');
      const tone = (await page.tones())[0];
      await page.waitUntil(async () => (await state()) === 'suspended', 'audio to rest again');
      assert.ok((await page.audioNow()) >= tone.stop, 'the tone played to its end');
      await page.typeLine('14');
      await page.waitUntil(async () => (await page.tones()).length === 2, 'the second tone');
      const second = (await page.tones())[1];
      // Within one render quantum of the audio clock, the engine's own step.
      const quantum = await page.evaluate('128 / window.__audio.sampleRate()');
      assert.ok(second.start >= tone.stop - quantum, 'the second tone comes after the first');
      assert.ok(
          second.start >= second.scheduledAt - quantum,
          'and plays whole: the tone clock waited for audio to resume');
      await page.tab.close();
    });

test('a rejected entry schedules exactly one tone of 799.7 Hz and 247.2 ms', sounding, async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  await page.typeLine('13');
  await page.waitForScreen(golden.rejected_month_13, 'the message for month 13');
  const tones = await page.tones();
  assert.equal(tones.length, 1);
  assert.equal(tones[0].type, 'square');
  assert.ok(Math.abs(tones[0].frequency - 799.7) < 0.05, `${tones[0].frequency} Hz`);
  assert.ok(Math.abs(tones[0].frequency - pitch_hz) < 1e-3, `${tones[0].frequency} Hz`);
  assert.ok(
      Math.abs(tones[0].stop - tones[0].start - length_s) < 1e-9,
      `${tones[0].stop - tones[0].start} s`);
  assert.ok(Math.abs(length_s - 0.2472) < 1e-4);
  await page.tab.close();
});

test(
    'forty "x" keys at the month view sound back to back, never more than 32 waiting', sounding,
    async () => {
      const page = await browser().open();
      await page.openMonth('10', '1582');
      await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
      await beepTimes(page, 40);

      const tones = await page.tones();
      assert.equal(tones.length, 40);
      let most_waiting = 0;
      tones.forEach((tone, i) => {
        if (i > 0) {
          assert.equal(tone.start, tones[i - 1].stop, `tone ${i + 1} starts where tone ${i} ends`);
        }
        // Behind the one playing when this one was queued: those not yet started, itself included.
        const waiting = tones.slice(0, i + 1)
                            .filter((earlier) => earlier.start > tone.scheduledAt + same_time_s)
                            .length;
        most_waiting = Math.max(most_waiting, waiting);
      });
      assert.equal(most_waiting, max_waiting, 'the queue fills up to 32 and no further');
      assert.ok(
          tones[33].scheduledAt >= tones[0].stop - same_time_s,
          'the 34th waits until the first has ended');
      await page.tab.close();
    });

test(
    'after the break key the page ends only when the queued tones have played', sounding,
    async () => {
      const page = await browser().open();
      await page.openMonth('10', '1582');
      await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
      await beepTimes(page, 10);  // 2.5 s of tones: the break comes while they play
      const last_stop = (await page.tones()).at(-1).stop;
      await page.pressBreak();
      await page.type('+');  // the break acts at the next key, which it drops
      assert.ok((await page.audioNow()) < last_stop, 'the break must come while tones still wait');

      await page.waitUntil(() => page.ended(), 'the page to say that the program has ended');
      assert.ok((await page.audioNow()) >= last_stop - same_time_s, 'every queued tone has played');
      assert.equal(await page.screen(), golden.october_1582_view, 'the last screen stays');
      assert.deepEqual(
          await page.cursor(), {row: 23, column: 23, visible: true}, 'the cursor mark shows');
      await page.tab.close();
    });

test(
    'with audio locked the queue keeps time by the wall clock, and the end still comes',
    async () => {
      const page = await browser().open('index.html', {audio: 'locked'});
      await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
      // 34 Ctrl+G echoed at the line entry: the 34th beep waits for the first
      // tone's end; then an "x" shows that the wait has passed.
      for (let i = 0; i < max_waiting + 2; ++i) {
        await page.press('g', ['ctrl']);
      }
      await page.type('x');
      await page.waitForLineEntryAt(19, 55, 'the echo of "x" after 34 tones');
      assert.equal((await page.tones()).length, 0, 'no tone sounds while audio is locked');
      await page.tab.close();
    });

test(
    'with audio locked the break key ends the page once the tones have had their time',
    async () => {
      const page = await browser().open('index.html', {audio: 'locked'});
      await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
      for (let i = 0; i < 3; ++i) {
        await page.press('g', ['ctrl']);
      }
      await page.pressBreak();
      await page.waitUntil(() => page.ended(), 'the page to say that the program has ended');
      await page.tab.close();
    });

// The second "x" as soon as the first tone is given: audio, at rest, wakes
// for the first, and the second must not be lost whatever the order in which
// audio tells of its wake; on 24 fresh pages, since the order varies.
test(
    '"x" and "x" at once at the month view sound two tones, on 24 fresh pages', sounding,
    async () => {
      for (let load = 1; load <= 24; ++load) {
        const page = await browser().open();
        await page.openMonth('10', '1582');
        await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
        const state = () => page.evaluate('window.__audio.state()');
        await page.waitUntil(async () => (await state()) === 'suspended', 'audio to rest');
        await beepTimes(page, 2);
        const tones = await page.tones();
        assert.equal(tones.length, 2, `load ${load}`);
        assert.equal(tones[1].start, tones[0].stop, `load ${load}: the second follows the first`);
        await page.waitUntil(
            async () => (await page.audioNow()) >= tones[1].stop,
            `load ${load}: both tones to play`);
        await page.tab.close();
      }
    });
