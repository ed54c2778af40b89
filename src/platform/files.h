// Files and directories as the game uses them. Every failure throws a
// RuntimeError carrying the number the sysop will see and the path involved.
//
// Files copied from DOS boards arrive in any case, so a file opened for
// reading is found by its exact name first and otherwise by a case-insensitive
// match in its directory. Files the program creates get the names it gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mox {

// True for an existing regular file; a directory of that name does not count.
bool file_exists(const std::string& path);

// What tells one version of a file from another without reading it.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_s = 0;
  int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of an existing regular file; nothing for anything else.
std::optional<FileStamp> file_stamp(const std::string& path);

// True when the file was last changed long enough ago that a further change
// must give it another modification time (file systems keep the time
// coarsely, to two seconds on a DOS one).
bool stamp_settled(const FileStamp& stamp);

// Deletes the file if it exists; a missing file is no error.
void delete_file(const std::string& path);

// The existing file that `path` names, by exact name or, failing that, by a
// case-insensitive match of its last component; `path` itself when neither exists.
std::string find_existing(const std::string& path);

// Throws "path not found" unless `path` is an existing directory.
void require_directory(const std::string& path);

std::string current_directory();

// The file's bytes, all of them.
std::string read_whole_file(const std::string& path);

// The lines of a text file, without their line ends. Lines may end in CR LF,
// LF or CR alone, as editors on DOS, Unix and old Macs leave them, or in CR
// CR LF, as a DOS file converted twice does; a final line without a line end
// still counts, and a DOS end-of-file mark (Ctrl-Z) ends the text.
std::vector<std::string> read_text_lines(const std::string& path);
// The same for text already read.
std::vector<std::string> text_lines(std::string_view content);

// Appends `bytes` in one write, so lines of two nodes never mix inside a call,
// and closes the file, reporting what the close reports. The file must exist
// unless `create` is set.
void append_to_file(const std::string& path, std::string_view bytes, bool create);

// Replaces the file whole: the new content is written to a temporary file
// named `temp_path` and an unforeseeable suffix (in the same directory),
// created exclusively, and renamed over `path`, so no reader ever sees it
// half-written and no link planted at a known name is followed. The new file
// keeps the old one's mode and, where the program may give it, its owner; a
// symbolic link at `path` stays, and the file it leads to is replaced (the
// temporary file then made beside that one). A failure leaves the old file
// as it was and no temporary file behind.
void replace_file(const std::string& path, const std::string& temp_path, std::string_view bytes);

// Twelve hex digits no other process can foresee, for names of the
// program's own files.
std::string unforeseeable_suffix();

// This machine's name as part of a file name: letters, digits and dashes.
std::string host_name_part();

// Writes what the system holds of the file to its disk, through a handle of
// its own (the one that wrote may be closed already).
void sync_file(const std::string& path);

// A file of fixed-size records, read and written whole at their offsets.
class RecordFile {
 public:
  enum class Mode { kRead, kReadWrite, kReadWriteCreate };
  RecordFile(const std::string& path, Mode mode);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  uint64_t size() const;
  // Reads exactly bytes.size() bytes at `offset`; a short read is "read past end".
  void read_at(uint64_t offset, std::vector<uint8_t>& bytes) const;
  // Writes the record whole or not at all: a write cut short (a full disk,
  // any write error) is taken back before it is reported, what it overwrote
  // put back and what it added cut off, so the file still ends at its last
  // whole record.
  void write_at(uint64_t offset, const std::vector<uint8_t>& bytes);
  void sync();
  // Closes the file, reporting what the close reports: on a network file
  // system that is when what was written reaches the server, so a change is
  // closed before its lock is let go.
  void close();
  const std::string& path() const { return path_; }

 private:
  // False, with the error, when not every byte could be written.
  bool pwrite_all(uint64_t offset, const uint8_t* bytes, std::size_t size, int* error);

  std::string path_;
  int fd_ = -1;
};

[[noreturn]] void fail_file_operation(int errno_value, std::string_view operation,
                                      const std::string& path);

}  // namespace mox
