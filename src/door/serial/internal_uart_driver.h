// The door's serial operations served by its own UART driver (kind 1): the
// driver programs an emulated PC whose UART at the port's base address has
// the port's Linux line on its wire. The port table is loaded with the PC's
// standard addresses and lines when the driver is made, as at every start-up.
// Each operation first lets the emulated hardware catch up, so interrupts are
// delivered whenever the door polls, sends or waits.
#pragma once

#include <cstdint>

#include "door/serial/emulated_pc.h"
#include "door/serial/line_choice.h"
#include "door/serial/serial_driver.h"
#include "door/serial/uart_driver.h"

namespace mox {

class InternalUartDriver : public SerialDriver {
 public:
  static constexpr uint16_t kBufferSize = 2048;

  explicit InternalUartDriver(LineOpener open_line);

  bool open_port(int port) override;
  void set_speed(int32_t bits_per_second) override;
  void send_byte(uint8_t byte) override;
  // Byte by byte, or as one run where the machine is quiet (the same for
  // every register and buffer), then what the UART transmitted goes to the
  // line at once.
  void send_text(std::string_view text) override;
  bool byte_waiting() override;
  uint8_t receive_byte() override;
  bool carrier_present() override;
  void flush_output() override;
  void close_port() override;
  int readiness_fd() const override;

  EmulatedPc& pc() { return pc_; }
  UartDriver& uart() { return uart_; }

 private:
  // Lets time pass until the transmitter is idle and the modem clear to
  // send; false when the carrier is gone first.
  bool wait_to_send();

  LineOpener open_line_;
  EmulatedPc pc_;
  UartDriver uart_{pc_};
  int port_ = 1;
  // Only an open port is touched: a port whose line could not be had has no
  // UART behind its addresses.
  bool opened_ = false;
  LineDevice* line_ = nullptr;  // the line plugged in at the port's address
};

}  // namespace mox
