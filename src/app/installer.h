// The sysop's installer (the program run without arguments): enters the
// module in the host's list of in-game modules, 3rdparty.dat, or takes it out
// again, and tells the realm in the daily news. Everything happens on the
// console; it must be started from the module's directory.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "screens/text_ops.h"

namespace mox {

// The first line of the module's entry: the command the host runs, with "*"
// where the node number goes.
std::string installer_entry_line(const std::string& module_dir, const std::string& host_dir);
inline constexpr const char* kInstallerNameLine = "`4G`7ravenholt";

class Installer {
 public:
  explicit Installer(TextOps& io) : io_(io) {}
  // The menu, until the sysop quits.
  void run();
  void ask_host_path();
  void install_module();
  void uninstall_module();

 private:
  void draw_menu();

  TextOps& io_;
  std::string host_dir_;
  std::string module_dir_;
  bool host_path_known_ = false;
};

void run_installer(ConsoleDevice& console, Clock& clock);

}  // namespace mox
