// A driver that serves the caller straight from a Linux line device. Bytes to
// send are gathered and go out in one write when the door next looks at the
// line (a carrier or input check) or when the gathering is full, so one text
// leaves in one system call; received bytes are kept until the door takes them.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "door/serial/line_choice.h"
#include "door/serial/serial_driver.h"
#include "platform/line_device.h"

namespace mox {

class LineDriver : public SerialDriver {
 public:
  LineDriver(Text driver_line, EnvironmentLookup getenv);

  bool open_port(int port) override;
  void set_speed(int32_t bits_per_second) override;
  void send_byte(uint8_t byte) override;
  bool byte_waiting() override;
  uint8_t receive_byte() override;
  bool carrier_present() override;
  void flush_output() override;
  void close_port() override;
  int readiness_fd() const override { return line_ ? line_->input_fd() : -1; }

  const std::string& open_error() const { return open_error_; }

 private:
  void push();
  void pull();

  Text driver_line_;
  EnvironmentLookup getenv_;
  std::unique_ptr<LineDevice> line_;
  std::string open_error_;
  std::string outgoing_;
  std::deque<uint8_t> incoming_;
};

}  // namespace mox
