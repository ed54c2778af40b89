#include "door/door_output.h"

#include <string>
#include <utility>

#include "base/ending.h"
#include "platform/signals.h"

namespace mox {

DoorOutput::DoorOutput(ConsoleScreen& screen) : screen_(screen) {}

void DoorOutput::close_line() {
  if (local_mode_ || !line_) return;
  line_->flush_output();
  line_->close_port();
}

void DoorOutput::reset_console_colours(int fg, int bg) {
  screen_.model().set_foreground(fg);
  screen_.model().set_background(bg);
  console_fg_ = fg;
  console_bg_ = bg;
}

void DoorOutput::carrier_lost() {
  // Decided here, once: the console's note and the log's ending both read it.
  CarrierLost ending{outside_ending_signal(), patience_.gave_up()};
  held_.clear();
  screen_.plain_line("");
  if (!ending.signal.empty()) {
    screen_.plain_line("Ended by signal " + ending.signal + ", returning to BBS.");
  } else if (ending.caller_stopped_reading) {
    screen_.plain_line("Caller stopped reading, returning to BBS.");
  } else {
    screen_.plain_line("Carrier Dropped, returning to BBS.");
  }
  release_console();
  throw ending;
}

void DoorOutput::hold_console() {
  if (console_held_) return;
  console_held_ = true;
  screen_.hold();
}

void DoorOutput::release_console() {
  if (!console_held_) return;
  console_held_ = false;
  screen_.release();
}

void DoorOutput::send_held() {
  const std::string text = std::exchange(held_, {});
  // The console is shown after the caller's send, also when that finds the
  // carrier gone and its note for the sysop is the last change.
  struct ShowAfter {
    DoorOutput& output;
    ~ShowAfter() { output.release_console(); }
  } show_after{*this};
  if (text.empty()) return;
  if (!caller_present()) carrier_lost();
  line_->send_text(text);
  // Keys the caller typed before it stopped reading are no reason to go on.
  if (patience_.gave_up()) carrier_lost();
}

void DoorOutput::send_held_at_end() noexcept {
  try {
    if (!held_.empty() && !local_mode_ && caller_present()) {
      line_->send_text(held_);
    }
  } catch (...) {
    // The caller is gone: nothing is left to tell.
  }
  held_.clear();
  release_console();
}

bool DoorOutput::caller_present() {
  return !ending_signal_caught() && line_ && !patience_.gave_up() && line_->carrier_present();
}

void DoorOutput::send(std::string_view bytes) {
  if (!caller_present()) carrier_lost();
  held_ += bytes;
}

void DoorOutput::console_copy(std::string_view bytes) {
  hold_console();
  // With nobody on the line the game's text is meant for this screen alone and
  // is always interpreted, also in the installer, which has no start-up to
  // turn on the console's copy.
  if (start_up_over_ || local_mode_) {
    screen_.interpret(bytes);
  } else {
    screen_.put(bytes);
  }
}

void DoorOutput::write(std::string_view bytes) {
  if (!local_mode_) send(bytes);
  console_copy(bytes);
}

void DoorOutput::write_line(std::string_view bytes) {
  if (local_mode_) {
    // The console alone: the line end is the console's, never cut off.
    console_copy(bytes);
    console_copy("\r\n");
    return;
  }
  // Joined and cut as one text, so a line of 254 or more loses its line end.
  const Text line = Text(bytes) + "\r\n";
  send(line.view());
  console_copy(line.view());
}

void DoorOutput::clear_screen() {
  // Terminals of the VT100 line (xterm, PuTTY, most telnet clients) leave the
  // cursor where it was on a clear; ANSI-BBS terminals home it. Homing it
  // here puts every screen on the top row for both.
  if (!local_mode_) send("\x1b[2J\x1b[H");
  hold_console();
  screen_.model().clear_window();
  screen_.show();
}

void DoorOutput::set_foreground(int fg) {
  if (fg < 0 || fg > 31 || fg == remote_.fg) return;
  console_fg_ = fg;
  if (start_up_over_) screen_.model().set_foreground(fg);
  const std::string bytes = foreground_change(remote_, fg);
  if (!local_mode_) send(bytes);
}

void DoorOutput::set_background(int bg) {
  if (bg < 0 || bg > 7 || bg == remote_.bg) return;
  console_bg_ = bg;
  if (start_up_over_) screen_.model().set_background(bg);
  const std::string bytes = background_change(remote_, bg);
  if (!local_mode_) send(bytes);
}

void DoorOutput::set_colours(int fg, int bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 7) return;
  if (fg == remote_.fg && bg == remote_.bg) return;
  if (fg == remote_.fg) return set_background(bg);
  if (bg == remote_.bg) return set_foreground(fg);
  console_fg_ = fg;
  console_bg_ = bg;
  if (start_up_over_) {
    screen_.model().set_foreground(fg);
    screen_.model().set_background(bg);
  }
  const std::string bytes = colours_change(remote_, fg, bg);
  if (!local_mode_) send(bytes);
}

}  // namespace mox
