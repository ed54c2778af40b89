#include "platform/utf8_line.h"

#include <algorithm>
#include <vector>

namespace mox {

int Utf8Line::read_available(uint8_t* buffer, int size) {
  if (size <= 0) return 0;
  // A read that ended inside a character is no reason to report nothing
  // while the rest of it waits.
  while (ready_.size() < static_cast<std::size_t>(size)) {
    std::vector<uint8_t> raw(static_cast<std::size_t>(size) - ready_.size());
    const int n = inner().read_available(raw.data(), static_cast<int>(raw.size()));
    if (n < 0 && ready_.empty()) return -1;
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) {
      decoded_.clear();
      decoder_.feed(raw[static_cast<std::size_t>(i)], decoded_);
      for (const char32_t cp : decoded_)
        ready_ += static_cast<char>(pc_byte_for(cp).value_or(kStandIn));
    }
    if (!ready_.empty()) break;
  }
  const std::size_t count = std::min(ready_.size(), static_cast<std::size_t>(size));
  std::copy_n(ready_.begin(), count, buffer);
  ready_.erase(0, count);
  return static_cast<int>(count);
}

bool Utf8Line::write_all(const std::string& bytes) {
  return inner().write_all(pc_to_utf8(bytes));
}

}  // namespace mox
