// mox.fir as callers and the sysop may have left it: every line is read as
// the rules say (CR LF, LF or CR ends it, Ctrl-Z ends the file), cut at 255
// characters and with its control bytes shown as "."; adding a thought keeps
// the last 18 of those lines and puts the new thought and its signature,
// cleaned alike, after them, every line ended by CR LF.
//
// Input: mox.fir (none at all when empty), a zero byte, the thought, a zero
// byte, the caller's name.
#include <algorithm>
#include <cstdint>

#include "data/thought_file.h"
#include "fuzz_support.h"
#include "harness/files.h"
#include "platform/files.h"
#include "support/fakes.h"

namespace mox {

namespace {

// Blanks up to the name, so that "-" and the name, colour codes unseen, end
// in column 74.
std::string reference_signature(std::string_view name) {
  const long codes = std::count(name.begin(), name.end(), '`');
  const long blanks = 73 - (static_cast<long>(name.size()) - 2 * codes);
  return std::string(static_cast<std::size_t>(std::max(0L, blanks)), ' ') + "`8-`4" +
         std::string(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzz::split_parts(data, size, 3);
  const std::string module = fuzz::scratch_dir();
  const std::string path = module + "/" + kThoughtFileName;
  if (parts[0].empty()) {
    delete_file(path);
  } else {
    testing::write_file(path, parts[0]);
  }

  std::vector<std::string> lines;
  for (const std::string& line : fuzz::plain_lines(parts[0]))
    lines.push_back(fuzz::plain_clean(line));
  const std::optional<std::vector<Text>> read = read_thoughts(module);
  MOX_FUZZ_CHECK(read.has_value() == !parts[0].empty());
  if (read) {
    MOX_FUZZ_CHECK(read->size() == lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
      MOX_FUZZ_CHECK((*read)[i] == lines[i]);
  }

  testing::FakeClock clock;
  const Text thought(parts[1]);
  const Text name(parts[2]);
  add_thought(module, clock, thought, name);
  std::string expected;
  for (std::size_t i = lines.size() > 18 ? lines.size() - 18 : 0; i < lines.size(); ++i)
    expected += lines[i] + "\r\n";
  expected += fuzz::plain_clean(thought.view()) + "\r\n";
  expected += fuzz::plain_clean(reference_signature(name.view())) + "\r\n";
  MOX_FUZZ_CHECK(testing::read_file(path) == expected);
  return 0;
}

}  // namespace mox
