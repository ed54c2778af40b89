// The text operations every location uses: coloured lines, the animated
// "<MORE>" pause, yes/no questions, typed lines and keys, clearing the screen.
// They speak only to the door, never to the console or the line.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "door/door.h"
#include "platform/clock.h"

namespace mox {

class TextOps {
 public:
  TextOps(Door& door, Clock& clock) : door_(door), clock_(clock) {}

  // While set, every text starts in green ("`2") unless it sets its own colour.
  bool green_prefix = true;

  void write_text(const Text& text);
  void write_line(const Text& text = {});
  void more_pause();
  bool ask_yes_no(const Text& question);
  Text read_line();
  uint8_t read_key();
  void clear_screen();

  Door& door() { return door_; }
  Clock& clock() { return clock_; }

 private:
  Text prepared(const Text& text) const;

  Door& door_;
  Clock& clock_;
};

}  // namespace mox
