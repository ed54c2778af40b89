/*
 * Ends a caller's key wait early when the visit is already over, the caller's time runs out or the
 * idle limit passes. Only the idle case writes its own message here. The idle span is measured on
 * the monotonic clock from the last set_idle_minutes or restart_idle.
 */
#include "door/wait_limits.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace mox {

WaitLimits::WaitLimits(Clock& clock, DoorOutput& output, TimeCheck& time_check,
                       VisitOver& visit_over)
    : clock_(clock), output_(output), time_check_(time_check), visit_over_(visit_over) {}

void WaitLimits::set_idle_minutes(int minutes) {
  idle_minutes_ = std::clamp(minutes, 0, kLongestIdleMinutes);
  restart_idle();
}

bool WaitLimits::closing() {
  if (idle_minutes_ == 0) return false;
  // A reason already set, such as an eject, gets no new message, and VisitOver keeps that first
  // reason.
  if (visit_over_) return true;
  // The same check, bar and empty line as at a menu key.
  if (time_check_.ends_visit()) return true;
  if (clock_.monotonic_ms() - idle_since_ms_ < int64_t{idle_minutes_} * 60'000) return false;
  output_.write_line("");
  output_.write_line("You have been idle for " + std::to_string(idle_minutes_) +
                     (idle_minutes_ == 1 ? " minute" : " minutes") +
                     " and are returned to the BBS.");
  visit_over_.set(EndReason::kIdle);
  return true;
}

std::optional<int> parse_idle_minutes(const char* value) {
  if (value == nullptr || *value == '\0') return 0;
  char* end = nullptr;
  errno = 0;
  const long minutes = std::strtol(value, &end, 10);
  // Trailing text such as "5m", no digits at all, a negative number or one too big for long all
  // reject the setting.
  if (*end != '\0' || end == value || minutes < 0 || errno == ERANGE) return std::nullopt;
  return static_cast<int>(std::min<long>(minutes, WaitLimits::kLongestIdleMinutes));
}

}  // namespace mox
