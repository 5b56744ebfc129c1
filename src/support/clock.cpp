/*
 * Hands out the clock in use through one shared pointer, where null means the steady clock.
 * ScopedClock swaps the pointer and later restores the previous one, so nested scopes must end in
 * reverse order.
 */
#include "support/clock.h"

#include <chrono>
#include <thread>

#include "support/ui_services.h"

namespace brimtal {

namespace {

class SteadyClock : public Clock {
 public:
  int64_t NowMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void SleepMs(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

Clock* current = nullptr;

}  // namespace

Clock& CurrentClock() {
  static SteadyClock steady;
  return current ? *current : steady;
}

ScopedClock::ScopedClock(Clock& replacement) : previous_(current) { current = &replacement; }

ScopedClock::~ScopedClock() { current = previous_; }

void WaitMs(int milliseconds) {
  Clock& clock = CurrentClock();
  const int64_t until = clock.NowMs() + milliseconds;
  while (clock.NowMs() < until) {
    CurrentUiServices().ProcessEvents();
    // The last step is not shortened: 25 ms end after about 30.
    clock.SleepMs(10);
  }
}

}  // namespace brimtal
