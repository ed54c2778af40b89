/*
 * Builds the board a visit test runs in: host and module folders under a temporary folder, a
 * display file whose sections each print their own name in double brackets, ten sayings, empty
 * news, node and drop files, and two stored players, Alice and Bob. sections_shown reads the
 * bracketed names back from the output in order, and stored_player and stored_visitors read the
 * record files after a visit so a test can compare them.
 */
#include "support/visit_fixture.h"

#include <sys/stat.h>

#include "base/ending.h"
#include "harness/scratch_board.h"

namespace mox::testing {

namespace {

constexpr const char* kSections[] = {
    "INTROROOM1", "INTROROOM2", "INTROROOM3", "GATE",        "GUARD",     "BYE",
    "COURTYARD",  "MARKETR",    "TAVERN",     "INNERCASTLE", "BANK",      "WSHOP",
    "ASHOP",      "EMPORIUM",   "BARKEEP",    "SISMILIA",    "BALLADEER", "TREASURY",
    "COURT",      "SEEMALE",    "SEEFEMALE",  "SHADOWS"};
// The graveyard and the fire pit, south and in the middle of the courtyard.
constexpr const char* kCourtyardSections[] = {"GRAVEYARD", "TEMPLE", "CANDLES", "FIREPIT"};

}  // namespace

std::vector<std::string> sections_shown(const std::string& output) {
  std::vector<std::string> names;
  const std::string text = visible(output);
  // Each "[[" starts a name that runs to the next "]]"; the search goes on one past that start, so
  // "[[GATE]][[BYE]]" gives GATE then BYE.
  for (std::size_t at = text.find("[["); at != std::string::npos; at = text.find("[[", at + 1)) {
    const std::size_t end = text.find("]]", at);
    names.push_back(text.substr(at + 2, end - at - 2));
  }
  return names;
}

VisitFixture::VisitFixture() {
  clock.door = &door;
  const std::string host = root.path() + "/host";
  const std::string module = root.path() + "/module";
  ::mkdir(host.c_str(), 0755);
  ::mkdir(module.c_str(), 0755);
  visit.node_text = "1";
  visit.host_dir = host + "/";
  visit.module_dir = module;
  visit.player_file = visit.host_file("player.dat");

  std::string display = "\r\n";
  // Each section is its heading "@#NAME" and one line "[[NAME]]", and the file opens and closes
  // with a blank line.
  for (const char* name : kSections)
    display += std::string("@#") + name + "\r\n[[" + name + "]]\r\n";
  for (const char* name : kCourtyardSections)
    display += std::string("@#") + name + "\r\n[[" + name + "]]\r\n";
  display += "\r\n";
  write_file(module_file("MOX.PHE"), display);
  std::string sayings;
  for (int i = 1; i <= 10; ++i)
    sayings += "saying " + std::to_string(i) + "\r\n";
  write_file(module_file("mox.she"), sayings);

  write_file(host_file("lognow.txt"), "");
  write_file(host_file("node1.dat"), kNodeFile);
  write_file(host_file("info.1"),
             "1\r\n0\r\nx\r\ny\r\n30\r\nAlice\r\nAlice\r\nAl\r\n0\r\n2400\r\n0\r\nFOSSIL\r\n\r\n");
  write_players(visit.player_file, {make_player("Alice"), make_player("Bob")});

  // Alice, the first record written, is the visit's player.
  visit.player = read_players(visit.player_file)[0];
  visit.visitor.name = visit.player.name;
  visit.visitor.last_visit = "08/05/1995";
  random.by_default(80, 0);  // no sign interlude unless a test asks for one
}

PlayerRecord VisitFixture::stored_player(const std::string& name) const {
  for (const PlayerRecord& p : read_players(visit.player_file)) {
    if (p.name == name) return p;
  }
  // A missing name fails the test without stopping it, and an empty record comes back.
  ADD_FAILURE() << "no stored player " << name;
  return {};
}

std::vector<VisitorRecord> VisitFixture::stored_visitors() const {
  return read_visitors(module_file("mox.pd"));
}

}  // namespace mox::testing
