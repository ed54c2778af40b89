/*
 * Turns the 777 bytes of a mox.pd record into a VisitorRecord and back, keeping a copy of the
 * bytes read so that encode changes only what the fields changed.
 */
#include "data/visitor_record.h"

#include <algorithm>
#include <cstdio>

#include "data/record_bytes.h"

namespace mox {

using namespace record_bytes;

namespace {
constexpr std::size_t kTextCapacity = 255;
static_assert(VisitorRecord::kNameBytes == 1 + kTextCapacity);
// Where the three texts start, in the order of name, last_visit and assassin_message that encode's
// loop also uses.
constexpr std::array<std::size_t, 3> kTextOffsets{0, 256, VisitorRecord::kContractOffset};
}  // namespace

VisitorRecord VisitorRecord::decode(std::span<const uint8_t> bytes) {
  VisitorRecord r;
  // `bytes` must hold at least kSize bytes; all of them are kept in raw so encode can start from
  // them.
  std::copy_n(bytes.begin(), kSize, r.raw.begin());
  const std::span<const uint8_t> b(r.raw);
  r.name = get_string(b, kTextOffsets[0], kTextCapacity);
  r.last_visit = get_string(b, kTextOffsets[1], kTextCapacity);
  r.assassin_message = get_string(b, kTextOffsets[2], kTextCapacity);
  r.sibling_thought = b[768];
  r.guard_slain = b[769];
  r.unsuspected = b[770];
  r.heroics_proclaimed = get_i16(b, 771);
  r.treasury = get_i32(b, 773);
  return r;
}

std::string_view VisitorRecord::stored_name(std::span<const uint8_t> bytes) {
  // A length byte above 255, as in a damaged record, is clamped, so the view never runs past the
  // name's 255 characters.
  const std::size_t length = std::min<std::size_t>(bytes[0], kTextCapacity);
  return std::string_view(reinterpret_cast<const char*>(bytes.data() + 1), length);
}

std::array<uint8_t, VisitorRecord::kSize> VisitorRecord::encode() const {
  // Starting from raw keeps every byte the fields do not cover; for a record built without decode
  // all of them are zero.
  std::array<uint8_t, kSize> out = raw;
  const std::span<uint8_t> b(out);
  const std::array<const Text*, 3> texts{&name, &last_visit, &assassin_message};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Unchanged texts keep the bytes after their characters as they were read.
    if (*texts[i] != get_string(raw, kTextOffsets[i], kTextCapacity)) {
      put_string(b, kTextOffsets[i], kTextCapacity, *texts[i]);
    }
  }
  b[768] = sibling_thought;
  b[769] = guard_slain;
  b[770] = unsuspected;
  put_i16(b, 771, heroics_proclaimed);
  put_i32(b, 773, treasury);
  return out;
}

Text date_text(Date date) {
  char buffer[32];
  // Month and day get two digits with a leading zero: month 3 and day 7 give 03/07, followed by
  // the year in four digits.
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", date.month, date.day, date.year);
  return Text(buffer);
}

}  // namespace mox
