// The host's list of in-game modules, 3rdparty.dat, as the installer finds it
// on a board: whatever the list holds, installing leaves the module's entry
// as a line of its own followed by its name, and uninstalling leaves no entry
// and every other line as it was.
#include <sys/stat.h>

#include <cstdint>

#include "app/installer.h"
#include "base/ending.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "support/fakes.h"

namespace mox {

namespace {

// The installer's menu played with scripted keys: the host's path, then one
// choice and the pause after it.
void play(const std::string& keys) {
  testing::ScriptedDoor door(keys);
  testing::FakeClock clock;
  TextOps io(door, clock);
  try {
    Installer(io).run();
  } catch (const testing::ScriptExhausted&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view list(reinterpret_cast<const char*>(data), size);
  const std::string host = fuzz::scratch_dir() + "/host/";
  static const bool made = [&] {
    ::mkdir(host.c_str(), 0700);
    fuzz::write_file(host + "kesh", "");
    return true;
  }();
  (void)made;
  const std::string module_dir = current_directory();
  const std::string entry = installer_entry_line(module_dir, host);
  const std::string path = host + "3rdparty.dat";
  fuzz::write_file(path, list);
  fuzz::write_file(host + "lognow.txt", "");
  const std::vector<std::string> before = read_text_lines(path);

  play("1" + host + "\r2 0");
  std::vector<std::string> lines = read_text_lines(path);
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != entry)
    ++at;
  MOX_FUZZ_CHECK(at + 1 < lines.size());
  MOX_FUZZ_CHECK(lines[at + 1] == kInstallerNameLine);

  play("1" + host + "\r3 0");
  lines = read_text_lines(path);
  MOX_FUZZ_CHECK(lines == without_entry(before, entry));
  return 0;
}

}  // namespace mox
