#include "door/serial/internal_uart_driver.h"

#include <string>
#include <utility>

namespace mox {

namespace {

// How long a send that waits for the modem sleeps between looks at it.
constexpr int kModemWaitMs = 1;

}  // namespace

InternalUartDriver::InternalUartDriver(LineOpener open_line) : open_line_(std::move(open_line)) {
  uart_.set_ports(UartDriver::kDefaultBases, UartDriver::kDefaultIrqs);
}

bool InternalUartDriver::open_port(int port) {
  uart_.close_all();
  if (line_ != nullptr) pc_.unplug_uart(uart_.base(port_));
  line_ = nullptr;
  opened_ = false;
  port_ = port;
  if (port >= 1 && port <= UartDriver::kPorts) {
    std::string error;
    std::unique_ptr<LineDevice> line = open_line_(port, &error);
    if (!line) return false;
    line_ = line.get();
    pc_.plug_uart(uart_.base(port), uart_.irq(port), std::move(line));
  }
  opened_ = uart_.open(port, kBufferSize, kBufferSize);
  return opened_;
}

void InternalUartDriver::set_speed(int32_t bits_per_second) {
  uart_.set_line(port_, bits_per_second, 8, 'N', 1);
}

bool InternalUartDriver::wait_to_send() {
  // At most about one byte is queued at a time: the next waits until the
  // transmitter has taken the last and the modem is clear to send.
  for (;;) {
    pc_.run();
    if (uart_.transmitter_idle(port_) && uart_.clear_to_send(port_)) return true;
    if (!uart_.carrier(port_)) return false;  // the byte is lost with the line
    pc_.pass_time(kModemWaitMs);
  }
}

void InternalUartDriver::send_byte(uint8_t byte) {
  if (!opened_) return;
  if (wait_to_send()) uart_.send(port_, byte);
}

void InternalUartDriver::send_text(std::string_view text) {
  if (!opened_) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!wait_to_send()) continue;
    // Once the machine is quiet, the rest of the text goes as one run.
    if (uart_.send_run(port_, text.substr(i))) break;
    uart_.send(port_, static_cast<uint8_t>(text[i]));
  }
  pc_.send_lines();
}

bool InternalUartDriver::byte_waiting() {
  pc_.poll_lines();
  return opened_ && uart_.bytes_waiting(port_);
}

uint8_t InternalUartDriver::receive_byte() {
  pc_.run();
  return opened_ ? uart_.receive(port_) : 0;
}

bool InternalUartDriver::carrier_present() {
  pc_.poll_lines();
  return opened_ && uart_.carrier(port_);
}

void InternalUartDriver::flush_output() {
  if (!opened_) return;
  uart_.drain(port_);
  pc_.drain_lines();
}

void InternalUartDriver::close_port() {
  if (!opened_) return;
  uart_.close(port_);
  pc_.unplug_uart(uart_.base(port_));
  line_ = nullptr;
  opened_ = false;
}

int InternalUartDriver::readiness_fd() const {
  return line_ != nullptr ? line_->input_fd() : -1;
}

}  // namespace mox
