// Text to the caller and the sysop's copy of it, and the door's own colour
// changes. The caller's line is held here: every write first makes sure the
// caller is still there, and a line found without its carrier ends the run.
// What is written is held, for the caller and the console alike, until the
// program is about to wait (a key, a line, a sleep, the end of the run): a
// screen leaves as one text, one write to the caller and one console update.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "door/caller_patience.h"
#include "door/colour_ops.h"
#include "door/console_screen.h"
#include "door/serial/serial_driver.h"

namespace mox {

class DoorOutput {
 public:
  explicit DoorOutput(ConsoleScreen& screen);

  // Local: nobody on the line, the console is everything.
  void set_local_mode(bool local) { local_mode_ = local; }
  bool local_mode() const { return local_mode_; }
  // The caller's line from start-up on (none in a local run).
  void attach_line(std::unique_ptr<SerialDriver> line) { line_ = std::move(line); }
  SerialDriver* line() { return local_mode_ ? nullptr : line_.get(); }
  // At the end of the run: what is queued is sent and the port let go; the
  // modem lines stay up, so the caller stays with the board.
  void close_line();

  // Until start-up ends, the door's colour changes reach only the caller and
  // the console copy of a visit's text is put as it is.
  void finish_start_up() { start_up_over_ = true; }
  // The colours the caller's terminal is taken to be in.
  void assume_caller_colours(int fg, int bg) { remote_ = RemoteColours{fg, bg}; }
  // Sets the console's colours and records them as the door's own.
  void reset_console_colours(int fg, int bg);

  void write(std::string_view bytes);
  void write_line(std::string_view bytes);
  void clear_screen();

  // Sends what is held: called before every wait.
  void send_held();
  // At the end of the run: what is held leaves if the caller is still
  // there; a line gone by now changes nothing.
  void send_held_at_end() noexcept;
  // Each change touches only its own console colour: the other one may have
  // been set since by the game's text and stays as it is.
  void set_foreground(int fg);
  void set_background(int bg);
  void set_colours(int fg, int bg);

  // The console colours the door last asked for.
  int console_fg() const { return console_fg_; }
  int console_bg() const { return console_bg_; }

  // How long a send waits on a caller who reads nothing; the line's opener
  // hands it to the line.
  CallerPatience& patience() { return patience_; }

  // No ending signal came, and the line is there with its carrier and a
  // caller who reads it.
  bool caller_present();

  // The caller is gone, or a signal ends the run: a note for the sysop saying
  // which, and the run ends.
  [[noreturn]] void carrier_lost();

 private:
  void send(std::string_view bytes);
  void console_copy(std::string_view bytes);
  void hold_console();
  void release_console();

  ConsoleScreen& screen_;
  CallerPatience patience_;
  std::unique_ptr<SerialDriver> line_;
  bool local_mode_ = false;
  bool start_up_over_ = false;
  bool console_held_ = false;
  std::string held_;  // for the caller, until the next wait
  RemoteColours remote_;
  int console_fg_ = 7;
  int console_bg_ = 0;
};

}  // namespace mox
