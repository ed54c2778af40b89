// The display file and Ruffles' sayings as the sysop may have edited them:
// show_section reads MOX.PHE (and now and then mox.she) afresh and shows the
// section asked for, whatever the files hold.
//
// Input: the section's name, a zero byte, MOX.PHE, a zero byte, mox.she, a
// zero byte, the random draws.
#include <cstdint>

#include "base/ending.h"
#include "fuzz_support.h"
#include "harness/files.h"
#include "screens/section.h"
#include "screens/visit.h"
#include "support/fakes.h"

namespace mox {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzz::split_parts(data, size, 4);
  const std::string module = fuzz::scratch_dir();
  testing::write_file(module + "/MOX.PHE", parts[1]);
  testing::write_file(module + "/mox.she", parts[2]);

  testing::ScriptedDoor door(std::string(8, ' '));
  testing::FakeClock clock;
  TextOps io(door, clock);
  fuzz::ByteRandom random(parts[3]);
  Visit visit(io, random, clock);
  visit.module_dir = module;
  try {
    show_section(visit, parts[0]);
  } catch (const RuntimeError&) {
    // A file the program cannot read is the sysop's error to see.
  }
  // Whatever the file holds, every line shown is a whole line (after the
  // screen is cleared, if anything is shown).
  const std::string& output = door.output();
  const std::string_view clear = "\x1b[2J";
  MOX_FUZZ_CHECK(output.starts_with(clear));
  MOX_FUZZ_CHECK(output.ends_with(clear) || output.ends_with("\r\n"));
  return 0;
}

}  // namespace mox
