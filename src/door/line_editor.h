// Lines typed by the caller or the sysop: echoed as typed, Backspace rubs
// out, Return ends the line. From start-up on a line holding ";" is a stack
// of commands, handed out one per line asked for, for the rest of the visit.
#pragma once

#include <string>

#include "base/text.h"
#include "door/door_output.h"
#include "door/key_input.h"
#include "door/visit_over.h"

namespace mox {

class LineEditor {
 public:
  // A line the board's wait limits cut short ends the visit (`visit_over`
  // says why).
  LineEditor(KeyInput& keys, DoorOutput& output, const VisitOver& visit_over);

  // One line without its CR: the next stacked command if there is one
  // (echoed), otherwise one typed now.
  std::string read_line();

  void enable_stacking() { stacking_ = true; }

 private:
  std::string next_stacked();
  std::string typed_line();

  KeyInput& keys_;
  DoorOutput& output_;
  const VisitOver& visit_over_;
  bool stacking_ = false;
  Text stacked_input_;
};

}  // namespace mox
