// The tones the program schedules, sounded on the Web Audio clock, and the
// tone clock the program keeps their time by.
page.tones = (() => {
  'use strict';
  // Loud enough beside the PC speaker's, soft enough for headphones.
  const toneVolume = 0.1;
  // Audio takes some milliseconds to wake from rest: a tone whose start the
  // tone clock has passed by at most this much still plays whole once it runs.
  const wakeAllowance_s = 0.15;
  // The tone clock's pace against the wall clock while it is ahead of the
  // audio clock (after a late wake, or while audio stalls): it never stands
  // still, and the audio catches up with it within one tone.
  const catchUpPace = 0.25;
  // An audio clock that has not moved for this long, though audio runs, has
  // stalled; for the second bound it is given up and its tones taken back.
  const stall_s = 0.1;
  const giveUp_s = 1;

  let audio = null;
  let ran = false;  // whether audio has ever run
  let output = null;
  // What the page last asked of audio ('suspend' or 'resume'), and whether the
  // browser has said yes to it; a state change alone may be one of an earlier request.
  const asked = {what: null, granted: false, request: null};
  // The tone clock: the wall clock while audio does not run for tones, the
  // audio clock plus `base` while it does ("tied").
  const clock = {tied: false, base: 0, last: performance.now() / 1000, wall: 0, heard: 0, moved: 0};
  clock.wall = clock.last;
  const onAudio = new Set();  // tones scheduled on the audio clock, not yet ended
  let waiting = [];           // tones waiting for audio to run: {start, end, frequency}

  const heard = () => audio.currentTime + clock.base;
  // The tones on audio not yet played wait again: audio has stopped under them, or woke late.
  const takeBack = () => {
    const now = heard();
    for (const tone of onAudio) {
      tone.oscillator.disconnect();
      if (tone.end > now) {
        waiting.push(tone);
      }
    }
    onAudio.clear();
    clock.tied = false;
  };
  const read = () => {
    const wall = performance.now() / 1000;
    const passed = Math.max(wall - clock.wall, 0);
    clock.wall = wall;
    if (clock.tied) {
      const now = heard();
      const ahead = clock.last > clock.heard || wall - clock.moved > stall_s;
      if (now > clock.heard) {
        clock.heard = now;
        clock.moved = wall;
      }
      if (wall - clock.moved <= giveUp_s) {
        return (clock.last = Math.max(clock.last + (ahead ? catchUpPace * passed : 0), now));
      }
      takeBack();
    }
    return (clock.last += passed);
  };

  const play = (tone) => {
    const oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = tone.frequency;
    oscillator.connect(output);
    const scheduled = {oscillator, start: tone.start, end: tone.end, frequency: tone.frequency};
    onAudio.add(scheduled);
    oscillator.addEventListener('ended', () => {
      if (onAudio.delete(scheduled)) {
        settle();
      }
    });
    oscillator.start(tone.start - clock.base);
    oscillator.stop(tone.end - clock.base);
  };
  const dropPassed = (now) => {
    waiting = waiting.filter((tone) => tone.end > now - wakeAllowance_s);
  };
  // Tones that wait go onto the audio clock, stopped or not, so that they
  // sound as soon as it runs; the first of them whole, where the clock has
  // passed its start by no more than the allowance.
  const place = () => {
    const now = read();
    dropPassed(now);
    if (onAudio.size === 0 && waiting.length) {
      const first = Math.min(...waiting.map((tone) => tone.start));
      const late = Math.min(Math.max(now - first, 0), wakeAllowance_s);
      clock.base = now - late - audio.currentTime;
    }
    const tones = waiting.filter((tone) => tone.end > heard());
    waiting = [];
    tones.forEach(play);
  };
  // Audio runs for the tones on it: the tone clock goes on from where it is,
  // on the audio clock, which catches up with it.
  const tie = () => {
    if (read() - heard() > wakeAllowance_s) {
      takeBack();  // audio woke too late for them: placed again, from now
    }
    place();
    clock.tied = true;
    clock.heard = heard();
    clock.moved = clock.wall;
  };

  const ask = (what) => {
    const request = {};
    asked.what = what;
    asked.granted = false;
    asked.request = request;
    audio[what]().then(() => {
      if (asked.request === request) {
        asked.granted = true;
      }
      settle();
    }, () => {});
  };
  // Audio runs only while a tone is due: a running AudioContext renders
  // silence all the time, a few percent of a core. The tone clock ties itself
  // to audio only once it runs because the page asked it to, whatever the
  // order of its answers and state changes; tones wait off audio until it has run at all.
  const settle = () => {
    const running = audio.state === 'running';
    ran = ran || running;
    if (clock.tied && !running) {
      takeBack();
    }
    if (!clock.tied && ran) {
      place();
    }
    const due = () => waiting.length + onAudio.size > 0;
    if (!clock.tied && running && due() &&
        (asked.what === null || (asked.what === 'resume' && asked.granted))) {
      tie();
    }
    if (clock.tied && onAudio.size === 0) {
      read();
      clock.tied = false;
    }
    if (!clock.tied && !due() && running && asked.what !== 'suspend') {
      ask('suspend');
    }
    if (!clock.tied && due() && asked.what !== 'resume') {
      ask('resume');
    }
  };

  return {
    // Audio may start only after the user's first key or touch.
    unlock: () => {
      if (audio || typeof AudioContext === 'undefined') {
        return;
      }
      audio = new AudioContext();
      output = audio.createGain();
      output.gain.value = toneVolume;
      output.connect(audio.destination);
      audio.addEventListener('statechange', settle);
      settle();
    },

    clock: read,
    sound: (start, end, frequency) => {
      if (!audio) {
        return;  // audio is locked: the tone's time passes in silence
      }
      read();
      if (clock.tied) {
        play({start, end, frequency});
      } else {
        waiting.push({start, end, frequency});
        dropPassed(clock.last);  // kept few where audio never runs
        settle();
      }
    },
    silenceFrom: (from) => {
      for (const tone of onAudio) {
        if (tone.start >= from) {
          tone.oscillator.disconnect();
          onAudio.delete(tone);
        }
      }
      waiting = waiting.filter((tone) => tone.start < from);
      if (audio) {
        settle();
      }
    },
    // Waits for the tone clock, and while audio plays, for the audio clock
    // too, so that a tone the program waits for has been heard.
    clockReaches: async (time) => {
      const reached = () => {
        const now = read();
        return clock.tied && clock.wall - clock.moved <= giveUp_s ? heard() : now;
      };
      for (let left = time - reached(); left > 0; left = time - reached()) {
        await new Promise((wake) => setTimeout(wake, left * 1000));
      }
    },
  };
})();
