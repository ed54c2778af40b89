// Whether the door has the visit end at the game's next prompt, and why: the
// time check (time up), the sysop's eject or a line that would not open set
// it, the menu prompt ends the visit with the reason. The first reason given
// stays.
#pragma once

#include <optional>

#include "base/ending.h"

namespace mox {

class VisitOver {
 public:
  void set(EndReason reason) {
    if (!reason_) reason_ = reason;
  }
  explicit operator bool() const { return reason_.has_value(); }
  // Only once set.
  EndReason reason() const { return reason_.value_or(EndReason::kLeft); }

 private:
  std::optional<EndReason> reason_;
};

}  // namespace mox
