#include "door/serial/line_choice.h"

#include <utility>

namespace mox {

std::string line_for_port(int port, const Text& driver_line, const EnvironmentLookup& getenv) {
  const std::string name = "MOX_PORT" + std::to_string(port);
  if (const char* chosen = getenv(name.c_str()); chosen != nullptr && *chosen != '\0')
    return chosen;
  if (driver_line == "FOSSIL") return "stdio";
  return "/dev/ttyS" + std::to_string(port - 1);
}

LineOpener line_opener(const Text& driver_line, EnvironmentLookup getenv) {
  return [driver_line, getenv = std::move(getenv)](int port, std::string* error) {
    return LineDevice::open(line_for_port(port, driver_line, getenv), error);
  };
}

}  // namespace mox
