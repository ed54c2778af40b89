/*
 * Converts between a player file record's bytes and PlayerRecord's fields, and compares names the
 * way scans of the file do. decode keeps a copy of all the bytes in raw; encode starts from that
 * copy and puts back only the fields it knows, so every other byte, the name included, leaves as
 * it came.
 */
#include "data/player_record.h"

#include <algorithm>

#include "data/record_bytes.h"

namespace mox {

using namespace record_bytes;

namespace {
constexpr std::size_t kNameCapacity = 71;
// Ties the name's capacity to the head a scan reads: one length byte and 71 characters.
static_assert(PlayerRecord::kNameBytes == 1 + kNameCapacity);
constexpr std::size_t kItemNameCapacity = 20;
}  // namespace

PlayerRecord PlayerRecord::decode(std::span<const uint8_t> bytes) {
  PlayerRecord r;
  // bytes must hold at least kSize; only the first kSize are kept.
  std::copy_n(bytes.begin(), kSize, r.raw.begin());
  const std::span<const uint8_t> b(r.raw);
  r.name = get_string(b, 0, kNameCapacity);
  r.hit_points = get_i16(b, 72);
  r.max_hit_points = get_i16(b, 78);
  r.weapon_number = get_u16(b, 80);
  r.weapon_name = get_string(b, 82, kItemNameCapacity);
  r.forest_fights = get_i16(b, 105);
  r.player_fights = get_i16(b, 107);
  r.gold = get_i32(b, 109);
  r.bank = get_i32(b, 113);
  r.defence = get_i16(b, 117);
  r.strength = get_i16(b, 119);
  r.charm = get_i16(b, 121);
  r.seen_barmaid = get_u16(b, 125);
  r.level = get_u16(b, 127);
  r.armour_name = get_string(b, 131, kItemNameCapacity);
  r.armour_number = get_u16(b, 152);
  r.dead = b[154];
  r.gems = get_i16(b, 156);
  r.experience = get_i32(b, 158);
  r.sex = b[162];
  r.heard_bard = b[163];
  r.online = b[170];
  r.skill_class = b[179];
  r.children = get_u16(b, 210);
  r.dragon_kills = get_i16(b, 212);
  for (std::size_t i = 0; i < 3; ++i) {
    r.skill_points[i] = b[214 + i];
    r.skill_uses[i] = b[217 + i];
  }
  r.forest_event = get_u16(b, 229);
  return r;
}

std::array<uint8_t, PlayerRecord::kSize> PlayerRecord::encode() const {
  // A record made without decode starts from a zeroed raw, so its unknown bytes are written as
  // zeros.
  std::array<uint8_t, kSize> out = raw;
  const std::span<uint8_t> b(out);
  put_i16(b, 72, hit_points);
  put_i16(b, 78, max_hit_points);
  put_u16(b, 80, weapon_number);
  // Item names are written only when they changed, so the host's bytes after
  // an unchanged name stay as they were.
  if (weapon_name != get_string(raw, 82, kItemNameCapacity)) {
    // put_string zeroes the character bytes past the new length, so a shorter name clears the
    // host's leftovers; for example "Dagger" over "Longsword" leaves 14 zero bytes after it.
    put_string(b, 82, kItemNameCapacity, weapon_name);
  }
  put_i16(b, 105, forest_fights);
  put_i16(b, 107, player_fights);
  put_i32(b, 109, gold);
  put_i32(b, 113, bank);
  put_i16(b, 117, defence);
  put_i16(b, 119, strength);
  put_i16(b, 121, charm);
  put_u16(b, 125, seen_barmaid);
  put_u16(b, 127, level);
  if (armour_name != get_string(raw, 131, kItemNameCapacity)) {
    put_string(b, 131, kItemNameCapacity, armour_name);
  }
  put_u16(b, 152, armour_number);
  b[154] = dead;
  put_i16(b, 156, gems);
  put_i32(b, 158, experience);
  b[162] = sex;
  b[163] = heard_bard;
  b[170] = online;
  b[179] = skill_class;
  put_u16(b, 210, children);
  put_i16(b, 212, dragon_kills);
  for (std::size_t i = 0; i < 3; ++i) {
    b[214 + i] = skill_points[i];
    b[217 + i] = skill_uses[i];
  }
  put_u16(b, 229, forest_event);
  return out;
}

std::string_view PlayerRecord::stored_name(std::span<const uint8_t> bytes) {
  // A damaged length byte is clamped: 200 gives the first 71 characters. bytes must hold at least
  // kNameBytes.
  const std::size_t length = std::min<std::size_t>(bytes[0], kNameCapacity);
  return std::string_view(reinterpret_cast<const char*>(bytes.data() + 1), length);
}

// Compared in place: a scan of the player file asks this of every record.
bool names_match(std::string_view a, std::string_view b) {
  a = a.substr(0, Text::kMaxLength);  // as far as a text holds
  b = b.substr(0, Text::kMaxLength);
  if (a.size() != b.size()) return false;
  const auto upper = [](char c) {
    // Only ASCII a-z fold; every other byte, non-ASCII letters included, must match exactly, so
    // "bob" matches "BOB" but not "bob ".
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace mox
