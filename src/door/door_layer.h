// The door itself: start-up from the host's node and drop files, output to
// the caller and the console copy, keys and lines from the caller and the
// sysop, the caller's time limit, the status bar and the sysop's keys
// (F1 help, F2 chat, F7/F8 five minutes more or less, F10 eject).
//
// The console is an 80x25 screen model (rows 1-24 are the window, row 25 the
// status bar); a terminal view shows it on the console device. Destroying the
// door is its exit handler: the port is drained and closed and the console
// left usable, however the run ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "door/door.h"
#include "door/door_state.h"
#include "door/key_decoder.h"
#include "door/local_ansi.h"
#include "door/screen_model.h"
#include "door/serial/serial_driver.h"
#include "door/terminal_view.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace mox {

class DoorLayer : public Door {
 public:
  using DriverFactory = std::function<std::unique_ptr<SerialDriver>(DriverKind, const Text&)>;

  DoorLayer(ConsoleDevice& console, Clock& clock);
  ~DoorLayer() override;
  DoorLayer(const DoorLayer&) = delete;
  DoorLayer& operator=(const DoorLayer&) = delete;

  // Reads HOSTDIR/node<N>.dat and HOSTDIR/info.<N>, opens the caller's line
  // unless the drop file says local, and returns the caller's player name.
  Text start(const std::string& host_dir, const std::string& node, const DriverFactory& drivers);
  // For the installer: the console alone, without start-up.
  void set_local();

  bool local_mode() const override { return state_.local_mode; }
  void write(std::string_view bytes) override;
  void write_line(std::string_view bytes) override;
  void clear_screen() override;
  uint8_t read_key() override;
  std::string read_line() override;
  bool local_key_waiting() override;
  void refresh_status() override;
  int16_t minutes_left() override;
  void console_line(std::string_view text) override;

  // The door's own colour changes: the caller gets the smallest sequence,
  // the console its colour.
  void set_foreground(int fg);
  void set_background(int bg);
  void set_colours(int fg, int bg);

  uint8_t read_printable_key();
  void give_up_time_slice();

  DoorState& state() { return state_; }
  const ScreenModel& screen() const { return screen_; }
  // Called instead of blocking when neither the console nor the line can be
  // waited on (tests play the keys this way).
  std::function<void()> idle_hook;

 private:
  uint8_t wait_key();
  std::optional<ConsoleKey> console_key();
  uint8_t sysop_key(int n);
  void show_help_line();
  void chat();
  void eject();
  void send_text(std::string_view bytes);
  [[noreturn]] void carrier_lost();
  void console_write(std::string_view bytes);
  void plain_console_line(std::string_view text);
  void begin_status_row();
  void end_status_row();
  void present();

  ConsoleDevice& console_;
  Clock& clock_;
  DoorState state_;
  ScreenModel screen_;
  LocalAnsi ansi_{screen_};
  TerminalView view_;
  KeyDecoder decoder_;
  std::unique_ptr<SerialDriver> driver_;
  Text fossil_identification_;
  bool started_ = false;
  int saved_column_ = 1, saved_row_ = 1;
  int saved_fg_ = 7, saved_bg_ = 0;
};

}  // namespace mox
