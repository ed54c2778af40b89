/*
 * Implements Clock with the C library's local time and std::chrono's steady clock, which only
 * moves forward.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace mox {

namespace {

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

TimeOfDay SystemClock::time_of_day() {
  const std::tm t = local_now();
  return {t.tm_hour, t.tm_min, t.tm_sec};
}

Date SystemClock::today() {
  const std::tm t = local_now();
  // struct tm counts years from 1900 and months from 0, so both are shifted to calendar numbers.
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

int64_t SystemClock::monotonic_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace mox
