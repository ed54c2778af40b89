// The door as the game sees it: start-up from the host's node and drop files,
// then text to the caller with the console's copy, keys and lines from the
// caller and the sysop, the caller's time and the status bar. Its rooms:
// - door_settings: the host's two files read into settings;
// - console_screen: the console's 80x25 copy (rows 1-24 the visit, row 25 the bar);
// - door_output: text and colours to the caller and the console, and the line;
// - key_input: the key wait on the line and the console;
// - line_editor: lines typed with echo and Backspace, and stacked commands;
// - time_limit, time_check: the caller's time and its check at every menu key;
// - status_bar: the bar on the console's last row;
// - console_keys: F1 help, F2 chat, F7/F8 five minutes more or less, F10 eject.
//
// Destroying the door is its exit handler: the port is drained and closed and
// the console left usable, however the run ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "door/console_keys.h"
#include "door/console_screen.h"
#include "door/door.h"
#include "door/door_output.h"
#include "door/door_settings.h"
#include "door/key_input.h"
#include "door/line_editor.h"
#include "door/sending_clock.h"
#include "door/serial/line_facts.h"
#include "door/serial/serial_driver.h"
#include "door/status_bar.h"
#include "door/time_check.h"
#include "door/time_limit.h"
#include "door/wait_limits.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace mox {

class DoorLayer : public Door {
 public:
  // Makes the driver for the drop file's driver line; what its port's opener
  // finds out about the line goes into `facts`.
  using DriverFactory =
      std::function<std::unique_ptr<SerialDriver>(DriverKind, const Text&, LineFacts& facts)>;

  DoorLayer(ConsoleDevice& console, Clock& clock);
  ~DoorLayer() override;
  DoorLayer(const DoorLayer&) = delete;
  DoorLayer& operator=(const DoorLayer&) = delete;

  // Reads HOSTDIR/node<N>.dat and HOSTDIR/info.<N>, opens the caller's line
  // unless the drop file says local, and returns the caller's player name.
  Text start(const std::string& host_dir, const std::string& node, const DriverFactory& drivers);
  // MOX_IDLE: 0 for none.
  void set_idle_limit(int minutes) { limits_.set_idle_minutes(minutes); }
  // For the installer: the console alone, without start-up.
  void set_local() { output_.set_local_mode(true); }

  bool local_mode() const override { return output_.local_mode(); }
  void write(std::string_view bytes) override { output_.write(bytes); }
  void write_line(std::string_view bytes) override { output_.write_line(bytes); }
  void clear_screen() override { output_.clear_screen(); }
  uint8_t read_key() override;
  void pause_for_key() override;
  std::string read_line() override {
    output_.send_held();
    return editor_.read_line();
  }
  // How long a send waits on a caller who reads nothing, for the line.
  SendPatience& send_patience() { return output_.patience(); }
  // The clock to wait by: a sleep sends what the door holds first.
  Clock& clock() { return clock_; }
  bool console_key_waiting() override { return input_.console_key_waiting(); }
  void check_time() override { time_check_.at_menu_key(); }
  int16_t minutes_left() override { return time_.minutes_left(); }
  void console_line(std::string_view text) override { screen_.plain_line(text); }

  // The door's own colour changes: the caller gets the smallest sequence,
  // the console its colour.
  void set_foreground(int fg) { output_.set_foreground(fg); }
  void set_background(int bg) { output_.set_background(bg); }
  void set_colours(int fg, int bg) { output_.set_colours(fg, bg); }

  // The caller's line as start-up opened it (port 0 in a local visit).
  const LineFacts& line_facts() const { return line_facts_; }
  // The console's copy as the sysop sees it.
  const ScreenModel& screen() const { return screen_.model(); }

 private:
  struct OpenedLine {
    bool opened = true;
    std::optional<Text> fossil_identification;  // the FOSSIL service's name
  };
  OpenedLine open_line(const DoorSettings& settings, const DriverFactory& drivers);
  void show_environment(const OpenedLine& line);
  // The console's line about the caller's line, as the log says it.
  std::string line_note() const;

  DoorSettings settings_;
  // Before output_, which holds the driver whose opener writes to it.
  LineFacts line_facts_;
  ConsoleScreen screen_;
  DoorOutput output_{screen_};
  SendingClock clock_;
  KeyInput input_;
  LineEditor editor_{input_, output_, visit_over_};
  CallerTime time_;
  StatusBar status_;
  TimeCheck time_check_;
  ConsoleKeys console_keys_;
  WaitLimits limits_;
};

}  // namespace mox
