// Keys from the caller's line and the sysop's keyboard. The key wait looks at
// both, hands the sysop's function keys to their handler, and otherwise
// sleeps until either side has something.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "door/door_output.h"
#include "door/key_decoder.h"
#include "door/sysop_screen.h"
#include "platform/clock.h"

namespace mox {

class KeyInput {
 public:
  KeyInput(SysopScreen& screen, Clock& clock, DoorOutput& output);

  // One key, never 0, Ctrl-A or Ctrl-N.
  uint8_t read_key();
  // A key with control and high characters shown as ".", except
  // Backspace, Tab and Return.
  uint8_t read_printable_key();
  // A key is waiting on the sysop's keyboard (it stays waiting).
  bool local_key_waiting();
  // Sleeps until the console or the line has input, or a while at most.
  void give_up_time_slice();

  // Whether the last key came from the caller rather than the sysop.
  bool key_from_caller() const { return key_from_caller_; }

  // Takes F1-F10 as 1-10 and answers the key that stands for it (0 for none).
  // Without one, as in the installer, the function keys do nothing.
  std::function<uint8_t(int)> sysop_keys;
  // Called instead of blocking when neither the console nor the line can be
  // waited on (tests play the keys this way).
  std::function<void()> idle_hook;

 private:
  uint8_t wait_key();
  std::optional<ConsoleKey> console_key();

  SysopScreen& screen_;
  Clock& clock_;
  DoorOutput& output_;
  KeyDecoder decoder_;
  bool key_from_caller_ = false;
};

}  // namespace mox
