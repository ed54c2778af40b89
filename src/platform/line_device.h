// The caller's line on Linux: the standard handles, an inherited descriptor
// (a socket the BBS hands over), or a character device (a serial tty or a
// pseudo-terminal). A tty is put in raw mode with the character format and
// speed asked for, and given back its old mode when the line is closed.
//
// Abstract so that layers (the telnet protocol, a caller's character set)
// can stand between the serial drivers and the descriptor, unseen by both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/send_patience.h"

namespace mox {

class LineDevice {
 public:
  // `line_name` is "stdio", "fd:K" or the path of a character device. Nothing
  // (and a reason in `error`) when it cannot be opened.
  static std::unique_ptr<LineDevice> open(const std::string& line_name, std::string* error);
  LineDevice() = default;
  virtual ~LineDevice() = default;
  LineDevice(const LineDevice&) = delete;
  LineDevice& operator=(const LineDevice&) = delete;

  // Raw 8N1 at the nearest speed the system knows; nothing for a socket or pipe.
  void set_speed(int32_t bits_per_second) { set_line(bits_per_second, 8, 'N', 1); }
  // Raw, with 5-8 data bits, parity N, O, E, M or S and 1 or 2 stop bits.
  virtual void set_line(int32_t bits_per_second, int data_bits, char parity, int stop_bits) = 0;

  // Reads what is there without waiting: the count, 0 for nothing yet, -1 when
  // the line is gone (end of input, hang-up, reset).
  virtual int read_available(uint8_t* buffer, int size) = 0;
  // Writes everything, waiting for the line as needed; false when the line is
  // gone, or given up as gone because the other end stopped reading.
  virtual bool write_all(const std::string& bytes) = 0;
  // Waits until everything written has left (a tty's output queue), as long
  // as it keeps leaving.
  virtual void drain() = 0;
  // Who decides when a write that makes no progress gives the line up
  // (nobody: it waits as long as it takes). Not owned.
  virtual void set_send_patience(SendPatience* /*patience*/) {}

  // The modem's DCD where the device reports modem lines; otherwise whether
  // the line is still open.
  virtual bool carrier() = 0;

  struct ModemLines {
    bool dcd = false;
    bool cts = false;
    bool dsr = false;
    bool ring = false;
  };
  // The modem's inputs; a line without them is always clear to send and shows
  // its connection as DCD and DSR.
  virtual ModemLines modem_lines() = 0;
  // DTR and RTS, where the device has them.
  virtual void set_modem_outputs(bool dtr, bool rts) = 0;

  virtual bool has_modem_lines() const = 0;
  // The descriptor to wait on for input.
  virtual int input_fd() const = 0;
  // How many write calls the line has taken so far: output is meant to leave
  // in few, large writes.
  virtual int write_calls() const = 0;
};

// The termios speed constant nearest to `bits_per_second`.
unsigned nearest_speed_constant(int32_t bits_per_second, int32_t* chosen = nullptr);

}  // namespace mox
