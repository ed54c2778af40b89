// The console's own ANSI interpreter: the console copy of everything the
// caller is sent passes through it, so the sysop sees colours and cursor moves
// as the caller does. Its state lives across calls, so a sequence split
// between two writes is still understood.
#pragma once

#include <string>
#include <string_view>

#include "door/screen_model.h"

namespace mox {

class ConsoleAnsi {
 public:
  explicit ConsoleAnsi(ScreenModel& screen) : screen_(screen) {}

  void write(std::string_view text);
  // Not inside a sequence, nothing collected, bold and blink off.
  void reset();

 private:
  void execute();
  void apply_colours();
  void apply(int n);
  // A number of one or two digits at `pos` of the sequence (1-based), or -1.
  int number_at(std::size_t pos, std::size_t* digits = nullptr) const;
  int pc_foreground() const;

  // What the colour sequence being applied has set; it decides what colours
  // a reset in it leaves. Cleared after each sequence.
  struct Seen {
    bool reset = false;       // 0
    bool attribute = false;   // anything but bold: 0, 2, 5 or a colour
    bool foreground = false;  // 30-37
    bool background = false;  // 40-47
  };

  ScreenModel& screen_;
  bool in_escape_ = false;
  bool just_saw_esc_ = false;
  std::string seq_;  // from the '[' to the final character
  bool bold_ = false;
  bool blink_ = false;
  Seen seen_;
  int last_fg_ = 7;  // ANSI colour index 0-7
  int saved_x_ = 1, saved_y_ = 1;
};

// The PC colour of an ANSI colour index (0-7).
int pc_colour_of_ansi(int ansi_index);

}  // namespace mox
