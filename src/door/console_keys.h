// The sysop's function keys on the console during a visit: F1 toggles the
// help line, F2 chats with the caller until ESC, F7 and F8 give or take five
// minutes, F10 ejects the caller (the visit ends at the game's next look).
// One table holds each key with its help text and its action; the dispatch
// and F1's help line are both read from it, so neither can name a key the
// other lacks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/console_screen.h"
#include "door/door_output.h"
#include "door/key_input.h"
#include "door/status_bar.h"
#include "door/time_limit.h"
#include "door/visit_over.h"
#include "platform/clock.h"

namespace mox {

class ConsoleKeys {
 public:
  ConsoleKeys(ConsoleScreen& screen, Clock& clock, DoorOutput& output, KeyInput& keys,
              StatusBar& status, CallerTime& time, VisitOver& visit_over);

  // Function key `n` (1-10); answers the key it stands for: 3 after a chat,
  // otherwise 0 (none).
  uint8_t press(int n);

  // The line F1 shows in place of the status bar: every key of the table
  // with its help text, in the table's order.
  static std::string help_line();

 private:
  // Function key F`number`, what the help line calls it, and what it does,
  // answering the key it stands for (0 for none).
  struct Key {
    int number;
    std::string_view help;
    uint8_t (ConsoleKeys::*action)();
  };
  static const std::array<Key, 5> kKeys;

  uint8_t toggle_help_line();
  uint8_t chat();
  uint8_t add_minutes();
  uint8_t take_minutes();
  uint8_t eject();
  void chat_until_esc();

  ConsoleScreen& screen_;
  Clock& clock_;
  DoorOutput& output_;
  KeyInput& keys_;
  StatusBar& status_;
  CallerTime& time_;
  VisitOver& visit_over_;
  bool help_line_shown_ = false;
  // A chat reads keys through the same key wait, so F2 can come again inside one.
  bool in_chat_ = false;
};

}  // namespace mox
