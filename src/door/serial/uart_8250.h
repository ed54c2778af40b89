// One emulated 8250 UART whose line side is a Linux line device. The program
// sees the chip's registers; the emulation moves bytes between them and the
// line when it is told that time passes (step): a byte written to the
// transmitter holding register goes out on the line, and a byte from the line
// appears in the receiver buffer with data ready. The modem status register
// shows the line's modem inputs (DCD is the caller's carrier); the divisor and
// the line control register give a tty its speed and character format.
//
// What is transmitted is gathered and written to the line in one write when
// the program lets it go (flush_line, at the end of each text and whenever
// the lines are looked at), so a text leaves in one system call rather than
// one per byte. The modem control register's loopback mode
// is not emulated; a receiver never overruns, because the next byte waits on
// the line until the receiver buffer has been read.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "door/serial/uart_registers.h"
#include "platform/line_device.h"

namespace mox {

class Uart8250 {
 public:
  // `line` may be null: nothing is connected, and what is sent is lost.
  explicit Uart8250(std::unique_ptr<LineDevice> line);
  ~Uart8250();
  Uart8250(const Uart8250&) = delete;
  Uart8250& operator=(const Uart8250&) = delete;

  uint8_t read(int offset);
  void write(int offset, uint8_t value);

  // The chip's interrupt output as it reaches the bus: gated by OUT2. Worked
  // out after every change of the chip's state, since it is asked far more
  // often than it changes.
  bool interrupt_line() const { return interrupt_line_; }
  // `flag` is set whenever the interrupt output changes (null: nobody is told).
  void report_line_changes_to(bool* flag) { line_moved_ = flag; }

  // Reads the modem inputs and whatever has arrived on the line.
  void sample_line();
  // One byte moves each way where it can; false when nothing moved.
  bool step();
  // Writes what was transmitted since the last time.
  void flush_line();
  // flush_line, then waits until the line has sent it all.
  void drain_line();

  // The transmitter as a driver finds it between the bytes of a run it sends
  // one at a time: the holding register empty with its interrupt off,
  // nothing pending or waiting to be received, the registers at their data
  // (no divisor latch), the interrupt output let onto the bus, and the
  // modem clear to send.
  bool ready_for_run() const;
  // What writing each byte to the transmitter holding register, once the one
  // before has gone out, and letting time pass in between comes to: all but
  // the last byte are on the wire (written to the line each time that much
  // is gathered) and the last waits in the holding register. Only for a chip
  // that is ready_for_run; its other registers are as they were.
  void transmit_run(std::string_view bytes);

  LineDevice* line() const { return line_.get(); }
  // A line status condition (overrun 02h, parity 04h, framing 08h, break 10h)
  // as the line would show it; a Linux line device reports none of them.
  void raise_line_condition(uint8_t bits);

 private:
  uint8_t read_register(int offset);
  void write_register(int offset, uint8_t value);
  void refresh_interrupt_line();
  uint8_t interrupt_id() const;
  uint8_t modem_status() const;
  void apply_line_settings();

  std::unique_ptr<LineDevice> line_;
  std::deque<uint8_t> wire_in_;
  std::string wire_out_;

  uint8_t receiver_ = 0;
  bool data_ready_ = false;
  uint8_t line_errors_ = 0;  // LSR bits 1-4
  uint8_t holding_ = 0;
  bool holding_full_ = false;
  bool transmit_interrupt_ = false;
  uint8_t interrupt_enable_ = 0;
  uint8_t line_control_ = 0;
  uint8_t modem_control_ = 0;
  uint8_t scratch_ = 0;
  uint16_t divisor_ = 0;  // 0: not programmed yet
  LineDevice::ModemLines inputs_;
  uint8_t modem_deltas_ = 0;
  // What the line device was last given, so each change reaches it once.
  uint16_t applied_divisor_ = 0;
  uint8_t applied_format_ = 0;
  // Linux raises DTR and RTS when it opens a tty.
  uint8_t applied_outputs_ = uart::mcr::kDataTerminalReady | uart::mcr::kRequestToSend;
  bool interrupt_line_ = false;
  bool* line_moved_ = nullptr;
};

}  // namespace mox
