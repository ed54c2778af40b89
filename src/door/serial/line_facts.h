// What the sysop is told about the caller's line, on the console at the start
// of a visit and in the log's start line: the port, the line as MOX_PORT<n>
// names it, the driver and the character set, which with MOX_CHARSET<n>=auto
// is what the caller's terminal answered. The door fills in the port, the
// driver and whether the port opened; the port's opener the rest, as it opens
// the line.
#pragma once

#include <string>

#include "door/serial/serial_driver.h"

namespace mox {

struct LineFacts {
  int port = 0;         // 0: a local visit, without a line
  std::string line;     // "telnet:fd:3", "stdio", "/dev/ttyS0"
  std::string driver;   // "FOSSIL", "internal UART"
  std::string charset;  // "cp437", "utf8", "auto: utf8", "auto: cp437 (no answer)"
  bool opened = false;
  std::string error;  // why the line could not be opened, when the opener says
};

const char* driver_name(DriverKind kind);

// "port 1 (telnet:fd:3), driver FOSSIL, charset auto: utf8", "port 0 (local)",
// or for a line that could not be had "port 1 (/dev/ttyS0), driver internal
// UART, not opened: /dev/ttyS0: No such file or directory".
std::string describe_line(const LineFacts& facts);

}  // namespace mox
