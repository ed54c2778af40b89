// mox-sample-players: writes the sample board's player.dat, a handful of
// characters of the host game, and the module's mox.pd with a record of each,
// for the demo and for trying the module out.
//
//   mox-sample-players HOSTDIR/player.dat MODULEDIR/mox.pd
#include <cstdio>
#include <string>
#include <vector>

#include "data/player_record.h"
#include "data/record_bytes.h"
#include "data/visitor_record.h"
#include "harness/files.h"

namespace {

struct Sample {
  const char* name;
  int16_t hp, max_hp;
  uint16_t weapon;
  const char* weapon_name;
  uint16_t armour;
  const char* armour_name;
  int16_t forest_fights;
  int32_t gold, bank;
  int16_t strength, defence;
  int16_t charm;
  uint16_t level;
  int16_t gems;
  int32_t experience;
  uint8_t sex, dead, online, skill_class;
  // In mox.pd: the royal treasury, and the daily marks the roll-over clears.
  int32_t treasury;
  uint8_t guard_slain, sibling_thought;
};

// Every character was last in the castle on this long-gone day, so the next
// visit of any of them is the first of a new day: the daily roll-over runs
// and the temple's candle may be lit.
constexpr const char* kLastVisit = "12/24/1995";

// clang-format off
constexpr Sample kSamples[] = {
    // name, hp, max hp, weapon, armour, forest fights, gold, bank, strength, defence, charm,
    // level, gems, experience, sex, dead, online, class; treasury, guard slain, sibling thought
    {"Alice", 48, 60, 4, "Broadsword", 3, "Leather Armour", 12, 2350, 10000, 45, 30, 22,
     4, 7, 5400, 5, 0, 0, 2, 1000, 0, 1},
    {"Bors the Bold", 120, 150, 7, "Battle Axe", 6, "Chain Mail", 8, 18000, 250000, 110, 85, 9,
     8, 31, 92000, 0, 0, 0, 1, 40000, 1, 0},
    {"Cedric", 0, 35, 2, "Short Sword", 1, "Coat", 0, 12, 0, 18, 9, 4,
     2, 0, 600, 0, 5, 0, 3, 0, 0, 0},
    {"Dora Nightshade", 75, 80, 5, "Long Sword", 5, "Ring Mail", 15, 800, 45000, 60, 52, 31,
     6, 14, 30200, 5, 0, 1, 3, 250, 0, 0},
};
// clang-format on

}  // namespace

namespace {

std::string player_bytes(const Sample& s) {
  std::array<uint8_t, mox::PlayerRecord::kSize> bytes{};
  mox::record_bytes::put_string(bytes, 0, 30, s.name);
  mox::PlayerRecord p = mox::PlayerRecord::decode(bytes);
  p.hit_points = s.hp;
  p.max_hit_points = s.max_hp;
  p.weapon_number = s.weapon;
  p.weapon_name = s.weapon_name;
  p.armour_number = s.armour;
  p.armour_name = s.armour_name;
  p.forest_fights = s.forest_fights;
  p.player_fights = 3;
  p.gold = s.gold;
  p.bank = s.bank;
  p.strength = s.strength;
  p.defence = s.defence;
  p.charm = s.charm;
  p.level = s.level;
  p.gems = s.gems;
  p.experience = s.experience;
  p.sex = s.sex;
  p.dead = s.dead;
  p.online = s.online;
  p.skill_class = s.skill_class;
  p.skill_points = {3, 2, 1};
  p.skill_uses = {1, 1, 1};
  const auto encoded = p.encode();
  return std::string(encoded.begin(), encoded.end());
}

std::string visitor_bytes(const Sample& s) {
  mox::VisitorRecord v;
  v.name = s.name;
  v.last_visit = kLastVisit;
  v.treasury = s.treasury;
  v.guard_slain = s.guard_slain;
  v.sibling_thought = s.sibling_thought;
  const auto encoded = v.encode();
  return std::string(encoded.begin(), encoded.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s HOSTDIR/player.dat MODULEDIR/mox.pd\n", argv[0]);
    return 2;
  }
  std::string players;
  std::string visitors;
  for (const Sample& s : kSamples) {
    players += player_bytes(s);
    visitors += visitor_bytes(s);
  }
  for (const auto& [path, content] : {std::pair{argv[1], players}, std::pair{argv[2], visitors}}) {
    if (!mox::testing::write_file(path, content)) {
      std::perror(path);
      return 1;
    }
  }
  return 0;
}
