// A terminal's keys through the key decoder: any bytes at any times give
// plain keys or F1-F10, and a pending sequence always ends.
#include <cstdint>

#include "door/key_decoder.h"
#include "fuzz_support.h"

namespace mox {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  int64_t now = 0;
  std::size_t keys = 0;
  auto take = [&] {
    while (auto key = decoder.next()) {
      if (key->extended)
        MOX_FUZZ_CHECK(key->code >= DecodedKey::kF1 && key->code <= DecodedKey::kF10);
      ++keys;
    }
  };
  // Bytes come in pairs: a gap in milliseconds before the byte, then the byte.
  std::size_t fed = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    now += data[i];
    decoder.expire(now);
    decoder.feed(data[i + 1], now);
    ++fed;
    take();
  }
  // Nothing stays pending forever once no byte comes, and no byte gives
  // more than one key.
  now += KeyDecoder::kSequenceTimeoutMs + 1;
  decoder.expire(now);
  take();
  MOX_FUZZ_CHECK(!decoder.pending());
  MOX_FUZZ_CHECK(keys <= fed);
  return 0;
}

}  // namespace mox
