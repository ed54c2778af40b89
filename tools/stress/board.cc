/*
 * Sets up a stress board from a source folder, seeds player.dat with one fixed character per name
 * and keeps those originals, then checks after a run that the board's files are still whole. Board
 * maps each node to a copy of the board folder under one of the mounts, taken in turn, or to the
 * board's own folder when no mounts are given. The free functions read the host and module folders
 * through Board. check_whole_files compares records, drop files and news against what the board
 * started with, and end_of_run_problems adds files left behind and failures found in the log.
 */
#include "stress/board.h"

#include <filesystem>
#include <set>
#include <sstream>

#include "data/visitor_record.h"
#include "harness/record_files.h"

namespace mox::stress {

namespace fs = std::filesystem;

namespace {

// The bytes of a player record that belong to a field; the others are the
// host's and never change.
bool in_a_field(std::size_t at) {
  // Half-open ranges [from, to) of byte offsets; a byte in none of them belongs to no field.
  static const std::vector<std::pair<std::size_t, std::size_t>> fields{
      {0, 72},    {72, 74},   {78, 80},   {80, 82},   {82, 103},  {105, 107}, {107, 109},
      {109, 113}, {113, 117}, {117, 119}, {119, 121}, {121, 123}, {125, 127}, {127, 129},
      {131, 152}, {152, 154}, {154, 155}, {156, 158}, {158, 162}, {162, 163}, {163, 164},
      {170, 171}, {179, 180}, {210, 212}, {212, 214}, {214, 217}, {217, 220}, {229, 231}};
  for (const auto& [from, to] : fields)
    if (at >= from && at < to) return true;
  return false;
}

// A character of the stress: level 5, rich, armed and armoured, alive and
// out of the game, the bytes outside its fields patterned (make_player).
PlayerRecord character(const std::string& name) {
  PlayerRecord p = testing::make_player(name);
  p.hit_points = 50;
  p.max_hit_points = 50;
  p.weapon_number = 3;
  p.weapon_name = "Short Sword";
  p.forest_fights = 10;
  p.player_fights = 3;
  p.gold = 5'000'000;
  p.bank = 1000;
  p.defence = 10;
  p.strength = 20;
  p.charm = 5;
  p.seen_barmaid = 0;
  p.level = 5;
  p.armour_name = "Leather";
  p.armour_number = 2;
  p.dead = 0;
  p.gems = 3;
  p.experience = 4000;
  p.sex = 0;
  p.heard_bard = 0;
  p.online = 0;
  p.skill_class = 1;
  p.children = 0;
  p.dragon_kills = 0;
  p.skill_points = {0, 0, 0};
  p.skill_uses = {0, 0, 0};
  p.forest_event = 0;
  // Passing the record through encode and decode makes its raw bytes those of its encoded form,
  // which check_whole_files compares byte for byte.
  return PlayerRecord::decode(p.encode());
}

// Every node's caller comes over the internal UART driver at 19,200 bit/s.
testing::NodeCaller node_caller(const std::string& name) {
  return {name, 19200, "INTERNAL"};
}

std::vector<testing::NodeCaller> node_callers(const std::vector<std::string>& node_player) {
  std::vector<testing::NodeCaller> callers;
  for (const std::string& name : node_player)
    callers.push_back(node_caller(name));
  return callers;
}

const std::string kNewsRule = "`.                                `2-`0=`2-`0=`2-`0=`2-";

}  // namespace

// Splits on CRLF only. A final CRLF adds no empty line, and a last line without one still counts,
// so "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

Board::Board(const std::string& source_dir, const std::vector<std::string>& players,
             const std::vector<std::string>& node_player, const std::vector<std::string>& mounts)
    : board_(source_dir, node_callers(node_player), "mox-stress",
             mounts.empty() ? std::string() : mounts[0]),
      local_("mox-stress-log") {
  const std::string& root = board_.root.path();
  // Keeps the last part of the root together with its slash, so a root ending in /board1 gives
  // M/board1 for each mount M.
  const std::string folder = root.substr(root.rfind('/'));
  for (const std::string& mount : mounts)
    node_roots_.push_back(mount + folder);
  // Without mounts, every node works in the board's own folder.
  if (node_roots_.empty()) node_roots_.push_back(root);
  for (const std::string& name : players)
    originals_.push_back(character(name));
  write_players(originals_);
  // Drop files are keyed by node number, counting from 1 in the order of node_player.
  for (std::size_t i = 0; i < node_player.size(); ++i)
    drop_files_[static_cast<int>(i) + 1] = testing::drop_file_text(node_caller(node_player[i]));
}

// Nodes go round the node roots in turn: with two roots, nodes 1 and 3 use the first and node 2
// the second.
std::string Board::host_for(int node) const {
  return testing::host_dir_of(node_roots_[static_cast<std::size_t>(node - 1) % node_roots_.size()]);
}

std::string Board::module_for(int node) const {
  return testing::module_dir_of(
      node_roots_[static_cast<std::size_t>(node - 1) % node_roots_.size()]);
}

// An unknown name gives a default record, whose empty name check_whole_files takes as a sign of a
// stray record.
PlayerRecord Board::original(const std::string& name) const {
  for (const PlayerRecord& p : originals_)
    if (p.name == name) return p;
  return PlayerRecord{};
}

std::vector<PlayerRecord> Board::players() const {
  return testing::read_players(host() + "player.dat");
}

void Board::write_players(const std::vector<PlayerRecord>& players) const {
  testing::write_players(host() + "player.dat", players);
}

std::map<std::string, VisitorRecord> Board::visitors() const {
  std::map<std::string, VisitorRecord> out;
  for (const VisitorRecord& v : testing::read_visitors(module() + "/mox.pd"))
    out.emplace(v.name.str(), v);
  return out;
}

// Throws std::out_of_range for a node that was given no player.
std::string Board::drop_file(int node) const {
  return drop_files_.at(node);
}

// Maps the full path of each entry in the host and module folders to its contents.
std::map<std::string, std::string> Board::files() const {
  std::map<std::string, std::string> out;
  for (const std::string& dir : {host(), module() + "/"}) {
    for (const auto& entry : fs::directory_iterator(dir))
      out[entry.path().string()] = testing::read_file(entry.path().string());
  }
  return out;
}

std::vector<std::string> check_whole_files(const Board& board, int nodes) {
  std::vector<std::string> problems;
  const std::string players = testing::read_file(board.host() + "player.dat");
  // A size that is not a whole number of records is reported.
  if (players.size() % PlayerRecord::kSize != 0) {
    problems.push_back("player.dat is " + std::to_string(players.size()) + " bytes");
  }
  std::set<std::string> names;
  for (const PlayerRecord& p : board.players()) {
    const PlayerRecord first = board.original(p.name.str());
    if (first.name.empty()) {
      problems.push_back("player.dat holds a record named '" + p.name.str() + "'");
      continue;
    }
    names.insert(p.name.str());
    // The first 72 bytes must match even though they form a field, and every other byte must match
    // only where no field holds it. Only the first differing byte is reported for each record.
    for (std::size_t i = 0; i < PlayerRecord::kSize; ++i) {
      if ((i < 72 || !in_a_field(i)) && p.raw[i] != first.raw[i]) {
        problems.push_back(p.name.str() + "'s byte " + std::to_string(i) + " changed");
        break;
      }
    }
  }
  const std::string visitors = testing::read_file(board.module() + "/mox.pd");
  if (visitors.size() % VisitorRecord::kSize != 0) {
    problems.push_back("mox.pd is " + std::to_string(visitors.size()) + " bytes");
  }
  std::set<std::string> visited;
  for (std::size_t at = 0; at + VisitorRecord::kSize <= visitors.size();
       at += VisitorRecord::kSize) {
    const VisitorRecord v = VisitorRecord::decode(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(visitors.data()) + at, VisitorRecord::kSize));
    // names holds only records that matched an original, so a visitor whose player record is stray
    // is reported too.
    if (!names.contains(v.name.str())) {
      problems.push_back("mox.pd holds a record named '" + v.name.str() + "'");
    }
    if (!visited.insert(v.name.str()).second) {
      problems.push_back("mox.pd holds two records of " + v.name.str());
    }
  }
  // Each info.N must have as many lines as node N's drop file and match it line for line. The
  // exception is the fifth line, which may differ but must be a non-empty run of digits no greater
  // than 30.
  for (int node = 1; node <= nodes; ++node) {
    const std::vector<std::string> now =
        lines_of(testing::read_file(board.host() + "info." + std::to_string(node)));
    const std::vector<std::string> first = lines_of(board.drop_file(node));
    bool whole = now.size() == first.size();
    for (std::size_t i = 0; whole && i < now.size(); ++i) {
      whole = i == 4 ? !now[i].empty() &&
                           now[i].find_first_not_of("0123456789") == std::string::npos &&
                           std::stoi(now[i]) <= 30
                     : now[i] == first[i];
    }
    if (!whole) problems.push_back("info." + std::to_string(node) + " is not whole");
  }
  std::string news_problem;
  news_items(board, &news_problem);
  if (!news_problem.empty()) problems.push_back(news_problem);
  return problems;
}

