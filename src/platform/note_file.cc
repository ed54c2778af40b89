#include "platform/note_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/ending.h"
#include "platform/files.h"

namespace mox {

namespace {

constexpr int kNameAttempts = 16;

// Some network file systems cannot flush a folder and say so (EINVAL); the
// note's own flush has reported every real failure by then.
void flush_folder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

NoteFile::NoteFile(const std::string& dir, std::string_view prefix, std::string_view bytes) {
  const std::string start = dir + std::string(prefix) + "." + host_name_part() + ".";
  // A later run reads no larger note: one it would pass over would never be
  // finished, so it is refused before anything it is about is written.
  if (bytes.size() > kMaxNoteBytes) {
    throw RuntimeError(error_code::kWriteError,
                       "write " + start + "* (a note of " + std::to_string(bytes.size()) +
                           " bytes, more than " + std::to_string(kMaxNoteBytes) + ")");
  }
  for (int attempt = 0; fd_ < 0 && attempt < kNameAttempts; ++attempt) {
    path_ = start + unforeseeable_suffix();
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) fail_file_operation(errno, "create", path_);
  // A note cut short by a full disk must not be left for a later run to
  // take as whole (its own check would find it cut, but nothing is left
  // that nobody will read).
  struct RemoveUnlessWritten {
    NoteFile& note;
    bool written = false;
    ~RemoveUnlessWritten() {
      if (!written) note.remove();
    }
  } cleanup{*this};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail_file_operation(n < 0 ? errno : ENOSPC, "write", path_);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd_) != 0) fail_file_operation(errno, "write", path_);
  flush_folder(dir.empty() ? "." : dir);
  cleanup.written = true;
}

NoteFile::~NoteFile() {
  if (fd_ >= 0) ::close(fd_);
}

void NoteFile::set_byte(uint64_t offset, uint8_t value) {
  ssize_t n = -1;
  do {
    n = ::pwrite(fd_, &value, 1, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n != 1) fail_file_operation(n < 0 ? errno : ENOSPC, "write", path_);
  if (::fdatasync(fd_) != 0) fail_file_operation(errno, "write", path_);
}

void NoteFile::remove() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) fail_file_operation(errno, "delete", path_);
}

std::vector<FoundNote> read_notes(const std::string& dir, std::string_view prefix) {
  std::vector<FoundNote> notes;
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (listing == nullptr) return notes;
  const std::string start = std::string(prefix) + ".";
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(start)) continue;
    FoundNote note{dir + std::string(name), {}};
    const int fd = ::open(note.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<uint64_t>(st.st_size) <= kMaxNoteBytes) {
      note.bytes.resize(static_cast<std::size_t>(st.st_size));
      std::size_t done = 0;
      while (done < note.bytes.size()) {
        const ssize_t n = ::pread(fd, note.bytes.data() + done, note.bytes.size() - done,
                                  static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      note.bytes.resize(done);
      notes.push_back(std::move(note));
    }
    ::close(fd);
  }
  ::closedir(listing);
  return notes;
}

}  // namespace mox
