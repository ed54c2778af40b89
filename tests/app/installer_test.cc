/*
 * Tests the installer that adds the module's entry to the host's 3rdparty.dat list and takes it
 * out again. The tests cover asking for the host path, installing once and refusing a second time,
 * keeping the list's other bytes, following a linked list with its mode and owner, uninstalling,
 * the menu, the console view and a missing list. Keys come from a scripted door, and the fixture
 * starts each test with a host folder holding kesh, lognow.txt and a one-entry list.
 */
#include "app/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "door/door_layer.h"
#include "harness/files.h"
#include "platform/files.h"
#include "support/door_fakes.h"
#include "support/fakes.h"
#include "support/matchers.h"

namespace mox {
namespace {

using testing::read_file;
using testing::visible;
using testing::write_file;

struct InstallerTest : ::testing::Test {
  InstallerTest() {
    write_file(host + "kesh", "");
    write_file(host + "lognow.txt", "");
    write_file(host + "3rdparty.dat", "/bbs/other/igm * x y\r\nOther Place\r\n");
  }
  // The line this run's installer writes, built from the current directory and the host folder.
  std::string entry() const { return installer_entry_line(current_directory(), host); }

  testing::TempDir dir;
  std::string host = dir.path() + "/";
  testing::FakeClock clock;
  testing::ScriptedDoor door;
  TextOps io{door, clock};
  Installer installer{io};
};

TEST(InstallerEntry, CommandLine) {
  // The entry joins the program path, a star, the host path and the module directory.
  EXPECT_EQ(installer_entry_line("/bbs/mox", "/bbs/kesh/"), "/bbs/mox/mox * /bbs/kesh/ /bbs/mox");
}

TEST_F(InstallerTest, AWrongPathIsAskedAgainAndTheSlashIsAdded) {
  // The first path typed does not exist; the second is the folder without its trailing slash.
  door.type(dir.path() + "/nowhere\r" + dir.path() + "\r");
  installer.ask_host_path();
  // The refusal goes to the console, not into the door's output.
  EXPECT_EQ(door.console, "  Incorrect Path\n");
  // The field is blanked with 64 spaces between two cursor moves, right after the opening green
  // colour sequence.
  EXPECT_EQ(door.output().find("\x1b[2;22H" + std::string(64, ' ') + "\x1b[2;22H"),
            std::string("\x1b[0;32m").size());
  // Once accepted, the path is not asked for again.
  installer.ask_host_path();
  EXPECT_EQ(door.keys_left(), 0u);
}

TEST_F(InstallerTest, InstallOnceThenRefuseTheSecondTime) {
  // The trailing k is the key the install waits for.
  door.type(host + "\rk");
  installer.ask_host_path();
  installer.install_module();
  const std::string installed =
      "/bbs/other/igm * x y\r\nOther Place\r\n" + entry() + "\r\n`4G`7ravenholt\r\n";
  EXPECT_EQ(read_file(host + "3rdparty.dat"), installed);
  EXPECT_THAT(visible(door.output()),
              testing::HasSubstr("Gravenholt has successfully been installed."));
  EXPECT_THAT(read_file(host + "lognow.txt"),
              testing::HasSubstr("`9The path to `4G`7ravenholt `9 has been found."));

  door.type("k");
  // A second install leaves the list as it was and only writes its refusal to the console.
  installer.install_module();
  EXPECT_EQ(read_file(host + "3rdparty.dat"), installed);
  EXPECT_EQ(door.console,
            "I understand that you really enjoy this IGM, but installing\n"
            "it more than once will not help in the slightest...\n");
}

TEST_F(InstallerTest, TheEntryGoesOnALineOfItsOwnWhateverTheListEndsWith) {
  const struct {
    const char* name;
    std::string list;
    std::string kept;
    std::string after = "";  // what stays after the entry
  } cases[] = {
      {"a last line without its line end", "other * x\r\nOther", "other * x\r\nOther\r\n"},
      {"a DOS end-of-file mark", "other * x\r\nOther\r\n\x1a", "other * x\r\nOther\r\n"},
      // Before the mark, where a reader that stops at it finds the entry.
      {"a mark with lines after it", "a\r\n\x1a\r\nb\n", "a\r\n", "\x1a\r\nb\n"},
      {"an empty list", "", ""},
  };
  door.type(host + "\r");
  installer.ask_host_path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(host + "3rdparty.dat", c.list);
    // Each case writes a fresh list and installs into it with one more key.
    door.type("k");
    installer.install_module();
    EXPECT_EQ(read_file(host + "3rdparty.dat"),
              c.kept + entry() + "\r\n`4G`7ravenholt\r\n" + c.after);
    // No file named mox.3rd remains after the install.
    EXPECT_FALSE(file_exists(host + "mox.3rd"));
  }
}

TEST_F(InstallerTest, TheListStaysWhatItWasThroughALinkWithItsModeAndOwner) {
  // The sysop keeps the list elsewhere and links it into the host's folder.
  std::filesystem::create_directories(dir.path() + "/lists");
  const std::string real = dir.path() + "/lists/3rdparty.dat";
  write_file(real, "/bbs/other/igm * x y\r\nOther Place\r\n");
  std::filesystem::remove(host + "3rdparty.dat");
  std::filesystem::create_symlink("lists/3rdparty.dat", host + "3rdparty.dat");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  // Changing the owner needs root, so the owner checks run only as root.
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(::chown(real.c_str(), 4321, 4322), 0);
  }
  // One k for each of the two operations that follow.
  door.type(host + "\rkk");
  installer.ask_host_path();
  for (const bool install : {true, false}) {
    SCOPED_TRACE(install ? "install" : "uninstall");
    if (install) {
      installer.install_module();
    } else {
      installer.uninstall_module();
    }
    // After both the install and the uninstall, the host's name must still be a link and the real
    // file must keep its mode 0640.
    EXPECT_TRUE(std::filesystem::is_symlink(host + "3rdparty.dat"));
    EXPECT_EQ(read_file(real), "/bbs/other/igm * x y\r\nOther Place\r\n" +
                                   (install ? entry() + "\r\n`4G`7ravenholt\r\n" : ""));
    struct stat now {};
    ASSERT_EQ(::stat(real.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    if (as_root) {
      EXPECT_EQ(now.st_uid, 4321u);
      EXPECT_EQ(now.st_gid, 4322u);
    }
    EXPECT_FALSE(file_exists(host + "mox.3rd"));
    // Nor does one remain beside the real list.
    EXPECT_FALSE(file_exists(dir.path() + "/lists/mox.3rd"));
  }
}

TEST_F(InstallerTest, UninstallTakesOutTheEntryAndItsName) {
  write_file(host + "3rdparty.dat", "/bbs/other/igm * x y\r\nOther Place\r\n" + entry() +
                                        "\r\n`4G`7ravenholt\r\nlast\r\n");
  door.type(host + "\rk");
  installer.ask_host_path();
  installer.uninstall_module();
  // Both the entry line and the name line after it go, and the line after them stays.
  EXPECT_EQ(read_file(host + "3rdparty.dat"), "/bbs/other/igm * x y\r\nOther Place\r\nlast\r\n");
  EXPECT_FALSE(file_exists(host + "mox.3rd"));
  EXPECT_EQ(door.console, "It is a sad day in the realms... Gravenholt has departed.\n");
  EXPECT_THAT(read_file(host + "lognow.txt"), testing::HasSubstr("is no longer passable."));

  // Not installed: nothing changes, but the news still goes out.
  door.type("k");
  installer.uninstall_module();
  EXPECT_EQ(read_file(host + "3rdparty.dat"), "/bbs/other/igm * x y\r\nOther Place\r\nlast\r\n");
}

TEST_F(InstallerTest, TheMenuAsksForThePathFirstAndQuitsOnZero) {
  // The keys: x, then 2 to install, which first asks for the path, then k after installing and 0
  // to quit.
  door.type("x2" + host + "\rk0");
  installer.run();
  EXPECT_EQ(door.keys_left(), 0u);
  const std::string shown = visible(door.output());
  EXPECT_THAT(shown, testing::HasSubstr("1) Path to K.E.S.H.: " + host));
  // The menu shows the version line.
  EXPECT_THAT(shown, testing::HasSubstr("compiled: 18:51...8-05-95...v2.52"));
  EXPECT_THAT(read_file(host + "3rdparty.dat"), testing::HasSubstr(entry()));
}

// The installer's door has had no start-up, yet its colour codes and the
// path field's cursor moves are interpreted on the console.
TEST_F(InstallerTest, TheConsoleShowsTheMenuInColourAndThePathInItsField) {
  testing::FakeConsole console;
  console.gone = true;  // past the script the console is gone, and the run ends
  DoorLayer local(console, clock);
  // A local door draws on the fake console, and the checks read its screen model.
  local.set_local();
  TextOps local_io(local, local.clock());
  Installer on_console(local_io);
  // 1 picks the path entry; the wrong path makes the installer ask again, where the script runs
  // out.
  console.type("1" + dir.path() + "/nowhere\r");
  // Running out of script ends the run with CarrierLost.
  EXPECT_THROW(on_console.run(), CarrierLost);
  const ScreenModel& screen = local.screen();
  EXPECT_EQ(screen.row_text(1), std::string(80, ' '));
  // The field after the label is blank again for the second try.
  EXPECT_EQ(screen.row_text(2), "1) Path to K.E.S.H.: " + std::string(59, ' '));
  EXPECT_EQ(screen.cell(1, 2).fg, 2);
  EXPECT_EQ(screen.cell(2, 2).fg, 8);
  EXPECT_EQ(screen.row_text(4).substr(0, 21), "2)    Install Gravenh");
  const std::string drawn = testing::console_words(console.drawn);
  // The view draws only the cells that change: the row's first letters
  // already stood there.
  EXPECT_THAT(drawn, testing::HasSubstr("orrect Path")) << drawn;
}

TEST_F(InstallerTest, AMissingListEndsWithItsRuntimeError) {
  ::unlink((host + "3rdparty.dat").c_str());
  door.type(host + "\r");
  installer.ask_host_path();
  try {
    // A missing list must make install_module throw RuntimeError, not create the file.
    installer.install_module();
    ADD_FAILURE() << "expected file not found";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 2);
  }
}

}  // namespace
}  // namespace mox
