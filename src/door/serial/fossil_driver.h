// The door's FOSSIL driver: each serial operation is one or two calls of the
// FOSSIL service through interrupt 14h, with the door's port numbered from 0
// in DX; a text is one block write (function 19h), repeated only while the
// service takes part of it. The identification text is asked for when the
// driver is chosen, before any port is opened, and decides which form of
// speed code is sent.
#pragma once

#include <cstddef>
#include <memory>

#include "door/serial/fossil_call.h"
#include "door/serial/serial_driver.h"

namespace mox {

class FossilDriver : public SerialDriver {
 public:
  // Where the driver keeps the information block in the service's memory.
  static constexpr uint16_t kInfoSegment = 0x2000;
  static constexpr uint16_t kInfoOffset = 0x0010;
  // The identification is copied up to and including its zero byte, at most this much.
  static constexpr std::size_t kIdentificationLimit = 62;
  // Where a text is put for the service's block write, and the most one call hands over.
  static constexpr uint16_t kTextSegment = 0x2100;
  static constexpr uint16_t kTextLimit = 0x8000;

  explicit FossilDriver(std::unique_ptr<FossilInterrupt> service);

  Text identification() const override { return identification_; }
  bool extended_speed_codes() const { return extended_speed_codes_; }

  bool open_port(int port) override;
  void set_speed(int32_t bits_per_second) override;
  void send_byte(uint8_t byte) override;
  // Function 19h, repeated until the service has taken the whole text.
  void send_text(std::string_view text) override;
  bool byte_waiting() override;
  uint8_t receive_byte() override;
  bool carrier_present() override;
  void flush_output() override;
  void close_port() override;
  int readiness_fd() const override;

 private:
  // Calls `function` for the door's port with `registers` as set up.
  FossilRegisters call(uint8_t function, FossilRegisters registers = {});
  void query_identification();

  std::unique_ptr<FossilInterrupt> service_;
  uint16_t fossil_port_ = 0;
  Text identification_;
  bool extended_speed_codes_ = false;
};

}  // namespace mox
