// The goods of the market's weapons shop and armour shop: fifteen items each.
// The two shops share one column of prices, so item n of either shop costs
// the same on a given visit: base(n) + factor(n) x price_mood.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace mox {

inline constexpr int kGoodsCount = 15;

struct Item {
  std::string_view name;
  uint16_t bonus;  // strength for a weapon, defence for armour
};

// Item n is at index n - 1.
using Goods = std::array<Item, kGoodsCount>;

inline constexpr Goods kWeapons{{
    {"Staff", 10},
    {"Dirk", 15},
    {"Scythe", 25},
    {"Rapier", 35},
    {"Battleaxe", 45},
    {"Flail", 65},
    {"Heavy Mace", 85},
    {"Halberd", 125},
    {"Darts of Impact", 185},
    {"Selune's Smile", 255},
    {"Sacrificial Dagger", 355},
    {"Demon's Bane", 505},
    {"Dragon's Claws", 805},
    {"Fire's Own", 1205},
    {"Twinkle", 1805},
}};

inline constexpr Goods kArmours{{
    {"Helm", 1},
    {"Leather Jack", 3},
    {"Leather", 8},
    {"Studded Leather", 15},
    {"Chain Armour", 25},
    {"Plate Mail", 35},
    {"Full Plate", 50},
    {"Elfin Chain", 75},
    {"Ring of Protection", 100},
    {"Faux Godly Aura", 150},
    {"Armour of Blood", 225},
    {"Dragon Scale", 300},
    {"Cloak of Elvenkind", 400},
    {"Cloak of Despair", 600},
    {"Displacer Pelt", 1000},
}};

constexpr bool is_goods_number(int64_t n) {
  return n >= 1 && n <= kGoodsCount;
}

// Today's price of item n (1 to 15) for a price mood of -99 to 100.
int32_t goods_price(int number, int16_t price_mood);

// One row of the shop's list: the number right-aligned in two columns, the
// name, dots up to the row's width, then the price, e.g. " 1. Staff....200".
Text goods_list_row(int number, std::string_view name, int32_t price);

}  // namespace mox
