// The one random generator of a run. Every chance in the game is a draw of
// random(n): a whole number from 0 to n-1, with random(0) giving 0.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace mox {

// Abstract so tests can script the draws.
class Random {
 public:
  virtual ~Random() = default;
  virtual uint16_t draw(uint16_t n) = 0;
  uint16_t operator()(uint16_t n) { return draw(n); }
};

class SystemRandom : public Random {
 public:
  explicit SystemRandom(uint64_t seed) : engine_(seed) {}
  uint16_t draw(uint16_t n) override;

 private:
  std::mt19937_64 engine_;
};

// MOX_SEED, when set to a number, makes a run reproducible; otherwise the
// seed comes from the time of day.
uint64_t seed_from_environment_or_clock();

}  // namespace mox
