// Keys from the caller's line and the sysop's keyboard. The key wait looks at
// both, each through a key decoder of its own (a terminal key is one key or
// none), hands the sysop's function keys to their handler, and otherwise
// sleeps until either side has something. A NUL from either side is no key.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "door/console_screen.h"
#include "door/door_output.h"
#include "door/key_decoder.h"
#include "platform/clock.h"

namespace mox {

class WaitLimits;

class KeyInput {
 public:
  KeyInput(ConsoleScreen& screen, Clock& clock, DoorOutput& output);

  // One key, never 0, Ctrl-A or Ctrl-N; nothing when the board's wait limits
  // close the visit instead (see wait_limits.h).
  std::optional<uint8_t> read_key();
  // A key with control and high characters shown as ".", except
  // Backspace, Tab and Return.
  std::optional<uint8_t> read_printable_key();
  // A key is waiting on the sysop's keyboard (it stays waiting).
  bool console_key_waiting();
  // Sleeps until the console or the line has input, or a while at most.
  void give_up_time_slice();

  // The limits that may end a wait (none: every wait lasts until a key).
  void set_limits(WaitLimits* limits) { limits_ = limits; }

  // Whether the last key came from the caller rather than the sysop.
  bool key_from_caller() const { return key_from_caller_; }

  // The console's function keys from start-up on: `press` takes F1-F10 as
  // 1-10 and answers the key that stands for it (0 for none). Without it, as
  // in the installer, the function keys do nothing.
  void set_function_keys(std::function<uint8_t(int)> press) { function_keys_ = std::move(press); }

 private:
  std::optional<uint8_t> wait_key();
  std::optional<DecodedKey> console_key();
  // The caller's next key: the caller's function keys are none of the sysop's.
  std::optional<uint8_t> caller_key(SerialDriver& line);
  // How long the wait may sleep before a decoder's time-out settles a sequence.
  int poll_timeout_ms();

  ConsoleScreen& screen_;
  Clock& clock_;
  DoorOutput& output_;
  KeyDecoder decoder_;
  KeyDecoder caller_decoder_;
  bool key_from_caller_ = false;
  WaitLimits* limits_ = nullptr;
  std::function<uint8_t(int)> function_keys_;
};

}  // namespace mox
