// Which Linux line device serves port n (1-4) of the drop file:
// MOX_PORT<n> names it ("stdio", "fd:K" or a device path); unset, a FOSSIL
// board's port is the line the BBS already holds (the standard handles), and
// otherwise the serial device /dev/ttyS<n-1>.
#pragma once

#include <functional>
#include <string>

#include "core/text.h"

namespace mox {

using EnvironmentLookup = std::function<const char*(const char*)>;

std::string line_for_port(int port, const Text& driver_line, const EnvironmentLookup& getenv);

}  // namespace mox
