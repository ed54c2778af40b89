// Shows the console's screen model on a real terminal, drawn with ANSI
// sequences in the terminal's top-left 80x25 corner. Each call to `frame`
// returns only what changed since the last one, so a whole update goes out in
// one write. The PC character set is shown through UTF-8.
#pragma once

#include <array>
#include <string>

#include "door/screen_model.h"

namespace mox {

// UTF-8 for a character of the PC character set.
std::string pc_char_to_utf8(uint8_t ch);

class TerminalView {
 public:
  // The bytes that clear the terminal and start from a blank screen.
  std::string start();
  // The bytes that bring the terminal from the last frame to `screen`.
  std::string frame(const ScreenModel& screen);
  // The bytes that leave the terminal usable below the screen.
  std::string finish();

 private:
  std::array<Cell, ScreenModel::kColumns * ScreenModel::kRows> shown_{};
  Cell pen_{};  // the attributes last sent
  bool cursor_shown_ = true;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
};

}  // namespace mox
