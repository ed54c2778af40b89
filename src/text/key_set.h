// The keys a location's prompt accepts. Letters are given in capitals, since
// the key is upper-cased before the test.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

namespace mox {

class KeySet {
 public:
  KeySet() = default;
  explicit KeySet(std::string_view keys) {
    for (char c : keys)
      add(c);
  }
  void add(char key) { bits_.set(static_cast<uint8_t>(key)); }
  bool contains(uint8_t key) const { return bits_.test(key); }

 private:
  std::bitset<256> bits_;
};

}  // namespace mox
