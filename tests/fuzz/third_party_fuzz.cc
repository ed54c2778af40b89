// The host's list of in-game modules, 3rdparty.dat, as the installer finds it
// on a board: whatever the list holds, installing keeps every byte of it (but
// a last end-of-file mark) and adds the module's entry as a line of its own
// followed by its name, before any other end-of-file mark, where a reader
// that stops at the mark finds it; uninstalling leaves no entry; a list
// without the entry before comes back from the two as it was.
#include <sys/stat.h>

#include <cstdint>

#include "app/installer.h"
#include "app/third_party_list.h"
#include "base/ending.h"
#include "fuzz_support.h"
#include "harness/files.h"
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
    testing::write_file(host + "kesh", "");
    return true;
  }();
  (void)made;
  const std::string module_dir = current_directory();
  const std::string entry = installer_entry_line(module_dir, host);
  const std::string path = host + "3rdparty.dat";
  testing::write_file(path, list);
  testing::write_file(host + "lognow.txt", "");
  std::string_view kept = list;
  if (!kept.empty() && kept.back() == '\x1a') kept.remove_suffix(1);
  // What a reader that stops at the first mark sees, and the rest.
  const std::string_view head = kept.substr(0, kept.find('\x1a'));
  const std::string_view tail = kept.substr(head.size());
  const bool had_entry = lists_entry(list, entry);
  const bool entry_nowhere = list.find(entry) == std::string_view::npos;

  play("1" + host + "\r2 0");
  const std::string installed = read_whole_file(path);
  const std::string added = entry + "\r\n" + kInstallerNameLine + "\r\n";
  const std::string line_end = !head.empty() && head.back() != '\n' ? "\r\n" : "";
  MOX_FUZZ_CHECK(lists_entry(installed, entry));
  if (!had_entry) {
    MOX_FUZZ_CHECK(installed == std::string(head) + line_end + added + std::string(tail));
  }

  play("1" + host + "\r3 0");
  const std::string removed = read_whole_file(path);
  MOX_FUZZ_CHECK(!lists_entry(removed, entry));
  // The removal drops a mark that has come to end the list, as the install does.
  std::string without = std::string(head) + line_end + std::string(tail);
  if (!without.empty() && without.back() == '\x1a') without.pop_back();
  if (entry_nowhere) MOX_FUZZ_CHECK(removed == without);
  return 0;
}

}  // namespace mox
