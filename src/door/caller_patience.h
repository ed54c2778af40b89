// The door's patience with a caller who reads nothing: a send that makes no
// progress for a minute, or past the caller's time limit when that comes
// first, gives the caller's line up, and the run ends as at a lost carrier
// (nothing saved), the sysop and the log told why.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/send_patience.h"

namespace mox {

class CallerPatience : public SendPatience {
 public:
  static constexpr int64_t kStallLimitMs = 60'000;

  // Whether the caller's time has run out (none: the minute alone counts).
  void set_time_check(std::function<bool()> time_is_up) { time_is_up_ = std::move(time_is_up); }

  bool give_up(int64_t stalled_ms) override {
    if (stalled_ms >= kStallLimitMs || (time_is_up_ && time_is_up_())) gave_up_ = true;
    return gave_up_;
  }
  // The line was given up because the caller stopped reading.
  bool gave_up() const { return gave_up_; }

 private:
  std::function<bool()> time_is_up_;
  bool gave_up_ = false;
};

}  // namespace mox
