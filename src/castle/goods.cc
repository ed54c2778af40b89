#include "castle/goods.h"

#include <cassert>
#include <string>

#include "base/numbers.h"

namespace mox {

namespace {

struct Pricing {
  int32_t base;
  int16_t factor;
  uint8_t width;  // length of the row up to the price
};

// The widths shrink as the prices grow, so the prices end in one column.
constexpr std::array<Pricing, kGoodsCount> kPricing{{
    {200, 1, 43},
    {1101, 1, 42},
    {3000, 4, 42},
    {10700, 6, 41},
    {30000, 10, 41},
    {103000, 20, 40},
    {150000, 23, 40},
    {200000, 25, 40},
    {400000, 40, 40},
    {1070000, 60, 39},
    {4000000, 90, 39},
    {10400000, 108, 38},
    {40000000, 313, 38},
    {100400000, 119, 37},
    {400000000, 321, 37},
}};

// An item's name goes into the player record, which holds 20 characters.
constexpr bool names_fit(const Goods& goods) {
  for (const Item& item : goods) {
    if (item.name.size() > 20) return false;
  }
  return true;
}
static_assert(names_fit(kWeapons) && names_fit(kArmours));

}  // namespace

int32_t goods_price(int number, int16_t price_mood) {
  assert(is_goods_number(number) && "goods_price: no such item");
  const Pricing& row = kPricing[static_cast<std::size_t>(number - 1)];
  return row.base + row.factor * price_mood;
}

Text goods_list_row(int number, std::string_view name, int32_t price) {
  assert(is_goods_number(number) && "goods_list_row: no such item");
  std::string row = number < 10 ? " " : "";
  row += std::to_string(number) + ". ";
  row += name;
  const std::size_t width = kPricing[static_cast<std::size_t>(number - 1)].width;
  if (row.size() < width) row.append(width - row.size(), '.');
  return Text(row) + int_to_text(price);
}

}  // namespace mox
