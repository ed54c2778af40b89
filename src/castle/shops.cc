#include "castle/shops.h"

#include "base/numbers.h"
#include "castle/goods.h"
#include "castle/place.h"
#include "castle/purse.h"
#include "screens/menu.h"

namespace mox {

namespace {

// What tells the two shops apart: their words, their goods, and the fields
// of the player record their goods go into.
struct Shop {
  Place place;
  const char* heading;
  const char* number_prompt;
  const char* already_carrying;
  const char* nothing_to_sell;
  const char* name_after_sale;
  const Goods& goods;
  uint16_t PlayerRecord::*number;
  Text PlayerRecord::*name;
  int16_t PlayerRecord::*raised;
};

const Shop kWeaponsShop{
    {"Wshop", "Weapons"},
    " Weapon                            Price",
    "Number of Weapon : ",
    "You already have a weapon!",
    "Get a weapon, and I might buy it.",
    "Fists",
    kWeapons,
    &PlayerRecord::weapon_number,
    &PlayerRecord::weapon_name,
    &PlayerRecord::strength,
};

const Shop kArmourShop{
    {"Ashop", "Armor"},
    " Armour                            Price",
    "Number of Armour : ",
    "You already have armour!",
    "Get some armour, ya bum!",
    "Urchin's Clothes",
    kArmours,
    &PlayerRecord::armour_number,
    &PlayerRecord::armour_name,
    &PlayerRecord::defence,
};

void buy(Visit& visit, const Shop& shop) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  io.clear_screen();
  io.write_line(shop.heading);
  for (int n = 1; n <= kGoodsCount; ++n) {
    io.write_line(goods_list_row(n, shop.goods[n - 1].name, goods_price(n, visit.price_mood)));
  }
  io.write_line();
  io.write_line("(Gold: " + int_to_text(p.gold) + ")  (0 to Exit)");
  io.write_text(shop.number_prompt);
  const int32_t number = text_to_int(io.read_line());
  if (number <= 0) return;
  if (p.*shop.number != 0) {
    io.write_line(shop.already_carrying);
    io.more_pause();
    return;
  }
  // A number past the end of the list buys nothing, like 0.
  if (!is_goods_number(number)) return;

  const Item& item = shop.goods[number - 1];
  const int32_t price = goods_price(number, visit.price_mood);
  if (p.gold < price) {
    not_enough_money(visit);
    return;
  }
  io.clear_screen();
  io.write_line("I'll sell you my favourite " + Text(item.name) + " for only " +
                int_to_text(price) + " gold.");
  io.write_line();
  if (!io.ask_yes_no("Yes or No")) {
    io.write_line("Be that way!");
    io.more_pause();
    return;
  }
  p.*shop.number = static_cast<uint16_t>(number);
  p.*shop.raised = wrap16(p.*shop.raised + item.bonus);
  p.*shop.name = Text(item.name);
  p.gold -= price;
}

void sell(Visit& visit, const Shop& shop) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  io.clear_screen();
  const uint16_t number = p.*shop.number;
  if (number == 0) {
    io.write_line(shop.nothing_to_sell);
    io.more_pause();
    return;
  }
  // Only a damaged record carries a number past the list; such an item has
  // no price here.
  if (!is_goods_number(number)) {
    io.write_line("I've never seen the like of your " + p.*shop.name + ".  I'll not buy it.");
    io.more_pause();
    return;
  }
  const int32_t half_price = goods_price(number, visit.price_mood) / 2;
  if (!purse_can_take(p.gold, half_price)) {
    io.write_line("Your purse could not hold another " + int_to_text(half_price) + " gold.");
    io.more_pause();
    return;
  }
  io.write_line("I'll buy your " + p.*shop.name + " for " + int_to_text(half_price) + " gold.");
  if (io.ask_yes_no("Yes or No")) {
    io.write_line("Here you are. Enjoy. ;) ");
    // The shop takes back its own list's bonus whatever the item really
    // gave, and sets no floor: the field wraps as the host keeps it.
    p.*shop.raised = wrap16(p.*shop.raised - shop.goods[number - 1].bonus);
    p.*shop.number = 0;
    p.*shop.name = shop.name_after_sale;
    p.gold += half_price;
  } else {
    io.write_line("Maybe later...");
  }
  io.more_pause();
}

void visit_shop(Visit& visit, const Shop& shop) {
  run_place(visit, shop.place,
            {
                {'B', [&shop](Visit& v) { buy(v, shop); }},
                {'S', [&shop](Visit& v) { sell(v, shop); }},
                {'R', leave},
            });
}

}  // namespace

void visit_weapons_shop(Visit& visit) {
  visit_shop(visit, kWeaponsShop);
}

void visit_armour_shop(Visit& visit) {
  visit_shop(visit, kArmourShop);
}

}  // namespace mox
