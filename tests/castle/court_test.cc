/*
 * Drives the court through scripted keystrokes and scripted random draws, then checks the player
 * record, the visitor record, the news file and the text sent to the door. Each test sets fields
 * on the shared visit, types a key script, and calls visit_court or visit_inner_castle. Every test
 * asserts that all typed keys were consumed, so a prompt that reads too few or too many keys
 * fails. The King's proclamation is checked for charm, the proclaimed count, the news item and the
 * exact count of lines before its single pause, including kill counts stored at the 16-bit edge.
 * The royal sibling is checked per approach key and charm for the reaction, the gains, the
 * once-a-day flag and which section is drawn.
 */
#include "castle/court.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "castle/inner_castle.h"
#include "castle/sent_lines.h"
#include "data/news.h"
#include "data/visitor_file.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::lines;
using testing::read_file;
using testing::sections_shown;
using testing::visible;

using Sections = std::vector<std::string>;

// The constructor scripts a draw of bound 10 answering 0 and loads the visitor into the shared
// visit before any test body runs.
struct CourtTest : testing::VisitFixture {
  CourtTest() {
    random.then(10, 0);
    load_visitor(visit);
  }
  std::string news() const { return read_file(host_file("lognow.txt")); }
  // Lists the section names marked in the door's output in the order they were drawn, so a missing
  // or extra redraw changes the comparison.
  std::vector<std::string> shown_sections() const { return sections_shown(door.output()); }
};

TEST_F(CourtTest, AReceivedPetitionLeadsToTheCourt) {
  // A draw of bound 3 answering 1 is scripted for the inner castle's visit. P petitions and enters
  // the court, ? redraws the court menu, and B returns; the last key is taken by the inner castle
  // before it returns, which gives the four sections expected.
  random.then(3, 1);
  door.type("p?br");
  visit_inner_castle(visit);
  EXPECT_EQ(shown_sections(), (Sections{"INNERCASTLE", "COURT", "COURT", "INNERCASTLE"}));
  EXPECT_THAT(visible(door.output()),
              testing::HasSubstr("[[COURT]]\r\n\r\n  Court  (? for Menu)\r\n  (B,L,P,V)"));
  EXPECT_EQ(door.keys_left(), 0u);
}

TEST_F(CourtTest, TheKingsProclamation) {
  // In the proclaiming rows the gain is a tenth of the charm truncated toward zero: 125 gives 12,
  // 9 gives 0, and -15 gives -1 rather than -2. After a proclamation the proclaimed count equals
  // the kills.
  const struct {
    uint16_t dragon_kills;
    int16_t proclaimed, charm;
    const char* opening;
    int16_t charm_after, proclaimed_after;
    const char* gain;  // nullptr: no proclamation, no news
  } cases[] = {
      {2, 0, 125, "The King proudly proclaims you as a Hero of the Realm.", 137, 2,
       "You gain `%12 charm for this recognition."},
      {1, 0, 9, "The King proudly proclaims you as a Hero of the Realm.", 9, 1,
       "You gain `%0 charm for this recognition."},
      {1, 0, -15, "The King proudly proclaims you as a Hero of the Realm.", -16, 1,
       "You gain `%-1 charm for this recognition."},
      // Several kills since the last proclamation earn one.
      {7, 3, 50, "The King proudly proclaims you as a Hero of the Realm.", 55, 7,
       "You gain `%5 charm for this recognition."},
      {0, 0, 50, "The King looks at you sadly.", 50, 0, nullptr},
      {3, 3, 50, "The King looks at you with a gleam in his eye.", 50, 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dragon_kills) + " kills, " + std::to_string(c.proclaimed) +
                 " proclaimed, charm " + std::to_string(c.charm));
    door.clear_output();
    // The news file is emptied so the later whole-file comparison sees only this case's item.
    testing::write_file(host_file("lognow.txt"), "");
    visit.player.dragon_kills = c.dragon_kills;
    visit.player.charm = c.charm;
    visit.visitor.heroics_proclaimed = c.proclaimed;
    // P petitions the King, K answers the single pause and B leaves the court.
    door.type("pkb");
    visit_court(visit);
    EXPECT_EQ(visit.player.charm, c.charm_after);
    EXPECT_EQ(visit.visitor.heroics_proclaimed, c.proclaimed_after);
    EXPECT_EQ(door.keys_left(), 0u);
    const std::string out = door.output();
    EXPECT_THAT(out, testing::HasSubstr("[[COURT]]"));
    // The opening is always followed by a blank line, whichever speech it starts.
    EXPECT_THAT(out, testing::HasSubstr(lines({c.opening, " "})));
    const std::string shown = visible(out);
    const std::size_t opening = shown.find(c.opening);
    if (c.gain != nullptr) {
      // The opening, a blank, three lines of thanks, a blank, the gain.
      EXPECT_THAT(out, testing::HasSubstr(lines({" ", c.gain}) + testing::sent("<")));
      // A proclamation writes exactly one news item naming the player; the sad and gleaming
      // speeches write nothing.
      EXPECT_EQ(news(), news_item_lines("Alice`2 was proclaimed a hero of the Realm."));
    } else {
      EXPECT_EQ(news(), "");
    }
    // The opening and a blank, then three lines of thanks, a blank and the
    // gain, or six lines of the sad speech, or four of the gleaming one; one
    // pause ends each.
    const std::size_t pause = shown.find("<MORE>");
    // A proclamation gives 2 + 5 = 7 line ends between the opening and the pause. The sad speech,
    // chosen when nothing was ever proclaimed, gives 8, and the gleaming one gives 6.
    const std::size_t speech_lines = 2 + (c.gain ? 5 : (c.proclaimed == 0 ? 6 : 4));
    std::size_t line_ends = 0;
    // Counts line ends from the one that ends the opening up to the pause; find returns npos after
    // the last match, which also stops the loop.
    for (std::size_t at = shown.find("\r\n", opening); at < pause; at = shown.find("\r\n", at + 1))
      ++line_ends;
    EXPECT_EQ(line_ends, speech_lines);
    // A second pause would mean the speech was split, so none may follow.
    EXPECT_EQ(shown.find("<MORE>", pause + 1), std::string::npos);
  }
}

