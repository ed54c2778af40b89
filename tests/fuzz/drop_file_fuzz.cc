// The host's node file and drop file as the door parses them at start-up, and
// the reader that finds them on disk: any bytes give settings or the
// "invalid number" error, never a crash.
#include <cstdint>

#include "base/ending.h"
#include "door/drop_file.h"
#include "fuzz_support.h"
#include "harness/files.h"

namespace mox {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const NodeSettings node = parse_node_file(content);
  (void)node;
  try {
    const DropFile drop = parse_drop_file(content, "info.1");
    MOX_FUZZ_CHECK(drop.name_part1.size() <= 30);
    MOX_FUZZ_CHECK(drop.name_part2.size() <= 30);
  } catch (const RuntimeError&) {
    // A drop file without minutes on line 5 is the sysop's error to see.
  }
  // The same bytes through the files.
  const std::string host = fuzz::scratch_dir() + "/";
  testing::write_file(host + "node1.dat", content);
  testing::write_file(host + "info.1", content);
  read_node_file(host, "1");
  try {
    read_drop_file(host, "1");
  } catch (const RuntimeError&) {
  }
  return 0;
}

}  // namespace mox
