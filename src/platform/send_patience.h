// How long a write to the caller's line may wait on a caller who reads
// nothing: a client that stalled, a window closed without a hang-up, a serial
// line held by flow control. Without a limit such a caller would hold the
// node in a write for good. Abstract so that the door can bring in the
// caller's time limit, which the line does not know.
#pragma once

#include <cstdint>

namespace mox {

class SendPatience {
 public:
  virtual ~SendPatience() = default;
  // Asked, about once a second, while a write has made no progress for
  // `stalled_ms`: true gives the line up as gone.
  virtual bool give_up(int64_t stalled_ms) = 0;
};

}  // namespace mox