// The kills are stored in 16 bits and read signed, as the proclaimed count
// is: from 32,768 on they are below 0, so a proclamation stored at the top
// is never passed and the King proclaims a new count once, not at every
// petition.
TEST_F(CourtTest, TheKingComparesKillsAsStoredAtTheEdgeOfSixteenBits) {
  constexpr const char* kProclaims = "The King proudly proclaims you as a Hero of the Realm.";
  constexpr const char* kGleam = "The King looks at you with a gleam in his eye.";
  constexpr const char* kSadly = "The King looks at you sadly.";
  // charm_after is 110 only in the proclaiming row, which is 100 plus a tenth of 100; the other
  // rows gain nothing.
  const struct {
    uint16_t stored_kills;
    int16_t proclaimed;
    const char* first;  // the first petition's opening
    const char* later;  // the second's and the third's
    int16_t charm_after, proclaimed_after;
  } cases[] = {
      {32767, 32766, kProclaims, kGleam, 110, 32767},
      {32767, 32767, kGleam, kGleam, 100, 32767},
      {32768, 32767, kGleam, kGleam, 100, 32767},
      {32768, -32768, kGleam, kGleam, 100, -32768},
      {32768, 0, kSadly, kSadly, 100, 0},
      {65535, 32767, kGleam, kGleam, 100, 32767},
      {65535, 0, kSadly, kSadly, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored_kills) + " kills stored, " + std::to_string(c.proclaimed) +
                 " proclaimed");
    door.clear_output();
    testing::write_file(host_file("lognow.txt"), "");
    auto bytes = visit.player.encode();
    // Bytes 212 and 213 of the encoded record hold the kills, low byte first. Writing them raw and
    // decoding gives values such as 32768 and 65535 exactly as a stored record carries them.
    bytes[212] = static_cast<uint8_t>(c.stored_kills & 0xFF);
    bytes[213] = static_cast<uint8_t>(c.stored_kills >> 8);
    visit.player = PlayerRecord::decode(bytes);
    visit.player.charm = 100;
    visit.visitor.heroics_proclaimed = c.proclaimed;
    // There are three petitions, each answered with one K, then B. Only the first may proclaim,
    // because a proclamation sets the proclaimed count to the kills as read.
    door.type("pkpkpkb");
    visit_court(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.charm, c.charm_after);
    EXPECT_EQ(visit.visitor.heroics_proclaimed, c.proclaimed_after);
    EXPECT_EQ(news(), c.first == kProclaims
                          ? news_item_lines("Alice`2 was proclaimed a hero of the Realm.")
                          : "");
    const std::string shown = visible(door.output());
    std::size_t at = 0;
    // The three openings must appear in this order, each search starting past the previous match.
    for (const char* opening : {c.first, c.later, c.later}) {
      at = shown.find(opening, at);
      ASSERT_NE(at, std::string::npos) << opening << "\n" << shown;
      at += std::string_view(opening).size();
    }
    // The record goes back with the kills' bytes as they were.
    const auto saved = visit.player.encode();
    EXPECT_EQ(saved[212] | saved[213] << 8, c.stored_kills);
  }
}

