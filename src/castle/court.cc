/*
 * Runs the royal court's menu: P for the King's proclamation, L for the royal sibling, B to leave.
 * The proclamation compares the visitor's heroics_proclaimed with the player's dragon_kills. New
 * kills earn charm and a news line, and the count then catches up; otherwise the King's words
 * depend on whether anything was proclaimed before. The sibling is picked by the player's sex and
 * can be met once while the visitor's sibling_thought flag is clear. Each of six approaches
 * succeeds only when charm is above its threshold, and success brings experience.
 */
#include "castle/court.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/numbers.h"
#include "castle/place.h"
#include "data/news.h"
#include "screens/menu.h"
#include "screens/section.h"
#include "text/spoken.h"

namespace mox {

namespace {

// Up to three lines; unused places are empty.
using Lines = std::array<Text, 3>;

// Skips empty entries, so a Lines holding one or two lines prints only those.
void say(TextOps& io, const Lines& lines) {
  for (const Text& line : lines) {
    if (!line.empty()) io.write_line(line);
  }
}

// The King's words, one quote over several lines.
void speech(TextOps& io, std::initializer_list<std::string_view> lines) {
  // spoken_lines turns the list into one quote spread over the lines, so the quote opens on the
  // first line and closes on the last.
  for (const Text& line : spoken_lines(lines))
    io.write_line(line);
}

void proclamation(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& player = visit.player;
  VisitorRecord& visitor = visit.visitor;
  // True only for dragon kills made since the last proclamation.
  if (visitor.heroics_proclaimed < player.dragon_kills) {
    io.write_line("The King proudly proclaims you as a Hero of the Realm.");
    io.write_line(" ");
    speech(io, {"The realm owes you a debt it can never repay.  Your deeds against",
                "the dragon shall be sung in every hall, and your valour shall be an",
                "example to every squire in the land."});
    // The proclamation covers every kill since the last one.
    visitor.heroics_proclaimed = player.dragon_kills;
    io.write_line(" ");
    // Integer division truncates: charm 47 gives a gain of 4, and charm 9 gives 0.
    const int16_t gain = static_cast<int16_t>(player.charm / 10);
    io.write_line("You gain `%" + int_to_text(gain) + " charm for this recognition.");
    player.charm = wrap16(player.charm + gain);
    post_news(visit.host_dir, visit.clock, player.name + "`2 was proclaimed a hero of the Realm.");
  } else if (visitor.heroics_proclaimed == 0) {
    io.write_line("The King looks at you sadly.");
    io.write_line(" ");
    speech(io, {"I am afraid your deeds are lacking, my friend.  While you stroll",
                "about my castle, a dragon plagues the realm.  It burns our farms,",
                "it eats our cattle, and now and then it eats a farmer too.",
                "Until you do something about that beast, I cannot in good",
                "conscience call you a hero.  Go now, and come back when you have",
                "something worth proclaiming."});
  } else {
    // Proclaimed before, but with no kills since.
    io.write_line("The King looks at you with a gleam in his eye.");
    io.write_line(" ");
    speech(io, {"You are well on your way to fame and fortune, my friend.  But of",
                "late you have done nothing to save the realm, and the people have",
                "short memories.  Do not take this as a chastisement; take it as a",
                "king's encouragement."});
  }
  io.more_pause();
}

// The sibling the caller may court: the Prince for a female character, the
// Princess for everyone else.
struct Sibling {
  const char* thought_already;
  const char* disinterested;
  const char* section;
  // Each approach pairs a charm threshold with its experience reward and the text for both
  // outcomes; results are printed after the outcome lines.
  struct Approach {
    int16_t charm_above;  // the approach works when charm is greater
    int32_t experience;
    Lines success;
    Lines success_results;
    Lines failure;
    Lines failure_results;
  };
  // Indexed by the menu key less '1', so key 1 is the gentlest approach and key 6 the boldest.
  Approach approaches[6];
};

// The section name "seemale" is what show_section displays as the menu of approaches.
const Sibling kPrince{
    "The Prince has thought about you once already today.",
    "Prince Fire seems disinterested in you.",
    "seemale",
    {{1,
      10,
      {"He smiles kindly at your attempt."},
      {"You gain 10 experience."},
      {"He guffaws rudely at your attempt to flirt with him."},
      {"You are heartbroken."}},
     {15,
      50,
      {"He stoops, picks up your handkerchief and hands it back to you, his",
       "fingers brushing lightly against yours as he bows and takes his leave."},
      {"You gain 50 experience."},
      {"He turns away as if he hadn't noticed."},
      {"You are heartbroken!"}},
     {40,
      1000,
      {"He squeezes your hands warmly and gazes into your eyes, until a page",
       "tugs at his sleeve and he is called away to his courtly duties."},
      {"You gain 1000 experience."},
      {"He pulls his hands out of yours as if they had burned him, and looks",
       "at you with undisguised repulsion."},
      {"You are heartbroken!"}},
     {70,
      2000,
      {"He leans down and gives you a short, sweet kiss, then smiles and",
       "returns to his castle duties."},
      {"You gain 2000 experience."},
      {"He pulls rudely away, spits, and walks in the opposite direction."},
      {"You are heartbroken."}},
     {90,
      10000,
      {"He takes you in his arms and kisses you long and deeply; the hall and",
       "everyone in it fade away.  The kiss is cut short only when the herald",
       "calls his name, and the Prince must go to court."},
      {"You gain 10,000 experience."},
      {"He slaps you.  " + spoken("You rude, insufferable woman`8!"), "He turns away."},
      {"You are hurt and heartbroken."}},
     {150,
      100000,
      {"He takes your hand and leads you, laughing, into a quiet side passage",
       "behind the tapestries.  There, in the shadows, he makes love to you",
       "until the torches gutter out."},
      {"You are flushed and gain a charm.", "You gain 100,000 experience.  For he is masterful."},
      {"He *SLAPS* you very hard."},
      {"The entire court turns to look at this bumpkin little girl."}}},
};

// Its lines and thresholds are the same as the Prince's, with the section "seefemale" and its own
// wording.
const Sibling kPrincess{
    "The Princess has thought about you once already today.",
    "Princess Snow seems disinterested in you.",
    "seefemale",
    {{1,
      10,
      {"She smiles kindly at your attempt."},
      {"You gain 10 experience."},
      {"She blushes and turns away at your countryish manners."},
      {"You are heartbroken."}},
     {15,
      50,
      {"She smiles charmingly at you, and warms your heart."},
      {"You gain 50 experience."},
      {"She turns away as if she hadn't noticed."},
      {"You are heartbroken!"}},
     {40,
      1000,
      {"She purrs...."},
      {"You gain 1000 experience."},
      {"She roughly pushes your hands away from her and steps back, plainly",
       "repulsed by your touch."},
      {"You are heartbroken!"}},
     {70,
      2000,
      {"She rises on her toes and gives you a short, sweet kiss, then returns",
       "to her place beside her parents."},
      {"You gain 2000 experience."},
      {"She pulls rudely away, spits, and walks in the opposite direction."},
      {"You are heartbroken."}},
     {90,
      10000,
      {"She melts into your arms and kisses you long and deeply; the hall and",
       "everyone in it fade away.  The kiss is cut short only when the herald",
       "calls her name, and the Princess must go to court."},
      {"You gain 10,000 experience."},
      {"She slaps you.  " + spoken("You rude, insufferable man`8!", {.words = '%'}),
       "She storms away."},
      {"You are hurt and heartbroken."}},
     {150,
      100000,
      {"She takes your hand and leads you, giggling, into a quiet side passage",
       "behind the tapestries.  There, in the shadows, she makes love to you",
       "until the torches gutter out."},
      {"You are flushed and gain a charm.", "You gain 100,000 experience.  For she is masterful."},
      {"She *SLAPS* you very hard."},
      {"The entire court looks at you."}}},
};

void meet_sibling(Visit& visit, const Sibling& sibling) {
  TextOps& io = visit.io;
  // When the draw is below 6 the sibling ignores the caller and no menu is shown. royal_sibling
  // still marks the day's chance as used.
  if (visit.random(10) < 6) {
    io.write_line(sibling.disinterested);
    io.more_pause();
    return;
  }
  // '?' is accepted by the prompt but is not an approach, so it only redraws the section.
  const KeySet keys("123456?");
  uint8_t key = 0;
  // key starts at 0, so the section is always shown at least once. Any key outside 1 to 6 shows it
  // again.
  while (key < '1' || key > '6') {
    show_section(visit, sibling.section);
    key = menu_prompt(visit, PromptStart::kEmptyLine, "", keys);
  }
  // key - '1' maps '1'..'6' to 0..5, inside the six approaches.
  const Sibling::Approach& approach = sibling.approaches[key - '1'];
  PlayerRecord& player = visit.player;
  // Strictly greater: with approach 3's threshold of 40, charm 40 fails and charm 41 succeeds.
  const bool success = player.charm > approach.charm_above;
  say(io, success ? approach.success : approach.failure);
  io.more_pause();
  // Each non-empty result line gets a pause of its own.
  for (const Text& line : success ? approach.success_results : approach.failure_results) {
    if (line.empty()) continue;
    io.write_line(line);
    io.more_pause();
  }
  // A failure changes nothing in the record; only its text is shown.
  if (!success) return;
  // The sum is formed in 64 bits so it cannot overflow before saturate32. Approach 6 adds 100000.
  player.experience = saturate32(int64_t{player.experience} + approach.experience);
  // Only the sixth approach adds charm, as its success text says.
  if (key == '6') player.charm = wrap16(player.charm + 1);
}

void royal_sibling(Visit& visit) {
  // Any sex other than kFemale meets the Princess.
  const Sibling& sibling = visit.player.sex == PlayerRecord::kFemale ? kPrince : kPrincess;
  if (visit.visitor.sibling_thought) {
    visit.io.write_line(sibling.thought_already);
    visit.io.more_pause();
    return;
  }
  meet_sibling(visit, sibling);
  // Set after every meeting, including one where the sibling was disinterested.
  visit.visitor.sibling_thought = 1;
}

}  // namespace

void visit_court(Visit& visit) {
  // Each key's function runs in the court. visit_court returns to its own caller once run_place
  // returns.
  run_place(visit, {"court", "Court"}, {{'P', proclamation}, {'L', royal_sibling}, {'B', leave}});
}

}  // namespace mox
