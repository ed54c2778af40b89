// mox-records: shows what the host's player.dat and the module's mox.pd hold,
// one line per record in at most 80 columns, and the host's news in its
// colours, for sysops and for the demo.
//
//   mox-records players HOSTDIR/player.dat
//   mox-records visitors MODULEDIR/mox.pd
//   mox-records news HOSTDIR/lognow.txt
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/ending.h"
#include "base/pc_charset.h"
#include "data/player_record.h"
#include "data/visitor_record.h"
#include "platform/files.h"
#include "text/colour.h"

namespace {

template <typename Record, typename Show>
void each_record(const std::string& path, Show show) {
  mox::RecordFile file(path, mox::RecordFile::Mode::kRead);
  std::vector<uint8_t> bytes(Record::kSize);
  for (uint64_t at = 0; at + Record::kSize <= file.size(); at += Record::kSize) {
    file.read_at(at, bytes);
    show(Record::decode(bytes));
  }
}

void show_players(const std::string& path) {
  std::printf("%-18s %7s %9s %9s %4s %5s %3s %4s %8s %3s\n", "name", "hp", "gold", "bank", "gems",
              "charm", "ff", "dead", "exp", "lvl");
  each_record<mox::PlayerRecord>(path, [](const mox::PlayerRecord& p) {
    std::printf("%-18s %3d/%-3d %9d %9d %4d %5d %3d %4s %8d %3d\n", p.name.str().c_str(),
                p.hit_points, p.max_hit_points, p.gold, p.bank, p.gems, p.charm, p.forest_fights,
                p.dead == mox::PlayerRecord::kDead ? "yes" : "-", p.experience, p.level);
  });
}

void show_visitors(const std::string& path) {
  std::printf("%-18s %-10s %-5s %-4s %-7s %11s %s\n", "name", "last visit", "guard", "susp",
              "sibling", "treasury", "contract");
  each_record<mox::VisitorRecord>(path, [](const mox::VisitorRecord& v) {
    std::printf("%-18s %-10s %-5s %-4s %-7s %11d %s\n", v.name.str().c_str(),
                v.last_visit.str().c_str(), v.guard_slain ? "slain" : "-",
                v.unsuspected ? "no" : "YES", v.sibling_thought ? "thought" : "-", v.treasury,
                v.assassin_message.str().c_str());
  });
}

// A line of the news as a terminal shows it: each colour code as its ANSI
// sequence (an undefined code and a lone backtick at the end vanish, as in
// the game), the PC characters as UTF-8, and the colours reset at its end so
// they never run into the next line.
std::string news_line_in_colour(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '`') {
      out += line[i];
    } else if (i + 1 < line.size()) {
      if (const auto colour = mox::colour_of_code(line[++i]))
        out += mox::colour_sequence(*colour).view();
    }
  }
  return mox::pc_to_utf8(out) + "\x1b[0m";
}

void show_news(const std::string& path) {
  for (const std::string& line : mox::read_text_lines(path))
    std::printf("%s\n", news_line_in_colour(line).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s players|visitors|news FILE\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  try {
    if (kind == "players") {
      show_players(argv[2]);
    } else if (kind == "visitors") {
      show_visitors(argv[2]);
    } else if (kind == "news") {
      show_news(argv[2]);
    } else {
      std::fprintf(stderr, "%s: unknown kind '%s'\n", argv[0], kind.c_str());
      return 2;
    }
  } catch (const mox::RuntimeError& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return e.code();
  }
  return 0;
}
