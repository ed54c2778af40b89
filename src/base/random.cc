/*
 * Draws every chance of a run from a seeded 64-bit Mersenne Twister. The seed is MOX_SEED when
 * that reads whole as a decimal number, and the clock otherwise.
 */
#include "base/random.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace mox {

uint16_t SystemRandom::draw(uint16_t n) {
  // For n = 0, n - 1u would wrap to the top of uint32_t, so 0 is returned without touching the
  // engine.
  if (n == 0) return 0;
  std::uniform_int_distribution<uint32_t> pick(0, n - 1u);
  return static_cast<uint16_t>(pick(engine_));
}

uint64_t seed_from_environment_or_clock() {
  if (const char* text = std::getenv("MOX_SEED"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(text, &end, 10);
    // Text such as "12x" leaves end on 'x', so it falls through to the clock.
    if (end != nullptr && *end == '\0') return seed;
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

}  // namespace mox
