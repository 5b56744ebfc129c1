// Elapsed time and sleeping, behind a seam so that tests can run the read retries on a
// clock of their own instead of waiting for real.
#pragma once

#include <cstdint>

namespace brimtal {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a steady clock (elapsed time, unaffected by midnight or clock changes).
  virtual int64_t NowMs() = 0;
  virtual void SleepMs(int milliseconds) = 0;
};

Clock& CurrentClock();

class ScopedClock {
 public:
  explicit ScopedClock(Clock& replacement);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

// Returns when the milliseconds have passed, letting the window handle its waiting events
// every 10 ms meanwhile. 0 or a negative number returns at once, handling nothing.
void WaitMs(int milliseconds);

}  // namespace brimtal
