#include "door/serial/line_choice.h"

#include <strings.h>

#include <utility>

#include "platform/telnet_line.h"
#include "platform/utf8_line.h"

namespace mox {

namespace {

constexpr std::string_view kTelnetPrefix = "telnet:";

const char* variable(const EnvironmentLookup& getenv, const std::string& name) {
  const char* value = getenv(name.c_str());
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::string line_for_port(int port, const Text& driver_line, const EnvironmentLookup& getenv) {
  if (const char* chosen = variable(getenv, "MOX_PORT" + std::to_string(port))) return chosen;
  if (driver_line == "FOSSIL") return "stdio";
  return "/dev/ttyS" + std::to_string(port - 1);
}

LineChoice choose_line(int port, const Text& driver_line, const EnvironmentLookup& getenv) {
  LineChoice choice;
  choice.device = line_for_port(port, driver_line, getenv);
  if (choice.device.starts_with(kTelnetPrefix)) {
    choice.telnet = true;
    choice.device.erase(0, kTelnetPrefix.size());
  }
  // Anything but UTF-8 is the PC set the program speaks.
  if (const char* charset = variable(getenv, "MOX_CHARSET" + std::to_string(port))) {
    if (::strcasecmp(charset, "utf8") == 0 || ::strcasecmp(charset, "utf-8") == 0)
      choice.charset = Charset::kUtf8;
  }
  return choice;
}

const char* charset_name(Charset charset) {
  return charset == Charset::kUtf8 ? "utf8" : "cp437";
}

std::unique_ptr<LineDevice> open_chosen_line(const LineChoice& choice, std::string* error) {
  std::unique_ptr<LineDevice> line = LineDevice::open(choice.device, error);
  if (!line) return line;
  if (choice.telnet) line = std::make_unique<TelnetLine>(std::move(line));
  if (choice.charset == Charset::kUtf8) line = std::make_unique<Utf8Line>(std::move(line));
  return line;
}

LineOpener line_opener(const Text& driver_line, EnvironmentLookup getenv, LineFacts* facts) {
  return [driver_line, getenv = std::move(getenv), facts](int port, std::string* error) {
    const LineChoice choice = choose_line(port, driver_line, getenv);
    std::unique_ptr<LineDevice> line = open_chosen_line(choice, error);
    if (facts != nullptr) {
      facts->line = line_for_port(port, driver_line, getenv);
      facts->charset = charset_name(choice.charset);
      facts->error = line ? "" : *error;
    }
    return line;
  };
}

}  // namespace mox