// Describes one approach to the sibling. A sex of 5 is the caller the traces call female, key is
// the approach typed at the sibling's menu, and results holds the outcome lines in the order
// shown.
struct Meeting {
  uint8_t sex;
  char key;
  int16_t charm;
  bool success;
  std::vector<std::string> results;  // each followed by a pause
};

TEST_F(CourtTest, TheRoyalSiblingsAnswerEachApproachByCharm) {
  // Each approach needs charm above a threshold, pinned by the rows here. Key 1 passes at 2, key 2
  // at 16, key 3 at 41, key 4 at 71, key 5 at 91 and key 6 at 151; charm one below each fails.
  const std::vector<Meeting> meetings = {
      {0, '1', 1, false, {"You are heartbroken."}},
      {0, '1', 2, true, {"You gain 10 experience."}},
      {5, '1', 1, false, {"You are heartbroken."}},
      {5, '2', 15, false, {"You are heartbroken!"}},
      {5, '2', 16, true, {"You gain 50 experience."}},
      {0, '3', 40, false, {"You are heartbroken!"}},
      {0, '3', 41, true, {"You gain 1000 experience."}},
      {5, '4', 70, false, {"You are heartbroken."}},
      {0, '4', 71, true, {"You gain 2000 experience."}},
      {5, '5', 90, false, {"You are hurt and heartbroken."}},
      {0, '5', 91, true, {"You gain 10,000 experience."}},
      {0, '6', 150, false, {"The entire court looks at you."}},
      {5, '6', 150, false, {"The entire court turns to look at this bumpkin little girl."}},
      {0,
       '6',
       151,
       true,
       {"You are flushed and gain a charm.",
        "You gain 100,000 experience.  For she is masterful."}},
      {5,
       '6',
       151,
       true,
       {"You are flushed and gain a charm.", "You gain 100,000 experience.  For he is masterful."}},
  };
  // Experience for a successful approach, indexed by the key minus '1'.
  const int32_t gains[] = {10, 50, 1000, 2000, 10000, 100000};
  for (const Meeting& m : meetings) {
    SCOPED_TRACE(std::string(m.sex == 5 ? "female" : "male") + ", key " + m.key + ", charm " +
                 std::to_string(m.charm));
    door.clear_output();
    visit.player.sex = m.sex;
    visit.player.charm = m.charm;
    visit.player.experience = 1234;
    // Cleared so the once-a-day check lets this approach through; the approach sets it to 1.
    visit.visitor.sibling_thought = 0;
    random.then(10, 6);
    // One K answers the reaction's pause, plus one K for each result line's pause.
    std::string pauses(1 + m.results.size(), 'k');
    door.type(std::string("l") + m.key + pauses + "b");
    visit_court(visit);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.visitor.sibling_thought, 1);
    // A caller of sex 5 sees the SEEMALE section, and any other caller sees SEEFEMALE.
    const char* section = m.sex == 5 ? "SEEMALE" : "SEEFEMALE";
    EXPECT_EQ(shown_sections(), (Sections{"COURT", section, "COURT"}));
    const int32_t gain = m.success ? gains[m.key - '1'] : 0;
    EXPECT_EQ(visit.player.experience, 1234 + gain);
    // Only a successful sixth approach adds one charm.
    EXPECT_EQ(visit.player.charm, m.charm + (m.success && m.key == '6' ? 1 : 0));

    const std::string shown = visible(door.output());
    std::string results;
    for (const std::string& line : m.results)
      results += line + "\r\n<MORE>      \r\n";
    // The reaction, its pause, then the results, each with a pause.
    const std::size_t at = shown.find("<MORE>      \r\n" + results);
    ASSERT_NE(at, std::string::npos);
    const std::string echo = std::string("Alice : ") + m.key + "\r\n";
    // The reaction is the text between the echo of the typed key and the pause that precedes the
    // results; rfind takes the last echo before them.
    const std::size_t reaction = shown.rfind(echo, at) + echo.size();
    const std::string reaction_text = shown.substr(reaction, at - reaction);
    EXPECT_EQ(reaction_text.find("<MORE>"), std::string::npos);
    // A reaction opening with "He " comes from the prince, which is expected exactly for a sex-5
    // caller.
    const bool by_prince = reaction_text.starts_with("He ");
    EXPECT_EQ(by_prince, m.sex == 5) << reaction_text;
    EXPECT_EQ(news(), "");
  }
}

