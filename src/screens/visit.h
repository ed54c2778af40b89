// Visit: everything one visit shares between its places. The visit-wide
// variables (the caller's two records, the price mood, the day's flags) and
// the services a place needs (text operations, random draws, the clock, and
// where the module's and the host's files are); and the caller's module
// record brought into it and written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/random.h"
#include "base/text.h"
#include "data/display_file.h"
#include "data/player_record.h"
#include "data/visitor_file.h"
#include "data/visitor_record.h"
#include "screens/text_ops.h"

namespace mox {

struct Visit {
  Visit(TextOps& text_ops, Random& random_source, Clock& clock_source)
      : io(text_ops), random(random_source), clock(clock_source) {}

  TextOps& io;
  Random& random;
  Clock& clock;

  std::string node_text;
  std::string host_dir;    // a prefix: ends in "/"
  std::string module_dir;  // the module's own files live here
  std::string player_file;

  PlayerRecord player;
  VisitorRecord visitor;
  // Where the caller's module record stood in mox.pd when it was loaded, so
  // the save finds it again without reading the whole file.
  std::optional<uint64_t> visitor_offset;

  DisplayFile display_file;  // MOX.PHE, kept while it does not change

  int16_t price_mood = 0;  // -99 to 100, drawn once per visit
  bool road_event_due = false;
  bool day_rolled_over = false;
  bool candle_lit = false;

  Door& door() { return io.door(); }
  std::string module_file(std::string_view name) const {
    return module_dir + "/" + std::string(name);
  }
  std::string host_file(std::string_view name) const { return host_dir + std::string(name); }
  std::string visitor_file() const { return module_file(kVisitorFileName); }
};

// Brings the caller's record of mox.pd into the visit (made on a first
// visit); on the first visit of a day starts the new day. Sets
// road_event_due, and day_rolled_over on a new day.
void load_visitor(Visit& visit);

// Writes the caller's records back, in player.dat and mox.pd together, in
// place; the contract in mox.pd stays as stored.
void save_visit(Visit& visit);

}  // namespace mox
