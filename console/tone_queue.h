// Tones queued by `beep` and sounded one after another by a background player.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace hmerologio::console {

// Sounds one tone: returns when the tone has finished, about 247.2 ms later
// for the real speaker. Called from the queue's own thread. Returns false when
// no more tones should sound because the program is being ended from outside;
// the queue then falls silent, so that a beep waiting for room cannot hold up
// the program's end.
class TonePlayer {
 public:
  virtual ~TonePlayer() = default;
  virtual bool play_tone() = 0;
};

class ToneQueue {
 public:
  // At most this many tones wait behind the one that is playing.
  static constexpr int max_waiting = 32;

  explicit ToneQueue(TonePlayer& player);
  ~ToneQueue();  // drops the waiting tones, lets the playing one finish
  ToneQueue(const ToneQueue&) = delete;
  ToneQueue& operator=(const ToneQueue&) = delete;

  // Queues one tone and returns at once; blocks only while 32 tones wait,
  // until the playing one has finished and the next has started. Once the
  // player has fallen silent, drops the tone and returns at once.
  void beep();
  // Returns when every queued tone has played to its end.
  void play_out();
  // Forgets the tones that wait; the one playing finishes.
  void drop_waiting();

  int waiting() const;

 private:
  void run();

  TonePlayer& player_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool playing_ = false;
  bool stopping_ = false;
  bool silent_ = false;
  std::thread thread_;
};

}  // namespace hmerologio::console
