// The host's list of in-game modules, 3rdparty.dat, as the installer finds it
// on a board: whatever the list holds, installing keeps every byte of it (but
// a last end-of-file mark) and adds the module's entry as a line of its own
// followed by its name, and uninstalling leaves no entry; a list without the
// entry before comes back from the two as it was.
#include <sys/stat.h>

#include <cstdint>

#include "app/installer.h"
#include "app/third_party_list.h"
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
  std::string_view kept = list;
  if (!kept.empty() && kept.back() == '\x1a') kept.remove_suffix(1);
  const bool had_entry = lists_entry(list, entry);

  play("1" + host + "\r2 0");
  const std::string installed = read_whole_file(path);
  const std::string added = entry + "\r\n" + kInstallerNameLine + "\r\n";
  if (!had_entry) {
    MOX_FUZZ_CHECK(installed.starts_with(kept));
    MOX_FUZZ_CHECK(installed.ends_with("\n" + added) || installed == added);
    MOX_FUZZ_CHECK(installed.size() - kept.size() <= added.size() + 2);
  }

  play("1" + host + "\r3 0");
  const std::string removed = read_whole_file(path);
  MOX_FUZZ_CHECK(!lists_entry(removed, entry));
  if (!had_entry) MOX_FUZZ_CHECK(removed == installed.substr(0, installed.size() - added.size()));
  return 0;
}

}  // namespace mox
