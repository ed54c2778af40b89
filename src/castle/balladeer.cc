// The balladeer by the tavern hearth: one song a day, drawn from eight, each
// with its own lesson for the listener. He keeps the host game's bard flag,
// so a caller the village bard sang to today gets nothing from him, and the
// other way round.
#include <array>
#include <vector>

#include "base/numbers.h"
#include "castle/place.h"
#include "castle/tavern.h"

namespace mox {

namespace {

constexpr uint8_t kHeardBard = 5;
// Fixes the size of kSongBook and bounds the draw in ask_for_song. A book given fewer entries
// would be padded with empty songs that the draw could still pick.
constexpr uint16_t kSongs = 8;

using Lines = std::vector<const char*>;

// What a song does to the listener; it answers the line that tells it
// (empty for none).
using Change = Text (*)(PlayerRecord& p);

// A part of a song's lesson: its lines, said and followed by a pause, and a
// change made with them, before the pause (its line said last) or after it.
struct LessonPart {
  // Said in order, each line as written, before the part's pause.
  Lines lines;
  // Null for a part that only speaks; perform then skips both change steps.
  Change change = nullptr;
  // When true, the change runs after the pause and its returned text is dropped, so such a change
  // needs its own line at the end of lines.
  bool change_after_pause = false;
};

// A song: its verses, each sung and followed by a pause, then its lesson.
struct Song {
  // Each inner list is one verse with its own pause; an empty string in it becomes a blank line
  // instead of an indented one.
  std::vector<Lines> verses;
  // Parts run in order, each with its own pause.
  std::vector<LessonPart> lesson;
};

Text lose_a_forest_fight(PlayerRecord& p) {
  // A count of 1 or less is left as it is, so the song never takes the last fight.
  if (p.forest_fights > 1) --p.forest_fights;
  return {};
}

Text gain_five_forest_fights(PlayerRecord& p) {
  p.forest_fights = wrap16(p.forest_fights + 5);
  return {};
}

// The value matches kForestEventWaiting in the candles, whose orange candle sets the same field.
Text spring_the_forest_event(PlayerRecord& p) {
  // The host game springs its strange event on the caller's next walk in
  // the forest.
  p.forest_event = 5;
  return {};
}

Text gain_ten_defence(PlayerRecord& p) {
  p.defence = wrap16(p.defence + 10);
  return {};
}

Text gain_experience_by_level(PlayerRecord& p) {
  // Worked out in 32 bits, as the host works out its levels.
  const uint32_t level = p.level;
  // The cube is formed in unsigned 32-bit arithmetic before the cast. For example, level 12 gives
  // 12 * 12 * 12 * 100 = 172800.
  const auto gained = static_cast<int32_t>(level * level * level * 100u);
  // The sum is formed in 64 bits and clamped into the field, and the line returned reports the
  // amount computed, not the change in the field.
  p.experience = saturate32(int64_t{p.experience} + gained);
  return "Gain " + int_to_text(gained) + " experience.";
}

Text gain_five_maximum_hit_points(PlayerRecord& p) {
  p.max_hit_points = wrap16(p.max_hit_points + 5);
  return {};
}

// Only the purse is emptied; gold in the bank is untouched.
Text give_away_gold(PlayerRecord& p) {
  p.gold = 0;
  return {};
}

Text gain_three_charm(PlayerRecord& p) {
  p.charm = wrap16(p.charm + 3);
  return {};
}

// Songs 1 and 2 leave the caller lost in thought for an hour of the day.
const Lines kContemplation = {"You spend an hour contemplating his statement.",
                              "Lose 1 Forest Fight"};

// Parts written as {lines, change} leave change_after_pause false and act before their pause. Only
// the five-verse song and the orphan song's last part act after it. The orphan song has three
// parts: the gift, a thank-you with no change, then the charm.
const std::array<Song, kSongs> kSongBook = {{
    {.verses = {{
         "The river begged the stone to move,",
         "the stone begged it to stay;",
         "a thousand years they argued so,",
         "and both are there today.",
         "The oak that will not bend is broken; the reed that always bends is lost.",
     }},
     .lesson = {{kContemplation, lose_a_forest_fight}}},
    {.verses = {{
         "I met a man upon the road",
         "who swore he'd met me first;",
         "he wore my boots, he bore my load,",
         "he knew the words I'd cursed.",
         "Tomorrow you will be the stranger you meet today.",
     }},
     .lesson = {{kContemplation, lose_a_forest_fight}}},
    {.verses = {{
         "`8~ Haiku of the Blade ~",
         "",
         "Cold steel finds the bone;",
         "the crows have eaten their fill.",
         "Red snow.  No one weeps.",
     }},
     .lesson = {{{"This haiku of pain and suffering has fortified your desire to kill.",
                  "You gain five forest fights."},
                 gain_five_forest_fights}}},
    {.verses = {{
         "Deep in the forest a grey stone hums,",
         "the toadstools turn to watch the path,",
         "an old door opens in a hill",
         "where never a door has been,",
         "and something waits behind it, smiling, just for you.",
     }},
     .lesson = {{{"Something magic has happened elsewhere."}, spring_the_forest_event}}},
    {.verses = {{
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
     }},
     .lesson = {{{
                     "The poem calls back every claw and fang that waits among the trees,",
                     "and you find your senses sharper for it.  You will not be taken unaware.",
                     "Gain 10 defense",
                 },
                 gain_ten_defence}}},
    {.verses = {{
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
     }},
     .lesson = {{{
                     "As the last note fades, you begin to understand chaos.  Nothing stands",
                     "alone: every thing touches every other thing, the small moves the great,",
                     "and no deed, however slight, goes unanswered in this world.",
                     "There is a pattern in the madness after all.",
                 },
                 gain_experience_by_level}}},
    {.verses = {{
                    "`8~ I ~",
                    "The candle does not fear the dawn;",
                    "it burns, and then is gone,",
                    "and all the while it burned it lent",
                    "its light to someone's song.",
                },
                {
                    "`8~ II ~",
                    "The leaf lets go without a sound",
                    "and does not curse the tree;",
                    "it dances once upon the wind",
                    "and settles, light and free.",
                },
                {
                    "`8~ III ~",
                    "The old knight lays his sword aside,",
                    "his battles fought and done;",
                    "he does not count the wounds he bore,",
                    "but friends, and every one.",
                },
                {
                    "`8~ IV ~",
                    "The river runs into the sea",
                    "and is the sea at last;",
                    "it does not grieve the hills it left",
                    "nor mourn its narrow past.",
                },
                {
                    "`8~ V ~",
                    "So when the dark comes down for you,",
                    "as one day come it must,",
                    "go out to meet it like a friend",
                    "and hand it back your dust.",
                }},
     .lesson =
         {{.lines = {"The little poems settle over you like a warm cloak.  You see clearly now",
                     "that death is no enemy, only the end of a road every traveller walks.",
                     "Accepting it, you feel strangely stronger, as though a weight you never",
                     "knew you carried had been lifted from you.", "gain five maximum hit points"},
           .change = gain_five_maximum_hit_points,
           .change_after_pause = true}}},
    {.verses = {{
         "There was a little orphan girl who sold flowers in the snow;",
         "her mother lay beneath the stones, her father long ago.",
         "She gave her last crust to a dog as hungry as was she,",
         "and froze that night beside the well beneath the linden tree...",
         "and her little brother sells her flowers still, outside this very door.",
     }},
     .lesson =
         {{{
               "This heart-rending story just tears into your soul and your change purse.",
               "You give all the money you have onhand to a nearby orphan.",
           },
           give_away_gold},
          {{
              "The ragged little boy clutches the purse and thanks you through his tears,",
              "and the whole tavern rises to applaud your honor.",
          }},
          {.lines = {"Gain 3 charm."}, .change = gain_three_charm, .change_after_pause = true}}},
}};

// Writes lines bare, without the indent prefix perform gives verses.
void say(TextOps& io, const Lines& lines) {
  for (const char* line : lines)
    io.write_line(line);
}

void perform(Visit& visit, const Song& song) {
  TextOps& io = visit.io;
  for (const Lines& verse : song.verses) {
    for (const char* line : verse)
      io.write_line(*line == '\0' ? Text() : Text("`3  ") + line);
    io.more_pause();
  }
  for (const LessonPart& part : song.lesson) {
    say(io, part.lines);
    // An empty returned Text writes nothing; only the experience change returns a line here.
    if (part.change && !part.change_after_pause) {
      if (const Text told = part.change(visit.player); !told.empty()) io.write_line(told);
    }
    // Every part pauses, with or without a change.
    io.more_pause();
    // The part's last line, such as "Gain 3 charm.", is seen and paused on before the record
    // changes.
    if (part.change && part.change_after_pause) part.change(visit.player);
  }
}

void ask_for_song(Visit& visit) {
  TextOps& io = visit.io;
  io.clear_screen();
  // The yellow candle resets heard_bard to 0, which lets him sing again the same day.
  if (visit.player.heard_bard == kHeardBard) {
    io.write_line("The Balladeer is in no mood to sing right now.");
    io.more_pause();
    return;
  }
  // Marked before any verse is sung, so the day's song is spent as soon as he agrees.
  visit.player.heard_bard = kHeardBard;
  // The trailing empty string leaves a blank line before the first verse.
  say(io, {
              "You sit down on the bench beside the Balladeer.  He nods, and begins to play.",
              "As the music swells the rest of the world fades away, and you seem to hear",
              "a great orchestra playing, and a hundred voices chanting along.",
              "",
          });
  // The draw is used directly as the index into kSongBook.
  perform(visit, kSongBook[visit.random(kSongs)]);
}

}  // namespace

// R asks for a song and W leaves; neither handler returns a Next.
void visit_balladeer(Visit& visit) {
  run_place(visit, {"Balladeer", "Balladeer"}, {{'R', ask_for_song}, {'W', leave}});
}

}  // namespace mox
