#include "door/local_door.h"

#include "core/ending.h"
#include "core/text.h"
#include "door/time_limit.h"

namespace mox {

namespace {

// A key wait blocks on the console for at most this long per round.
constexpr int kKeyWaitMs = 50;

}  // namespace

LocalDoor::LocalDoor(Console& console, Clock& clock, int16_t time_left)
    : console_(console), clock_(clock), time_left_(time_left), start_(clock.time_of_day()) {}

void LocalDoor::write(std::string_view bytes) {
  console_.write(bytes);
}

void LocalDoor::write_line(std::string_view bytes) {
  std::string line(bytes);
  line += "\r\n";
  console_.write(line);
}

void LocalDoor::clear_screen() {
  console_.write("\x1b[2J\x1b[H");
}

uint8_t LocalDoor::read_key() {
  for (;;) {
    const auto byte = console_.read_byte(kKeyWaitMs);
    // With the console gone there is nobody left to play: end as a dropped line does.
    if (console_.closed()) throw CarrierLost{};
    if (!byte) continue;
    uint8_t key = *byte;
    if (key == '\n') key = '\r';  // a pipe ends lines in LF, a terminal in CR
    if (key == 0 || key == 1 || key == 14) continue;
    return key;
  }
}

std::string LocalDoor::read_line() {
  std::string line;
  for (;;) {
    uint8_t key = read_key();
    if (key == '\r') break;
    if (key == 8 || key == 127) {
      if (!line.empty()) {
        line.pop_back();
        console_.write("\b \b");
      }
      continue;
    }
    if (key != 9 && (key < 32 || key > 126)) key = '.';
    if (line.size() < Text::kMaxLength) line += static_cast<char>(key);
    console_.write(std::string(1, static_cast<char>(key)));
  }
  console_.write("\r\n");
  return line;
}

bool LocalDoor::local_key_waiting() {
  return console_.key_waiting();
}

void LocalDoor::refresh_status() {
  if (minutes_left() < 1) {
    write_line("");
    visit_over = true;
  }
}

int16_t LocalDoor::minutes_left() {
  return mox::minutes_left(time_left_, 0, elapsed_time(start_, clock_.time_of_day()));
}

void LocalDoor::console_line(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  console_.write(line);
}

}  // namespace mox
