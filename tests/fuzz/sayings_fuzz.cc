// mox.she, Ruffles' sayings, as players and the sysop may have left it: the
// sign shows line Random(10) + 1 of the file as the rules read it (CR LF, LF
// or CR ends a line, Ctrl-Z ends the file, a line past the end is empty), and
// the road's ledger writes the file anew as exactly ten lines ended by CR LF:
// the ten read (each cut at 255 characters, the missing ones empty) with the
// caller's saying in place of the one drawn.
//
// Input: mox.she, a zero byte, the saying the caller types, a zero byte, the
// random draws.
#include <cstdint>

#include "base/ending.h"
#include "castle/road_ledger.h"
#include "data/sayings_file.h"
#include "fuzz_support.h"
#include "harness/files.h"
#include "screens/section.h"
#include "support/fakes.h"

namespace mox {

namespace {

// The reference's own count, kept apart from the program's.
constexpr std::size_t kSignLines = 10;

// What the door gets for the sign's empty line, its saying and the first
// character of the pause after it.
std::string sign_as_written(const std::string& saying) {
  testing::ScriptedDoor door;
  testing::FakeClock clock;
  TextOps io(door, clock);
  io.write_line();
  io.write_line("`4" + Text(saying));
  io.write_text("<");
  return door.output();
}

// A line typed at the door: the keys it takes as they are, any other a ".".
std::string as_typed(std::string_view keys) {
  std::string line;
  for (const char c : keys)
    line += c == '\t' || (c >= 32 && c <= 126) ? c : '.';
  return Text(line).str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzz::split_parts(data, size, 3);
  const std::string module = fuzz::scratch_dir();
  const std::string path = module + "/" + std::string(kSayingsFileName);
  testing::write_file(path, parts[0]);
  std::vector<std::string> lines = fuzz::plain_lines(parts[0]);
  lines.resize(kSignLines);

  const std::string saying = as_typed(parts[1]);
  testing::ScriptedDoor door(" " + saying + "\r");
  testing::FakeClock clock;
  TextOps io(door, clock);
  fuzz::ByteRandom random(parts[2]);
  fuzz::ByteRandom same_draws(parts[2]);
  Visit visit(io, random, clock);
  visit.module_dir = module;

  ruffles_sign(visit);
  const std::size_t shown = same_draws.draw(kSignLines);
  MOX_FUZZ_CHECK(door.output().find(sign_as_written(lines[shown])) != std::string::npos);

  road_ledger_event(visit);
  const std::size_t replaced = same_draws.draw(kSignLines);
  std::string expected;
  for (std::size_t i = 0; i < kSignLines; ++i)
    expected += Text(i == replaced ? saying : lines[i]).str() + "\r\n";
  MOX_FUZZ_CHECK(testing::read_file(path) == expected);
  return 0;
}

}  // namespace mox
