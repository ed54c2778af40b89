// The sysop's keyboard through the key decoder: any bytes at any times give
// plain keys or F1-F10, and a pending sequence always ends.
#include <cstdint>

#include "door/key_decoder.h"
#include "fuzz_support.h"

namespace mox {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  int64_t now = 0;
  auto check = [](const std::optional<ConsoleKey>& key) {
    if (key && key->extended) MOX_FUZZ_CHECK(key->code >= 59 && key->code <= 68);
  };
  // Bytes come in pairs: a gap in milliseconds before the byte, then the byte.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    now += data[i];
    check(decoder.expire(now));
    check(decoder.feed(data[i + 1], now));
  }
  // Nothing stays pending forever once no byte comes.
  now += KeyDecoder::kEscTimeoutMs + 1;
  check(decoder.expire(now));
  now += KeyDecoder::kEscTimeoutMs + 1;
  check(decoder.expire(now));
  MOX_FUZZ_CHECK(!decoder.pending());
  return 0;
}

}  // namespace mox
