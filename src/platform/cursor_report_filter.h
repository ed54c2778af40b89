// What the game reads from a line whose terminal was asked where its cursor
// is: first the keys the caller typed while the door waited for the answer,
// then the line. When the answer did not come in time it is still awaited,
// and taken out of the input when it comes, also in pieces, so that it never
// reaches the game as keys. While awaited, bytes that may be the start of it
// are held back, at most kHoldMs; after that they are the caller's keys (an
// Escape typed alone then reaches the game that much later, at the next look
// at the line).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/line_layer.h"

namespace mox {

class CursorReportFilter : public LineLayer {
 public:
  static constexpr int kHoldMs = 500;

  CursorReportFilter(std::unique_ptr<LineDevice> inner, Clock& clock, std::string typed,
                     bool report_awaited);

  int read_available(uint8_t* buffer, int size) override;

 private:
  // Takes a whole report out of pending_ and moves what are surely keys to keys_.
  void sort_pending();

  Clock& clock_;
  bool awaited_;
  bool gone_ = false;
  std::string keys_;     // for the game, handed out first
  std::string pending_;  // may hold the report, or its start
  int64_t held_since_ = -1;
};

}  // namespace mox
