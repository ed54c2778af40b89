#include "door/key_input.h"

#include <poll.h>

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

KeyInput::KeyInput(SysopScreen& screen, Clock& clock, DoorOutput& output)
    : screen_(screen), clock_(clock), output_(output) {}

void KeyInput::give_up_time_slice() {
  // Keys decoded from one read (a function key and what came with it) are
  // taken before anything is waited for.
  if (decoder_.has_keys()) return;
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
    // An unfinished escape sequence from the console is settled by time alone.
    const int timeout = decoder_.pending() ? KeyDecoder::kEscTimeoutMs : kCarrierLookMs;
    ::poll(fds, count, timeout);
  } else if (idle_hook) {
    idle_hook();
  } else {
    clock_.sleep_ms(kIdleWaitMs);
  }
}

std::optional<ConsoleKey> KeyInput::console_key() {
  const int64_t now = clock_.monotonic_ms();
  decoder_.expire(now);
  if (auto key = decoder_.next()) return key;
  ConsoleDevice& console = screen_.device();
  while (auto byte = console.read_byte()) {
    decoder_.feed(*byte, now);
    if (auto key = decoder_.next()) return key;
  }
  // With nobody on the line and the console gone, nobody is left to play.
  if (output_.local_mode() && console.closed() && !decoder_.pending()) output_.carrier_lost();
  return std::nullopt;
}

uint8_t KeyInput::wait_key() {
  for (;;) {
    if (ending_signal_caught()) output_.carrier_lost();
    uint8_t c = 0;
    key_from_caller_ = false;
    SerialDriver* line = output_.line();
    if (!output_.local_mode() && (!line || !line->carrier_present())) output_.carrier_lost();
    // A sysop's key goes first; a caller's byte of the same moment stays
    // waiting on the line for the next look.
    if (const auto key = console_key()) {
      if (!key->extended) {
        c = key->code;
      } else if (const int n = key->function_number(); n != 0 && sysop_keys) {
        c = sysop_keys(n);
      }
    } else if (!output_.local_mode() && line->byte_waiting()) {
      c = line->receive_byte();
      key_from_caller_ = true;
    }
    if (c != 0) return c;
    screen_.show();  // a resize while waiting shows at once
    give_up_time_slice();
  }
}

uint8_t KeyInput::read_key() {
  for (;;) {
    const uint8_t key = wait_key();
    if (key != 1 && key != 14) return key;
  }
}

uint8_t KeyInput::read_printable_key() {
  const uint8_t k = read_key();
  if (k == 8 || k == 9 || k == 13 || (k >= 32 && k <= 126)) return k;
  return '.';
}

bool KeyInput::local_key_waiting() {
  if (decoder_.pending() || decoder_.has_keys()) return true;
  const int fd = screen_.device().readiness_fd();
  if (fd < 0) return false;
  struct pollfd p {
    fd, POLLIN, 0
  };
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

}  // namespace mox
