// The random draws of a stress part, taken in the order the part makes
// them, so a seed plays the same run again.
#pragma once

#include <cstdint>
#include <random>

namespace mox::stress {

class Draws {
 public:
  explicit Draws(uint64_t seed) : random_(seed) {}
  // A number from 0 to n - 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  std::mt19937_64 random_;
};

}  // namespace mox::stress
