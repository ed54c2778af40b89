#include "door/key_input.h"

#include <poll.h>

#include <algorithm>

#include "door/wait_limits.h"
#include "platform/signals.h"

namespace mox {

namespace {

// Without a pollable line or console the wait sleeps this long between looks.
constexpr int kIdleWaitMs = 50;
// A wait on descriptors has no time-out of its own: a key, a hang-up or a
// signal wakes it. It still looks once a second, for a carrier that shows
// only in a serial line's modem lines.
constexpr int kCarrierLookMs = 1000;

}  // namespace

KeyInput::KeyInput(ConsoleScreen& screen, Clock& clock, DoorOutput& output)
    : screen_(screen), clock_(clock), output_(output) {}

int KeyInput::poll_timeout_ms() {
  // An unfinished escape sequence is settled by time alone.
  int64_t until = clock_.monotonic_ms() + kCarrierLookMs;
  if (decoder_.pending()) until = std::min(until, decoder_.settles_at_ms());
  if (caller_decoder_.pending()) until = std::min(until, caller_decoder_.settles_at_ms());
  return static_cast<int>(std::clamp<int64_t>(until - clock_.monotonic_ms(), 1, kCarrierLookMs));
}

void KeyInput::give_up_time_slice() {
  // Keys decoded from one read (a function key and what came with it) are
  // taken before anything is waited for.
  if (decoder_.has_keys() || caller_decoder_.has_keys()) return;
  // What a sysop's key wrote while the wait went on leaves before it waits again.
  output_.send_held();
  struct pollfd fds[3];
  nfds_t count = 0;
  if (const int fd = screen_.device().readiness_fd(); fd >= 0) fds[count++] = {fd, POLLIN, 0};
  if (SerialDriver* line = output_.line()) {
    if (const int fd = line->readiness_fd(); fd >= 0) fds[count++] = {fd, POLLIN, 0};
  }
  // Signals (a resize among them) wake the wait at once.
  if (const int fd = signal_wake_fd(); fd >= 0 && count > 0) fds[count++] = {fd, POLLIN, 0};
  if (count > 0) {
    // A signal caught before the wake pipe was last drained left no byte in it.
    if (ending_signal_caught()) return;
    ::poll(fds, count, poll_timeout_ms());
  } else {
    clock_.sleep_ms(kIdleWaitMs);
  }
}

std::optional<DecodedKey> KeyInput::console_key() {
  const int64_t now = clock_.monotonic_ms();
  decoder_.expire(now);
  if (auto key = decoder_.next()) return key;
  ConsoleDevice& console = screen_.device();
  while (auto byte = console.read_byte()) {
    if (*byte == 0) continue;
    decoder_.feed(*byte, now);
    if (limits_) limits_->restart_idle();
    if (auto key = decoder_.next()) return key;
  }
  // With nobody on the line and the console gone, nobody is left to play.
  if (output_.local_mode() && console.closed() && !decoder_.pending()) output_.carrier_lost();
  return std::nullopt;
}

std::optional<uint8_t> KeyInput::caller_key(SerialDriver& line) {
  const int64_t now = clock_.monotonic_ms();
  caller_decoder_.expire(now);
  for (;;) {
    while (auto key = caller_decoder_.next()) {
      if (!key->extended) return key->code;
    }
    if (!line.byte_waiting()) return std::nullopt;
    // A NUL (a telnet client's CR NUL, a terminal's Ctrl-@) is no key.
    if (const uint8_t byte = line.receive_byte(); byte != 0) {
      caller_decoder_.feed(byte, now);
      if (limits_) limits_->restart_idle();
    }
  }
}

std::optional<uint8_t> KeyInput::wait_key() {
  if (limits_) {
    limits_->restart_idle();
    if (limits_->closing()) return std::nullopt;
  }
  for (;;) {
    if (ending_signal_caught()) output_.carrier_lost();
    uint8_t c = 0;
    key_from_caller_ = false;
    SerialDriver* line = output_.line();
    if (!output_.local_mode() && !output_.caller_present()) output_.carrier_lost();
    // A sysop's key goes first; a caller's byte of the same moment stays
    // waiting on the line for the next look.
    if (const auto key = console_key()) {
      if (!key->extended) {
        c = key->code;
      } else if (const int n = key->function_number(); n != 0 && function_keys_) {
        c = function_keys_(n);
      }
      // F10, or a chat a limit ended, closes the visit before any key it answers.
      if (limits_ && limits_->closing()) return std::nullopt;
      if (c != 0) return c;
      // A sysop's key that stands for no key: the caller's keys, maybe read
      // already and waiting in the driver, are looked at before any sleep.
      continue;
    }
    if (!output_.local_mode()) {
      if (const auto caller = caller_key(*line)) {
        key_from_caller_ = true;
        return *caller;
      }
    }
    if (limits_ && limits_->closing()) return std::nullopt;
    screen_.show();  // a resize while waiting shows at once
    give_up_time_slice();
  }
}

std::optional<uint8_t> KeyInput::read_key() {
  for (;;) {
    const std::optional<uint8_t> key = wait_key();
    if (!key || (*key != 1 && *key != 14)) return key;
  }
}

std::optional<uint8_t> KeyInput::read_printable_key() {
  const std::optional<uint8_t> k = read_key();
  if (!k || *k == 8 || *k == 9 || *k == 13 || (*k >= 32 && *k <= 126)) return k;
  return '.';
}

bool KeyInput::console_key_waiting() {
  if (decoder_.pending() || decoder_.has_keys()) return true;
  const int fd = screen_.device().readiness_fd();
  if (fd < 0) return false;
  struct pollfd p {
    fd, POLLIN, 0
  };
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

}  // namespace mox
