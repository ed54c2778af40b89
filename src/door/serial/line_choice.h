// Which Linux line device serves port n (1-4) of the drop file:
// MOX_PORT<n> names it ("stdio", "fd:K" or a device path); unset, a FOSSIL
// board's port is the line the BBS already holds (the standard handles), and
// otherwise the serial device /dev/ttyS<n-1>.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/text.h"
#include "platform/line_device.h"

namespace mox {

using EnvironmentLookup = std::function<const char*(const char*)>;

std::string line_for_port(int port, const Text& driver_line, const EnvironmentLookup& getenv);

// Opens the line of a port, as the serial services do when a port is opened:
// nothing (and a reason in `error`) when it cannot be had.
using LineOpener = std::function<std::unique_ptr<LineDevice>(int port, std::string* error)>;

LineOpener line_opener(const Text& driver_line, EnvironmentLookup getenv);

}  // namespace mox
