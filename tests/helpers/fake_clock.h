// A clock that only moves when slept on, so that waits cost no real time in tests.
#pragma once

#include <vector>

#include "support/clock.h"

namespace brimtal::testing {

class FakeClock : public Clock {
 public:
  int64_t NowMs() override { return now_; }
  void SleepMs(int milliseconds) override {
    sleeps_.push_back(milliseconds);
    now_ += milliseconds;
  }
  int64_t Elapsed() const { return now_ - start_; }
  const std::vector<int>& Sleeps() const { return sleeps_; }

 private:
  int64_t start_ = 1000000;
  int64_t now_ = 1000000;
  std::vector<int> sleeps_;
};

}  // namespace brimtal::testing
