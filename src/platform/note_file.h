// Notes: small files of the program's own that must outlast a crash or a
// power cut, such as what a change to two files is about to do. A note is
// created new under a name no other node or user can foresee
// (PREFIX.HOST.RANDOM, beside the files it is about), never through a link,
// and is on the disk, its folder entry too, before the program goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mox {

class NoteFile {
 public:
  // Creates the note in `dir` (which ends in "/") with `bytes` as its content,
  // flushed to the disk with its folder's entry.
  NoteFile(const std::string& dir, std::string_view prefix, std::string_view bytes);
  ~NoteFile();
  NoteFile(const NoteFile&) = delete;
  NoteFile& operator=(const NoteFile&) = delete;

  // Overwrites one byte in place and flushes it to the disk.
  void set_byte(uint64_t offset, uint8_t value);
  // Deletes the note: what it was about is done.
  void remove();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

struct FoundNote {
  std::string path;
  std::string bytes;
};

// The notes in `dir` (which ends in "/") whose names start with `prefix` and
// a dot, of any machine, read whole. Anything there that is not a plain file
// of the program's size for notes is passed over and never opened in a way
// that could block (a FIFO) or lead elsewhere (a link).
std::vector<FoundNote> read_notes(const std::string& dir, std::string_view prefix);

// More than any note the program writes.
inline constexpr std::size_t kMaxNoteBytes = 64 * 1024;

}  // namespace mox
