// The door in local mode: no remote caller, everything happens on the sysop's
// console (a visit whose drop file names port 0, and the installer).
#pragma once

#include "door/door.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace mox {

class LocalDoor : public Door {
 public:
  LocalDoor(Console& console, Clock& clock, int16_t time_left);

  bool local_mode() const override { return true; }
  void write(std::string_view bytes) override;
  void write_line(std::string_view bytes) override;
  void clear_screen() override;
  uint8_t read_key() override;
  std::string read_line() override;
  bool local_key_waiting() override;
  void refresh_status() override;
  int16_t minutes_left() override;
  void console_line(std::string_view text) override;

 private:
  Console& console_;
  Clock& clock_;
  int16_t time_left_;
  TimeOfDay start_;
};

}  // namespace mox
