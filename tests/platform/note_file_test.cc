#include "platform/note_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/ending.h"
#include "harness/files.h"

namespace mox {
namespace {

// A note is read back whole; what else stands under a note's name (a link, a
// FIFO) is passed over without being followed or waited on; and a note too
// large for a later run to read is refused before anything is written.
TEST(NoteFileTest, NotesAreReadBackAndOddOrOversizedOnesAreNot) {
  const testing::TempDir dir;
  const std::string folder = dir.path() + "/";
  NoteFile note(folder, "mox.intent", "what is about to change");
  testing::write_file(dir.path() + "/private", "secret");
  ASSERT_EQ(::symlink((dir.path() + "/private").c_str(), (folder + "mox.intent.x.link").c_str()),
            0);
  ASSERT_EQ(::mkfifo((folder + "mox.intent.x.fifo").c_str(), 0600), 0);

  const std::vector<FoundNote> found = read_notes(folder, "mox.intent");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, note.path());
  EXPECT_EQ(found[0].bytes, "what is about to change");
  note.remove();
  EXPECT_TRUE(read_notes(folder, "mox.intent").empty());

  try {
    NoteFile too_large(folder, "mox.intent", std::string(kMaxNoteBytes + 1, 'x'));
    ADD_FAILURE() << "an oversized note was written";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), error_code::kWriteError);
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    files += entry.path().filename().string().starts_with("mox.intent") ? 1 : 0;
  EXPECT_EQ(files, 2u);  // the link and the FIFO
}

}  // namespace
}  // namespace mox
