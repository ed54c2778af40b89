/*
 * Runs the sysop's console menu that adds the module's entry to the host's 3rdparty.dat or takes
 * it out. run redraws the menu after every key. Both list actions first need ask_host_path, which
 * repeats until the answer holds the host game and then takes the current directory as the
 * module's. Install and uninstall build the same entry line from these two directories, read the
 * whole list and write a changed one through mox.3rd with replace_file. Install posts news only
 * when it adds the entry; uninstall posts it whether or not an entry was there.
 */
#include "app/installer.h"

#include "app/third_party_list.h"
#include "base/version.h"
#include "data/news.h"
#include "door/door_layer.h"
#include "platform/files.h"

namespace mox {

namespace {

// A board brought over from DOS still has kesh.exe; a native one has kesh.
bool holds_host_game(const std::string& host_dir) {
  return file_exists(find_existing(host_dir + "kesh.exe")) ||
         file_exists(find_existing(host_dir + "kesh"));
}

}  // namespace

std::string installer_entry_line(const std::string& module_dir, const std::string& host_dir) {
  // For example "/bbs/mox" and "/bbs/kesh/" give "/bbs/mox/mox * /bbs/kesh/ /bbs/mox"; the host
  // directory keeps its trailing slash.
  return module_dir + "/mox * " + host_dir + " " + module_dir;
}

void Installer::draw_menu() {
  io_.clear_screen();
  io_.write_line();
  io_.write_line("1`8) `2P`0ath to `4K`7.`4E`7.`4S`7.`4H`7.`8: `4" + Text(host_dir_));
  io_.write_line();
  io_.write_line("2`8) `2   I`0nstall `4G`8ravenholt");
  io_.write_line();
  io_.write_line("3`8) `2 U`0ninstall `4G`8ravenholt");
  io_.write_line();
  io_.write_line("0`8) `7Q`9uit");
  io_.write_line();
  io_.write_line();
  io_.write_line("              `8T`4he `8G`4ravenholt");
  io_.write_line("              A KESH In Game Module");
  io_.write_line("              compiled: `0" + build_and_version());
  io_.write_line();
}

void Installer::run() {
  for (;;) {
    draw_menu();
    const uint8_t key = io_.read_key();
    if (key == '0') return;
    if (key == '1') ask_host_path();
    if (key == '2' || key == '3') {
      // host_dir_ is set only by ask_host_path, so a non-empty one means module_dir_ is set too.
      if (host_dir_.empty()) ask_host_path();
      if (key == '2') {
        install_module();
      } else {
        uninstall_module();
      }
    }
  }
}

void Installer::ask_host_path() {
  while (!host_path_known_) {
    // Moves the cursor to row 2, column 22, beside the menu's path line, blanks 64 columns and
    // returns there for the answer.
    io_.write_text("\x1b[2;22H" + Text(std::string(64, ' ')) + "\x1b[2;22H");
    host_dir_ = io_.read_line().str();
    // So host_dir_ plus a file name is a path: "/bbs/kesh" becomes "/bbs/kesh/", and an empty
    // answer becomes "/".
    if (host_dir_.empty() || host_dir_.back() != '/') host_dir_ += '/';
    if (holds_host_game(host_dir_)) {
      host_path_known_ = true;
    } else {
      io_.door().console_line("  Incorrect Path");
    }
  }
  // The module's directory is wherever the installer was started.
  module_dir_ = current_directory();
}

void Installer::install_module() {
  const std::string path = find_existing(host_dir_ + "3rdparty.dat");
  const std::string entry = installer_entry_line(module_dir_, host_dir_);
  const std::string list = read_whole_file(path);
  // The match is on the exact line, so an entry made from other directories counts as absent.
  if (!lists_entry(list, entry)) {
    // The list is written anew rather than appended to: a last line without
    // its line end, or a DOS end-of-file mark, would otherwise swallow the
    // entry.
    replace_file(path, host_dir_ + "mox.3rd", with_entry(list, entry, kInstallerNameLine));
    post_news(host_dir_, io_.clock(), "`9The path to `4G`7ravenholt `9 has been found.");
    io_.write_line("`4G`8ravenholt `0has successfully been installed.");
  } else {
    io_.door().console_line("I understand that you really enjoy this IGM, but installing");
    io_.door().console_line("it more than once will not help in the slightest...");
  }
  io_.more_pause();
}

void Installer::uninstall_module() {
  const std::string path = find_existing(host_dir_ + "3rdparty.dat");
  const std::string entry = installer_entry_line(module_dir_, host_dir_);
  const std::string list = read_whole_file(path);
  // A complete new list replaces the old one in one rename: the host never
  // finds it empty or half-written.
  if (lists_entry(list, entry))
    replace_file(path, host_dir_ + "mox.3rd", without_entry(list, entry));
  post_news(host_dir_, io_.clock(), "`9The path to `4G`7ravenholt `9 is no longer passable.");
  io_.door().console_line("It is a sad day in the realms... Gravenholt has departed.");
  io_.more_pause();
}

void run_installer(ConsoleDevice& console, Clock& clock) {
  DoorLayer door(console, clock);
  door.set_local();
  TextOps io(door, door.clock());
  Installer(io).run();
}

}  // namespace mox
