// VisitorRecord: the module's own record of one player in mox.pd, 777 bytes,
// integers little-endian; each text is a length byte and 255 character bytes.
//
//   off  width  field
//     0  256    name                (spelled as in the host's player file)
//   256  256    last_visit          (MM/DD/YYYY)
//   512  256    assassin_message    (empty = no contract; "-=-=-=-" = no message)
//   768  u8     sibling_thought     (0 or 1)
//   769  u8     guard_slain         (0 or 1)
//   770  u8     unsuspected         (1 = not a murder suspect)
//   771  i16    heroics_proclaimed  (dragon_kills at the last proclamation,
//                                    read signed like the kills)
//   773  i32    treasury
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/text.h"
#include "platform/clock.h"

namespace mox {

struct VisitorRecord {
  static constexpr std::size_t kSize = 777;
  // The name at the start of a record: a length byte and up to 255 characters.
  static constexpr std::size_t kNameBytes = 256;
  // The contract's bytes: other nodes place contracts while the player's own
  // visit runs, so a visit's save leaves them as stored.
  static constexpr std::size_t kContractOffset = 512;
  static constexpr std::size_t kContractBytes = 256;

  static VisitorRecord decode(std::span<const uint8_t> bytes);
  // The name in a record's bytes, as decode would give it, without the rest.
  static std::string_view stored_name(std::span<const uint8_t> bytes);
  std::array<uint8_t, kSize> encode() const;

  std::array<uint8_t, kSize> raw{};

  Text name;
  Text last_visit;
  Text assassin_message;
  uint8_t sibling_thought = 0;
  uint8_t guard_slain = 0;
  uint8_t unsuspected = 1;
  int16_t heroics_proclaimed = 0;
  int32_t treasury = 0;
};

inline constexpr std::string_view kContractWithoutMessage = "-=-=-=-";

// MM/DD/YYYY, as last_visit holds a date.
Text date_text(Date date);

}  // namespace mox
