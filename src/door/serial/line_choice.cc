/*
 * Decides and opens the Linux line behind a board port. line_for_port picks the device name from
 * MOX_PORTn, the driver kind or a ttyS default. choose_line strips a telnet prefix and reads the
 * MOX_CHARSETn choice, and open_chosen_line opens the device and stacks the telnet and charset
 * layers on it. line_opener bundles these into the LineOpener that drivers call with a port
 * number, recording in facts what it chose and found.
 */
#include "door/serial/line_choice.h"

#include <strings.h>

#include <utility>

#include "platform/auto_charset_line.h"
#include "platform/telnet_line.h"
#include "platform/utf8_line.h"

namespace mox {

namespace {

constexpr std::string_view kTelnetPrefix = "telnet:";

const char* variable(const EnvironmentLookup& getenv, const std::string& name) {
  const char* value = getenv(name.c_str());
  // An unset variable and an empty one both count as absent.
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::string line_for_port(int port, const Text& driver_line, const EnvironmentLookup& getenv) {
  // A non-empty MOX_PORTn wins. Otherwise the FOSSIL kind uses stdio and every other kind uses
  // port n's ttyS device, so port 1 is /dev/ttyS0.
  if (const char* chosen = variable(getenv, "MOX_PORT" + std::to_string(port))) return chosen;
  if (driver_line == "FOSSIL") return "stdio";
  return "/dev/ttyS" + std::to_string(port - 1);
}

LineChoice choose_line(int port, const Text& driver_line, const EnvironmentLookup& getenv) {
  LineChoice choice;
  choice.device = line_for_port(port, driver_line, getenv);
  if (choice.device.starts_with(kTelnetPrefix)) {
    choice.telnet = true;
    // telnet:/dev/x becomes the device /dev/x with the telnet flag set.
    choice.device.erase(0, kTelnetPrefix.size());
  }
  // Anything else is the PC set the program speaks.
  if (const char* charset = variable(getenv, "MOX_CHARSET" + std::to_string(port))) {
    // Matched in any letter case. Any other value leaves charset as LineChoice starts it, which
    // charset_name reports as cp437 unless it is utf8 or auto.
    if (::strcasecmp(charset, "utf8") == 0 || ::strcasecmp(charset, "utf-8") == 0)
      choice.charset = Charset::kUtf8;
    if (::strcasecmp(charset, "auto") == 0) choice.charset = Charset::kAuto;
  }
  return choice;
}

const char* charset_name(Charset charset) {
  switch (charset) {
    case Charset::kUtf8:
      return "utf8";
    case Charset::kAuto:
      return "auto";
    default:
      return "cp437";
  }
}

const char* found_charset_name(CharsetAnswer answer) {
  switch (answer) {
    case CharsetAnswer::kUtf8:
      return "auto: utf8";
    case CharsetAnswer::kPcSet:
      return "auto: cp437";
    default:
      return "auto: cp437 (no answer)";
  }
}

std::unique_ptr<LineDevice> open_chosen_line(const LineChoice& choice, Clock& clock,
                                             std::string* error,
                                             std::function<void(CharsetAnswer)> found) {
  std::unique_ptr<LineDevice> line = LineDevice::open(choice.device, error);
  // On failure the null line comes back with error as LineDevice::open left it.
  if (!line) return line;
  // The telnet layer stays below every other: the terminal is asked through it.
  const TelnetLine* telnet = nullptr;
  if (choice.telnet) {
    auto telnet_line = std::make_unique<TelnetLine>(std::move(line));
    telnet = telnet_line.get();
    line = std::move(telnet_line);
  }
  // The UTF-8 and auto layers sit above the telnet layer, so each sees the stream after telnet
  // handling.
  if (choice.charset == Charset::kUtf8) line = std::make_unique<Utf8Line>(std::move(line));
  // The auto layer is told the terminal can be asked once there is no telnet layer, or once the
  // telnet offers have been answered.
  if (choice.charset == Charset::kAuto) {
    line = std::make_unique<AutoCharsetLine>(
        std::move(line), clock, [telnet] { return telnet == nullptr || telnet->offers_answered(); },
        std::move(found));
  }
  return line;
}

LineOpener line_opener(const Text& driver_line, EnvironmentLookup getenv, Clock& clock,
                       LineFacts* facts, SendPatience* patience) {
  // clock is held by reference, and facts and patience as pointers, so each must outlive the
  // opener. The environment lookup and the driver line are copied in.
  return [driver_line, getenv = std::move(getenv), &clock, facts, patience](int port,
                                                                            std::string* error) {
    const LineChoice choice = choose_line(port, driver_line, getenv);
    std::unique_ptr<LineDevice> line =
        open_chosen_line(choice, clock, error, [facts](CharsetAnswer answer) {
          if (facts != nullptr) facts->charset = found_charset_name(answer);
        });
    if (line && patience != nullptr) line->set_send_patience(patience);
    if (facts != nullptr) {
      // The line is recorded with any telnet prefix still on, as it was configured. charset starts
      // as the chosen name and is replaced by the auto layer's answer when its callback reports
      // one.
      facts->line = line_for_port(port, driver_line, getenv);
      facts->charset = charset_name(choice.charset);
      // error is dereferenced on failure, so the caller must pass a non-null error whenever facts
      // is given.
      facts->error = line ? "" : *error;
    }
    return line;
  };
}

}  // namespace mox
