#include "door/serial/line_driver.h"

#include <utility>

namespace mox {

namespace {
// Gathered output goes out at the latest when this much is waiting.
constexpr std::size_t kGatherLimit = 4096;
// Input kept at most; a caller who types this far ahead loses the rest.
constexpr std::size_t kIncomingLimit = 2048;
}  // namespace

LineDriver::LineDriver(Text driver_line, EnvironmentLookup getenv)
    : driver_line_(std::move(driver_line)), getenv_(std::move(getenv)) {}

bool LineDriver::open_port(int port) {
  if (port < 1 || port > 255) return false;
  line_ = LineDevice::open(line_for_port(port, driver_line_, getenv_), &open_error_);
  return line_ != nullptr;
}

void LineDriver::set_speed(int32_t bits_per_second) {
  if (line_) line_->set_speed(bits_per_second);
}

void LineDriver::send_byte(uint8_t byte) {
  outgoing_ += static_cast<char>(byte);
  if (outgoing_.size() >= kGatherLimit) push();
}

void LineDriver::push() {
  if (!line_ || outgoing_.empty()) return;
  line_->write_all(outgoing_);
  outgoing_.clear();
}

void LineDriver::pull() {
  if (!line_) return;
  uint8_t buffer[512];
  while (incoming_.size() < kIncomingLimit) {
    const int n = line_->read_available(buffer, sizeof buffer);
    if (n <= 0) return;
    incoming_.insert(incoming_.end(), buffer, buffer + n);
  }
}

bool LineDriver::byte_waiting() {
  push();
  pull();
  return !incoming_.empty();
}

uint8_t LineDriver::receive_byte() {
  if (incoming_.empty()) pull();
  if (incoming_.empty()) return 0;
  const uint8_t byte = incoming_.front();
  incoming_.pop_front();
  return byte;
}

bool LineDriver::carrier_present() {
  push();
  if (!line_) return false;
  pull();
  // Bytes the caller sent before hanging up are still the caller's keys.
  return line_->carrier() || !incoming_.empty();
}

void LineDriver::flush_output() {
  push();
  if (line_) line_->drain();
}

void LineDriver::close_port() {
  push();
  line_.reset();
}

}  // namespace mox