std::vector<std::string> news_items(const Board& board, std::string* problem) {
  const std::string news = testing::read_file(board.host() + "lognow.txt");
  // A later malformed item replaces this message, so only one problem comes back.
  if (!news.empty() && !news.ends_with("\r\n")) *problem = "the news ends inside a line";
  const std::vector<std::string> lines = lines_of(news);
  std::vector<std::string> items;
  // Items come as pairs of lines: a line starting with a backtick, a dot and two spaces, then
  // kNewsRule. The first pair that breaks this stops the scan, and the items found before it are
  // still returned.
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    if (!lines[i].starts_with("`.  ") || i + 1 >= lines.size() || lines[i + 1] != kNewsRule) {
      *problem = "news item " + std::to_string(i / 2 + 1) + " is not whole: '" + lines[i] + "'";
      break;
    }
    items.push_back(lines[i].substr(4));
  }
  return items;
}

std::vector<std::string> end_of_run_problems(const Board& board, int nodes,
                                             std::vector<std::string>& left) {
  std::vector<std::string> problems = check_whole_files(board, nodes);
  // left is filled whatever the checks found, and each name in it also becomes a problem; at most
  // five logged failures follow.
  left = leftovers(board);
  for (const std::string& l : left)
    problems.push_back(l + " left behind");
  for (const std::string& f : logged_failures(board, 5))
    problems.push_back(f);
  return problems;
}

