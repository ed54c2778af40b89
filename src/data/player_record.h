// PlayerRecord: one character in the host game's player file, 236 bytes,
// integers little-endian. The raw bytes are kept, so every byte the module
// does not use goes back to the file exactly as the host wrote it.
//
//   off  width          field            off  width  field
//     0  len + chars    name (to 71)     131  str20  armour_name
//    72  i16            hit_points       152  u16    armour_number
//    78  i16            max_hit_points   154  u8     dead (5 = dead today)
//    80  u16            weapon_number    156  i16    gems
//    82  str20          weapon_name      158  i32    experience
//   105  i16            forest_fights    162  u8     sex (5 = female)
//   107  i16            player_fights    163  u8     heard_bard
//   109  i32            gold             170  u8     online
//   113  i32            bank             179  u8     skill_class (1-3)
//   117  i16            defence          210  u16    children
//   119  i16            strength         212  i16    dragon_kills
//   121  i16            charm            214  3 x u8 skill_points
//   125  u16            seen_barmaid     217  3 x u8 skill_uses
//   127  u16            level            229  u16    forest_event
//
// The name is never written back by the module. Strength, defence and
// dragon_kills are read signed wherever they are used, as the host game
// counts them: a stored 32,768 or more is below 0 (65,535 is -1).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/text.h"

namespace mox {

struct PlayerRecord {
  static constexpr std::size_t kSize = 236;
  // The name at the start of a record: a length byte and up to 71 characters.
  static constexpr std::size_t kNameBytes = 72;
  static constexpr uint8_t kDead = 5;
  static constexpr uint8_t kFemale = 5;

  static PlayerRecord decode(std::span<const uint8_t> bytes);
  // The name in a record's bytes, as decode would give it, without the rest.
  static std::string_view stored_name(std::span<const uint8_t> bytes);
  std::array<uint8_t, kSize> encode() const;

  std::array<uint8_t, kSize> raw{};

  Text name;
  int16_t hit_points = 0;
  int16_t max_hit_points = 0;
  uint16_t weapon_number = 0;
  Text weapon_name;
  int16_t forest_fights = 0;
  int16_t player_fights = 0;
  int32_t gold = 0;
  int32_t bank = 0;
  int16_t defence = 0;
  int16_t strength = 0;
  int16_t charm = 0;
  uint16_t seen_barmaid = 0;
  uint16_t level = 0;
  Text armour_name;
  uint16_t armour_number = 0;
  uint8_t dead = 0;
  int16_t gems = 0;
  int32_t experience = 0;
  uint8_t sex = 0;
  uint8_t heard_bard = 0;
  uint8_t online = 0;
  uint8_t skill_class = 0;
  uint16_t children = 0;
  int16_t dragon_kills = 0;
  std::array<uint8_t, 3> skill_points{};
  std::array<uint8_t, 3> skill_uses{};
  uint16_t forest_event = 0;
};

// Two names match when they are equal apart from the case of a-z.
bool names_match(std::string_view a, std::string_view b);

}  // namespace mox
