/*
 * Builds the one-line account of a LineFacts record, ending early for a local visit (port 0) and
 * for a line that did not open.
 */
#include "door/serial/line_facts.h"

namespace mox {

const char* driver_name(DriverKind kind) {
  return kind == DriverKind::kFossil ? "FOSSIL" : "internal UART";
}

std::string describe_line(const LineFacts& facts) {
  std::string out = "port " + std::to_string(facts.port);
  if (facts.port == 0) return out + " (local)";
  if (!facts.line.empty()) out += " (" + facts.line + ")";
  out += ", driver " + facts.driver;
  // The colon and reason follow only when the opener gave one.
  if (!facts.opened) return out + ", not opened" + (facts.error.empty() ? "" : ": " + facts.error);
  return out + ", charset " + facts.charset;
}

}  // namespace mox