std::vector<std::string> logged_failures(const Board& board, std::size_t at_most) {
  std::vector<std::string> failures;
  std::size_t more = 0;
  std::istringstream log(testing::read_file(board.log()));
  // Lines containing " failed: " beyond the first at_most are only counted: with 8 such lines and
  // at_most 5, five come back and a sixth says 3 failures more.
  for (std::string line; std::getline(log, line);) {
    if (line.find(" failed: ") == std::string::npos) continue;
    if (failures.size() < at_most) {
      failures.push_back("logged: " + line);
    } else {
      ++more;
    }
  }
  if (more > 0) failures.push_back("logged: " + std::to_string(more) + " failures more");
  return failures;
}

namespace {

// sshfs (through libfuse) renames a file deleted while another process on
// the same mount has it open to .fuse_hidden..., and now and then keeps that
// name once it is closed: a lock file a waiter was reading as its holder let
// it go. The mount's, not the program's; counted apart.
bool mount_stand_in(const std::string& name) {
  return name.starts_with(".fuse_hidden");
}

}  // namespace

// Counts the .fuse_hidden names in the host and module folders, which leftovers leaves out.
std::size_t mount_stand_ins(const Board& board) {
  std::size_t count = 0;
  for (const std::string& folder : {board.host(), board.module()})
    for (const auto& entry : fs::directory_iterator(folder))
      if (mount_stand_in(entry.path().filename().string())) ++count;
  return count;
}

std::vector<std::string> leftovers(const Board& board) {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(board.host())) {
    const std::string name = entry.path().filename().string();
    if (mount_stand_in(name)) continue;
    // The names the host folder keeps are player.dat, lognow.txt, mail*.dat, node*.dat and info.
    // followed only by digits; any other name is a leftover.
    if (name == "player.dat" || name == "lognow.txt" ||
        (name.starts_with("mail") && name.ends_with(".dat")) ||
        (name.starts_with("node") && name.ends_with(".dat")) ||
        (name.starts_with("info.") &&
         name.find_first_not_of("0123456789", 5) == std::string::npos)) {
      continue;
    }
    left.push_back("host/" + name);
  }
  for (const auto& entry : fs::directory_iterator(board.module())) {
    const std::string name = entry.path().filename().string();
    if (mount_stand_in(name)) continue;
    // The module folder keeps only these five names, and their case must match exactly.
    if (name == "MOX.PHE" || name == "mox.she" || name == "mox.ins" || name == "mox.pd" ||
        name == "mox.fir") {
      continue;
    }
    left.push_back("module/" + name);
  }
  return left;
}

}  // namespace mox::stress
