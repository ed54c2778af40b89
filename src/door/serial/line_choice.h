// Which Linux line serves port n (1-4) of the drop file, and what stands in
// front of it. MOX_PORT<n> names the line: "stdio", "fd:K" or a device path,
// each optionally after "telnet:" when the line is the caller's raw telnet
// connection; unset, a FOSSIL board's port is the line the BBS already holds
// (the standard handles), and otherwise the serial device /dev/ttyS<n-1>.
// MOX_CHARSET<n> is "cp437" (the PC character set itself, the default),
// "utf8" for a caller whose terminal speaks UTF-8, or "auto": the caller's
// terminal is asked at the start which of the two it is.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/text.h"
#include "door/serial/line_facts.h"
#include "platform/charset_probe.h"
#include "platform/clock.h"
#include "platform/line_device.h"

namespace mox {

using EnvironmentLookup = std::function<const char*(const char*)>;

enum class Charset { kCp437, kUtf8, kAuto };

struct LineChoice {
  std::string device;  // "stdio", "fd:K" or a device path
  bool telnet = false;
  Charset charset = Charset::kCp437;
};

LineChoice choose_line(int port, const Text& driver_line, const EnvironmentLookup& getenv);

// MOX_PORT<n> as set, or the line chosen when it is not.
std::string line_for_port(int port, const Text& driver_line, const EnvironmentLookup& getenv);

const char* charset_name(Charset charset);
// What the sysop is told about a character set found out with "auto".
const char* found_charset_name(CharsetAnswer answer);

// Opens the line of a port, with its layers, as the serial services do when
// a port is opened: nothing (and a reason in `error`) when it cannot be had.
using LineOpener = std::function<std::unique_ptr<LineDevice>(int port, std::string* error)>;

// `facts`, when given, gets the line, its character set (with "auto" once
// the terminal has answered) and any reason it could not be opened, each
// time a port is opened. The clock times the wait for the terminal's answer.
// `patience`, when given, decides when a write the caller does not take
// gives the line up.
LineOpener line_opener(const Text& driver_line, EnvironmentLookup getenv, Clock& clock,
                       LineFacts* facts = nullptr, SendPatience* patience = nullptr);

// The line a choice names, with the telnet and character set layers it asks
// for; with "auto", `found` hears the terminal's answer.
std::unique_ptr<LineDevice> open_chosen_line(const LineChoice& choice, Clock& clock,
                                             std::string* error,
                                             std::function<void(CharsetAnswer)> found = {});

}  // namespace mox