TEST_F(CourtTest, TheSiblingsExactReactions) {
  const struct {
    uint8_t sex;
    char key;
    int16_t charm;
    const char* reaction;
  } cases[] = {
      {5, '1', 5, "He smiles kindly at your attempt."},
      {5, '1', 1, "He guffaws rudely at your attempt to flirt with him."},
      {0, '1', 5, "She smiles kindly at your attempt."},
      {0, '1', 1, "She blushes and turns away at your countryish manners."},
      {5, '2', 15, "He turns away as if he hadn't noticed."},
      {0, '2', 16, "She smiles charmingly at you, and warms your heart."},
      {0, '2', 15, "She turns away as if she hadn't noticed."},
      {0, '3', 41, "She purrs...."},
      {5, '4', 70, "He pulls rudely away, spits, and walks in the opposite direction."},
      {0, '4', 70, "She pulls rudely away, spits, and walks in the opposite direction."},
      {5, '5', 90, "He slaps you.  `7\"`4You rude, insufferable woman`8!`7\"\r\nHe turns away."},
      {0, '5', 90, "She slaps you.  `7\"`%You rude, insufferable man`8!`7\"\r\nShe storms away."},
      {5, '6', 150, "He *SLAPS* you very hard."},
      {0, '6', 150, "She *SLAPS* you very hard."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sex == 5 ? "female" : "male") + ", key " + c.key);
    door.clear_output();
    visit.player.sex = c.sex;
    visit.player.charm = c.charm;
    visit.visitor.sibling_thought = 0;
    random.then(10, 9);
    // L, the approach key, one K for the reaction's pause and one for the result's, then B.
    door.type(std::string("l") + c.key + "kkb");
    visit_court(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    std::string expected;
    // Splits the reaction at each CR LF and rebuilds it line by line with lines(), so embedded
    // breaks are compared the same way single lines are.
    for (std::string_view rest = c.reaction; !rest.empty();) {
      const std::size_t end = rest.find("\r\n");
      expected += lines({rest.substr(0, end)});
      rest = end == std::string_view::npos ? "" : rest.substr(end + 2);
    }
    EXPECT_THAT(door.output(), testing::HasSubstr(expected + testing::sent("<")));
  }
}

TEST_F(CourtTest, TheSiblingThinksOfTheCallerOnceADay) {
  for (uint8_t sex : {uint8_t{5}, uint8_t{0}}) {
    SCOPED_TRACE(sex);
    door.clear_output();
    visit.player.sex = sex;
    visit.player.experience = 1234;
    visit.visitor.sibling_thought = 0;
    random.then(10, 5);  // disinterested
    door.type("lklkb");  // the second L draws nothing
    visit_court(visit);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(door.keys_left(), 0u);
    // The flag becomes 1 after the first L. The second L finds it set, draws nothing, and leaves
    // experience untouched.
    EXPECT_EQ(visit.visitor.sibling_thought, 1);
    EXPECT_EQ(visit.player.experience, 1234);
    // Three court draws appear and no sibling section, because neither answer opens the sibling's
    // menu.
    EXPECT_EQ(shown_sections(), (Sections{"COURT", "COURT", "COURT"}));
    const std::string shown = visible(door.output());
    const std::string who = sex == 5 ? "Prince" : "Princess";
    const std::string name = sex == 5 ? "Prince Fire" : "Princess Snow";
    EXPECT_THAT(shown, testing::HasSubstr(name + " seems disinterested in you.\r\n<MORE>"));
    EXPECT_THAT(shown, testing::HasSubstr("The " + who +
                                          " has thought about you once already today.\r\n<MORE>"));
  }
}

TEST_F(CourtTest, TheSiblingsMenuRedrawsUntilAnApproachIsChosen) {
  visit.player.charm = 5;
  random.then(10, 6);
  door.type(
      "l?xv"
      "k"
      "1kkb");  // x is refused, V shows the stats screen
  visit_court(visit);
  EXPECT_EQ(door.keys_left(), 0u);
  // The sibling menu is drawn three times before the court returns; it keeps reading keys until
  // approach 1 is typed.
  EXPECT_EQ(shown_sections(), (Sections{"COURT", "SEEFEMALE", "SEEFEMALE", "SEEFEMALE", "COURT"}));
  EXPECT_THAT(visible(door.output()),
              testing::HasSubstr("[[SEEFEMALE]]\r\n\r\n    (? for Menu)\r\n  (V)\r\n"));
  // The extra 10 experience comes from approach 1 succeeding, since charm 5 is above its
  // threshold.
  EXPECT_EQ(visit.player.experience, 1244);
  EXPECT_EQ(visit.visitor.sibling_thought, 1);
}

}  // namespace
}  // namespace mox
