// The board the stress runs play on: a host directory (player.dat, the news,
// each node's node and drop files) and a module directory, in a scratch
// folder, and the checks of what the visits leave in them. The folder may be
// reached through several mounts of one share, as nodes on several machines
// reach it: node N then plays through mount (N - 1) mod the number of mounts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/player_record.h"
#include "data/visitor_record.h"
#include "harness/files.h"
#include "harness/scratch_board.h"

namespace mox::stress {

class Board {
 public:
  // `players` are the characters of player.dat, in order; every node from 1
  // to `nodes` gets its drop file naming `node_player[node - 1]`. With
  // `mounts` (folders that all show one share) the board is made in the
  // share, through the first; without, in TMPDIR (or /tmp). The visit log
  // is kept in TMPDIR.
  Board(const std::string& source_dir, const std::vector<std::string>& players,
        const std::vector<std::string>& node_player, const std::vector<std::string>& mounts = {});

  // As the checks read them (through the first mount).
  const std::string& host() const { return board_.host; }  // ends in "/"
  const std::string& module() const { return board_.module; }
  // The visit log all nodes write, outside the share.
  std::string log() const { return local_.path() + "/visits.log"; }
  // As node `node` reaches them.
  std::string host_for(int node) const;
  std::string module_for(int node) const;

  // The character as it was first written.
  PlayerRecord original(const std::string& name) const;
  std::vector<PlayerRecord> players() const;  // as player.dat holds them now
  // Writes player.dat whole, as the host does between visits.
  void write_players(const std::vector<PlayerRecord>& players) const;
  // mox.pd's records by name.
  std::map<std::string, VisitorRecord> visitors() const;
  std::string drop_file(int node) const;  // as first written

  // Every file of both directories and its bytes.
  std::map<std::string, std::string> files() const;

 private:
  testing::ScratchBoard board_;
  testing::TempDir local_;
  std::vector<std::string> node_roots_;  // the board's folder through each mount
  std::vector<PlayerRecord> originals_;
  std::map<int, std::string> drop_files_;
};

// Problems found in the board's files, one text each; empty when all is well.
// `whole_files` checks: player.dat and mox.pd hold whole records, each
// character's name and every byte outside the record's fields as first
// written, one mox.pd record per character at most (and none for a stranger),
// every info.N whole (the drop file with only its minutes changed), the news
// made of whole items only.
std::vector<std::string> check_whole_files(const Board& board, int nodes);
// The visit log's lines for failed file operations (each names the node, the
// operation, the path and the error), the first `at_most` of them and a
// count of the rest.
std::vector<std::string> logged_failures(const Board& board, std::size_t at_most);
// Files that are neither the board's own nor the module's: locks and
// temporary copies left behind.
std::vector<std::string> leftovers(const Board& board);
// sshfs's .fuse_hidden stand-ins for files deleted while open on its mount,
// which leftovers does not count.
std::size_t mount_stand_ins(const Board& board);
// What every part checks at its end: check_whole_files, the files left
// behind (also handed back in `left`) and the visit log's failures.
std::vector<std::string> end_of_run_problems(const Board& board, int nodes,
                                             std::vector<std::string>& left);
// The news items (their text lines) in order.
std::vector<std::string> news_items(const Board& board, std::string* problem);

// The lines of a text with CR LF line ends.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace mox::stress
