// The balladeer by the tavern hearth: one song a day, drawn from eight, each
// with its own lesson for the listener. He keeps the host game's bard flag,
// so a caller the village bard sang to today gets nothing from him, and the
// other way round.
#include <initializer_list>

#include "base/numbers.h"
#include "castle/location.h"
#include "castle/tavern.h"

namespace mox {

namespace {

constexpr uint8_t kHeardBard = 5;
constexpr uint16_t kSongs = 8;

// Writes the sung lines, then waits for the caller.
void sing(TextOps& io, std::initializer_list<const char*> lines) {
  for (const char* line : lines)
    io.write_line(*line == '\0' ? Text() : Text("`3  ") + line);
  io.more_pause();
}

void say(TextOps& io, std::initializer_list<const char*> lines) {
  for (const char* line : lines)
    io.write_line(line);
}

// Songs 1 and 2 leave the caller lost in thought for an hour of the day.
void contemplate(Visit& visit) {
  visit.io.write_line("You spend an hour contemplating his statement.");
  visit.io.write_line("Lose 1 Forest Fight");
  if (visit.player.forest_fights > 1) --visit.player.forest_fights;
  visit.io.more_pause();
}

void song_of_the_stone(Visit& visit) {
  sing(visit.io, {
                     "The river begged the stone to move,",
                     "the stone begged it to stay;",
                     "a thousand years they argued so,",
                     "and both are there today.",
                     "The oak that will not bend is broken; the reed that always bends is lost.",
                 });
  contemplate(visit);
}

void song_of_the_stranger(Visit& visit) {
  sing(visit.io, {
                     "I met a man upon the road",
                     "who swore he'd met me first;",
                     "he wore my boots, he bore my load,",
                     "he knew the words I'd cursed.",
                     "Tomorrow you will be the stranger you meet today.",
                 });
  contemplate(visit);
}

void haiku_of_the_blade(Visit& visit) {
  sing(visit.io, {
                     "`8~ Haiku of the Blade ~",
                     "",
                     "Cold steel finds the bone;",
                     "the crows have eaten their fill.",
                     "Red snow.  No one weeps.",
                 });
  visit.io.write_line("This haiku of pain and suffering has fortified your desire to kill.");
  visit.io.write_line("You gain five forest fights.");
  visit.player.forest_fights = wrap16(visit.player.forest_fights + 5);
  visit.io.more_pause();
}

void song_of_the_hidden_door(Visit& visit) {
  sing(visit.io, {
                     "Deep in the forest a grey stone hums,",
                     "the toadstools turn to watch the path,",
                     "an old door opens in a hill",
                     "where never a door has been,",
                     "and something waits behind it, smiling, just for you.",
                 });
  visit.io.write_line("Something magic has happened elsewhere.");
  // The host game springs its strange event on the caller's next walk in
  // the forest.
  visit.player.forest_event = 5;
  visit.io.more_pause();
}

void song_of_the_hungry_wood(Visit& visit) {
  sing(visit.io, {
                     "The owl is patient on the bough,",
                     "the fox is patient in the fern,",
                     "the wolf has all the night to wait",
                     "for every fool who will not learn.",
                     "The spider spins, the adder coils,",
                     "the bramble keeps the rabbit's fur,",
                     "and every bush has eyes that watch",
                     "for any twig you cause to stir.",
                     "So walk, my friend, as hunters walk,",
                     "with ears awake and footfall light;",
                     "the forest feeds on careless things,",
                     "and it is hungry every night.",
                 });
  say(visit.io, {
                    "The poem calls back every claw and fang that waits among the trees,",
                    "and you find your senses sharper for it.  You will not be taken unaware.",
                    "Gain 10 defense",
                });
  visit.player.defence = wrap16(visit.player.defence + 10);
  visit.io.more_pause();
}

void song_of_the_butterfly(Visit& visit) {
  sing(visit.io, {
                     "A butterfly in lands afar",
                     "once beat its wings in spring;",
                     "the breeze it stirred rolled down the hills",
                     "and set the bells to ring",
                     "for a wedding in the valley town,",
                     "which woke a sleeping hound,",
                     "who chased a cat across a roof",
                     "and brought a chimney down;",
                     "the chimney crushed a baron's cart,",
                     "the baron lost his throne...",
                     "and all because a butterfly had wings to call its own.",
                 });
  say(visit.io, {
                    "As the last note fades, you begin to understand chaos.  Nothing stands",
                    "alone: every thing touches every other thing, the small moves the great,",
                    "and no deed, however slight, goes unanswered in this world.",
                    "There is a pattern in the madness after all.",
                });
  PlayerRecord& p = visit.player;
  // Worked out in 32 bits, as the host works out its levels.
  const uint32_t level = p.level;
  const auto gained = static_cast<int32_t>(level * level * level * 100u);
  visit.io.write_line("Gain " + int_to_text(gained) + " experience.");
  p.experience = saturate32(int64_t{p.experience} + gained);
  visit.io.more_pause();
}

void songs_of_the_last_road(Visit& visit) {
  TextOps& io = visit.io;
  sing(io, {
               "`8~ I ~",
               "The candle does not fear the dawn;",
               "it burns, and then is gone,",
               "and all the while it burned it lent",
               "its light to someone's song.",
           });
  sing(io, {
               "`8~ II ~",
               "The leaf lets go without a sound",
               "and does not curse the tree;",
               "it dances once upon the wind",
               "and settles, light and free.",
           });
  sing(io, {
               "`8~ III ~",
               "The old knight lays his sword aside,",
               "his battles fought and done;",
               "he does not count the wounds he bore,",
               "but friends, and every one.",
           });
  sing(io, {
               "`8~ IV ~",
               "The river runs into the sea",
               "and is the sea at last;",
               "it does not grieve the hills it left",
               "nor mourn its narrow past.",
           });
  sing(io, {
               "`8~ V ~",
               "So when the dark comes down for you,",
               "as one day come it must,",
               "go out to meet it like a friend",
               "and hand it back your dust.",
           });
  say(io, {
              "The little poems settle over you like a warm cloak.  You see clearly now",
              "that death is no enemy, only the end of a road every traveller walks.",
              "Accepting it, you feel strangely stronger, as though a weight you never",
              "knew you carried had been lifted from you.",
              "gain five maximum hit points",
          });
  io.more_pause();
  visit.player.max_hit_points = wrap16(visit.player.max_hit_points + 5);
}

void song_of_the_flower_girl(Visit& visit) {
  TextOps& io = visit.io;
  sing(io, {
               "There was a little orphan girl who sold flowers in the snow;",
               "her mother lay beneath the stones, her father long ago.",
               "She gave her last crust to a dog as hungry as was she,",
               "and froze that night beside the well beneath the linden tree...",
               "and her little brother sells her flowers still, outside this very door.",
           });
  say(io, {
              "This heart-rending story just tears into your soul and your change purse.",
              "You give all the money you have onhand to a nearby orphan.",
          });
  visit.player.gold = 0;
  io.more_pause();
  say(io, {
              "The ragged little boy clutches the purse and thanks you through his tears,",
              "and the whole tavern rises to applaud your honor.",
          });
  io.more_pause();
  io.write_line("Gain 3 charm.");
  io.more_pause();
  visit.player.charm = wrap16(visit.player.charm + 3);
}

void ask_for_song(Visit& visit) {
  TextOps& io = visit.io;
  io.clear_screen();
  if (visit.player.heard_bard == kHeardBard) {
    io.write_line("The Balladeer is in no mood to sing right now.");
    io.more_pause();
    return;
  }
  visit.player.heard_bard = kHeardBard;
  say(io, {
              "You sit down on the bench beside the Balladeer.  He nods, and begins to play.",
              "As the music swells the rest of the world fades away, and you seem to hear",
              "a great orchestra playing, and a hundred voices chanting along.",
              "",
          });
  switch (visit.random(kSongs) + 1) {
    case 1:
      song_of_the_stone(visit);
      break;
    case 2:
      song_of_the_stranger(visit);
      break;
    case 3:
      haiku_of_the_blade(visit);
      break;
    case 4:
      song_of_the_hidden_door(visit);
      break;
    case 5:
      song_of_the_hungry_wood(visit);
      break;
    case 6:
      song_of_the_butterfly(visit);
      break;
    case 7:
      songs_of_the_last_road(visit);
      break;
    default:
      song_of_the_flower_girl(visit);
      break;
  }
}

}  // namespace

void visit_balladeer(Visit& visit) {
  run_place(visit, {"Balladeer", "Balladeer", "RW?", 'W'}, {{'R', ask_for_song}});
}

}  // namespace mox
