// The tones the program schedules, sounded on the Web Audio clock, and the
// tone clock the program keeps their time by.
page.tones = (() => {
  'use strict';
  // Loud enough beside the PC speaker's, soft enough for headphones.
  const toneVolume = 0.1;

  // The tone clock: the audio clock once audio runs, the wall clock before,
  // joined where the one takes over from the other so that it never goes back.
  let audio = null;
  let output = null;
  const clock = {audio: false, base: 0, last: 0};
  const sourceTime = () => (clock.audio ? audio.currentTime : performance.now() / 1000);
  const toneClock = () => (clock.last = Math.max(clock.last, sourceTime() + clock.base));
  const useAudioClock = (running) => {
    const now = toneClock();
    clock.audio = running;
    clock.base = now - sourceTime();
  };
  const scheduled = new Set();  // tones not yet ended: {oscillator, start}

  // Audio runs only while a tone is due: a running AudioContext renders
  // silence all the time, a few percent of a core while the program waits.
  // Once audio has run, the page suspends it whenever no tone is left
  // ("parked"). The next tone is scheduled on the stopped audio clock and
  // audio resumed; the tone clock then joins the audio clock where that tone
  // expects it (standing still meanwhile), so that it plays whole.
  let parked = false;
  let resumedBase = null;  // the tone clock's base for the audio clock once resumed
  const park = () => {
    if (clock.audio && !parked && scheduled.size === 0) {
      parked = true;
      audio.suspend();
    }
  };
  const onAudioState = () => {
    const running = audio.state === 'running';
    if (running && resumedBase !== null) {
      clock.audio = true;
      clock.base = resumedBase;
      resumedBase = null;
    } else if (running !== clock.audio) {
      useAudioClock(running);
    }
    if (running) {
      park();
    }
  };
  const unpark = () => {
    if (parked) {
      parked = false;
      resumedBase = clock.last - audio.currentTime;  // where the program last read the clock
      audio.resume();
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
      audio.addEventListener('statechange', onAudioState);
      useAudioClock(audio.state === 'running');
    },

    clock: toneClock,
    sound: (start, end, frequency) => {
      if (!clock.audio && !parked) {
        return;  // audio is locked: the tone's time passes in silence
      }
      unpark();
      const base = resumedBase !== null ? resumedBase : clock.base;
      const oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = frequency;
      oscillator.connect(output);
      const tone = {oscillator, start};
      scheduled.add(tone);
      oscillator.addEventListener('ended', () => {
        scheduled.delete(tone);
        park();
      });
      oscillator.start(start - base);
      oscillator.stop(end - base);
    },
    silenceFrom: (from) => {
      for (const tone of scheduled) {
        if (tone.start >= from) {
          tone.oscillator.disconnect();
          scheduled.delete(tone);
        }
      }
      park();
    },
    clockReaches: async (time) => {
      for (let left = time - toneClock(); left > 0; left = time - toneClock()) {
        await new Promise((reached) => setTimeout(reached, left * 1000));
      }
    },
  };
})();
