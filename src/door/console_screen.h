// The sysop's copy of the visit: an 80x25 screen model whose rows 1-24 are
// the visit's window and row 25 the status bar, shown on the console device
// by a terminal view after each change. Destroying it leaves the terminal
// usable below the screen.
#pragma once

#include <string_view>

#include "door/console_ansi.h"
#include "door/screen_model.h"
#include "door/terminal_view.h"
#include "platform/console.h"

namespace mox {

class ConsoleScreen {
 public:
  static constexpr int kStatusRow = ScreenModel::kRows;
  static constexpr int kWindowBottom = kStatusRow - 1;

  explicit ConsoleScreen(ConsoleDevice& console);
  ~ConsoleScreen();
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  ScreenModel& model() { return model_; }
  const ScreenModel& model() const { return model_; }
  ConsoleDevice& device() { return console_; }

  // Text through the console's ANSI interpreter.
  void interpret(std::string_view bytes);
  // Text put as it is, sequences and all.
  void put(std::string_view bytes);
  // A plain line, outside the ANSI interpreter.
  void plain_line(std::string_view text);
  // Not inside a sequence, bold and blink off.
  void reset_interpreter() { ansi_.reset(); }
  // Sends the terminal what changed since it was last shown.
  void show();
  // While held, changes wait in the model; the last release shows them.
  void hold() { ++holds_; }
  void release();

 private:
  ConsoleDevice& console_;
  ScreenModel model_;
  ConsoleAnsi ansi_{model_};
  TerminalView view_;
  int holds_ = 0;
};

}  // namespace mox
