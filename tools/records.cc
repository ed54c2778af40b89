// mox-records: shows what the host's player.dat and the module's mox.pd hold,
// one line per record, for sysops and for the demo.
//
//   mox-records players HOSTDIR/player.dat
//   mox-records visitors MODULEDIR/mox.pd
#include <cstdio>
#include <string>
#include <vector>

#include "base/ending.h"
#include "data/player_record.h"
#include "data/visitor_record.h"
#include "platform/files.h"

namespace {

// Shows each whole record of Record::kSize bytes in turn, reading every one into the same buffer.
template <typename Record, typename Show>
void each_record(const std::string& path, Show show) {
  mox::RecordFile file(path, mox::RecordFile::Mode::kRead);
  std::vector<uint8_t> bytes(Record::kSize);
  // The loop stops when fewer than kSize bytes remain, so trailing bytes are ignored: a 250-byte
  // file of 100-byte records shows two.
  for (uint64_t at = 0; at + Record::kSize <= file.size(); at += Record::kSize) {
    file.read_at(at, bytes);
    show(Record::decode(bytes));
  }
}

}  // namespace

// Exits with 2 on a wrong argument count or an unknown kind, with the error's own code when a
// mox::RuntimeError is thrown, and with 0 after printing.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s players|visitors FILE\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  try {
    if (kind == "players") {
      std::printf("%-20s %6s %9s %9s %5s %5s %5s %4s %7s %4s\n", "name", "hp", "gold", "bank",
                  "gems", "charm", "ff", "dead", "exp", "lvl");
      each_record<mox::PlayerRecord>(argv[2], [](const mox::PlayerRecord& p) {
        // Hit points print as current/maximum in a single column.
        std::printf("%-20s %3d/%-3d %9d %9d %5d %5d %5d %4d %7d %4d\n", p.name.str().c_str(),
                    p.hit_points, p.max_hit_points, p.gold, p.bank, p.gems, p.charm,
                    p.forest_fights, p.dead, p.experience, p.level);
      });
    } else if (kind == "visitors") {
      std::printf("%-20s %-10s %-6s %-5s %-11s %11s %s\n", "name", "last visit", "guard", "susp",
                  "sibling", "treasury", "contract");
      each_record<mox::VisitorRecord>(argv[2], [](const mox::VisitorRecord& v) {
        // The susp column reads YES when unsuspected is false.
        std::printf("%-20s %-10s %-6s %-5s %-11s %11d %s\n", v.name.str().c_str(),
                    v.last_visit.str().c_str(), v.guard_slain ? "slain" : "-",
                    v.unsuspected ? "no" : "YES", v.sibling_thought ? "thought" : "-", v.treasury,
                    v.assassin_message.str().c_str());
      });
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
