// Both record codecs over any bytes: a record decoded and encoded again is the
// same bytes, and a changed text reads back as it was set (cut to its room).
#include <algorithm>
#include <array>
#include <cstdint>

#include "data/player_record.h"
#include "data/visitor_record.h"
#include "fuzz_support.h"

namespace mox {

namespace {

template <typename Record>
void round_trip(const uint8_t* data, std::size_t size) {
  std::array<uint8_t, Record::kSize> bytes{};
  std::copy_n(data, std::min(size, Record::kSize), bytes.begin());
  const Record record = Record::decode(bytes);
  MOX_FUZZ_CHECK(record.encode() == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  round_trip<PlayerRecord>(data, size);
  round_trip<VisitorRecord>(data, size);
  // A changed name is written as a length byte and the characters, the rest zero.
  PlayerRecord player = PlayerRecord::decode(std::array<uint8_t, PlayerRecord::kSize>{});
  player.weapon_name = Text(std::string_view(reinterpret_cast<const char*>(data), size));
  const PlayerRecord again = PlayerRecord::decode(player.encode());
  MOX_FUZZ_CHECK(again.weapon_name.view() == player.weapon_name.view().substr(0, 20));
  VisitorRecord visitor = VisitorRecord::decode(std::array<uint8_t, VisitorRecord::kSize>{});
  visitor.assassin_message = player.weapon_name;
  MOX_FUZZ_CHECK(VisitorRecord::decode(visitor.encode()).assassin_message ==
                 visitor.assassin_message);
  return 0;
}

}  // namespace mox
