#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

#include "base/ending.h"
#include "base/text.h"

namespace mox {

namespace {

constexpr int kTempNameAttempts = 16;
constexpr std::size_t kSuffixDigits = 12;

}  // namespace

// From the kernel's random source, falling back to the clock and the process
// (never an error: the exclusive create is the guard).
std::string unforeseeable_suffix() {
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    bits = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(::getpid()) << 32) ^
           static_cast<uint64_t>(now.tv_sec);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%012llx",
                static_cast<unsigned long long>(bits & 0xFFFFFFFFFFFFull));
  return text;
}

std::string host_name_part() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string part;
  for (const char* c = host; *c != '\0'; ++c)
    part += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '-';
  return part;
}

namespace {

std::string directory_part(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool directory_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int dos_error_for_open(int errno_value, const std::string& path) {
  switch (errno_value) {
    case ENOENT:
      return directory_exists(directory_part(path)) ? error_code::kFileNotFound
                                                    : error_code::kPathNotFound;
    case ENOTDIR:
      return error_code::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return error_code::kTooManyOpenFiles;
    default:
      return error_code::kAccessDenied;
  }
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail_file_operation(errno, "write", path);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

bool is_hex_suffix(std::string_view text) {
  return text.size() == kSuffixDigits &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The start of this machine's copies of a rewrite: the temporary name and
// the host's name (letters, digits and dashes), then the unforeseeable part.
std::string copy_prefix(const std::string& temp_name) {
  return temp_name + "." + host_name_part() + ".";
}

// Copies a rewrite left on this machine when its writer was killed before
// the rename: each writer holds a lock on its copy while it writes, so a
// copy whose lock can be taken has no writer left and goes. Only this
// machine's copies are looked at, as a lock is sure only between processes
// of one machine (a share may keep locks to each client); a copy in use, or
// anything that is not a plain file, stays.
void remove_abandoned_copies(const std::string& dir, const std::string& prefix) {
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || !is_hex_suffix(name.substr(prefix.size()))) continue;
    const std::string path = dir + std::string(name);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fcntl(fd, F_OFD_SETLK, &whole) == 0)
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(listing);
}

}  // namespace

void fail_file_operation(int errno_value, std::string_view operation, const std::string& path) {
  int code = error_code::kWriteError;
  if (operation == "open" || operation == "create" || operation == "delete" ||
      operation == "rename") {
    code = dos_error_for_open(errno_value, path);
  } else if (operation == "read") {
    code = error_code::kReadPastEnd;
  }
  std::string what = std::string(operation) + " " + path;
  if (errno_value != 0) what += ": " + std::string(std::strerror(errno_value));
  throw RuntimeError(code, what);
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<FileStamp> file_stamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                   static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                   static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

bool stamp_settled(const FileStamp& stamp) {
  constexpr int64_t kSettleSeconds = 3;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) - stamp.modified_s > kSettleSeconds;
}

void delete_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail_file_operation(errno, "delete", path);
}

std::string find_existing(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return path;
  const std::string dir = directory_part(path);
  const std::string wanted = upper_case(path.substr(path.rfind('/') + 1)).str();
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), ::closedir);
  if (!listing) return path;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (upper_case(entry->d_name).str() == wanted) {
      return path.rfind('/') == std::string::npos
                 ? std::string(entry->d_name)
                 : path.substr(0, path.rfind('/') + 1) + entry->d_name;
    }
  }
  return path;
}

void require_directory(const std::string& path) {
  // A change of directory knows only one failure, "path not found"; an empty
  // name is no exception.
  if (!directory_exists(path)) {
    throw RuntimeError(error_code::kPathNotFound,
                       "change directory " + path + ": no such directory");
  }
}

std::string current_directory() {
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

std::string read_whole_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail_file_operation(errno, "open", path);
  FdCloser closer{fd};
  std::string content;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_file_operation(errno, "read", path);
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

std::vector<std::string> read_text_lines(const std::string& path) {
  return text_lines(read_whole_file(path));
}

std::vector<std::string> text_lines(std::string_view content) {
  content = content.substr(0, content.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    auto end = content.find_first_of("\r\n", start);
    if (end == std::string::npos) end = content.size();
    lines.emplace_back(content.substr(start, end - start));
    start = end + 1;
    // CR LF, and CR CR LF (a DOS file converted twice), is one line end.
    if (end < content.size() && content[end] == '\r') {
      if (content.compare(start, 1, "\n") == 0) {
        ++start;
      } else if (content.compare(start, 2, "\r\n") == 0) {
        start += 2;
      }
    }
  }
  return lines;
}

void append_to_file(const std::string& path, std::string_view bytes, bool create) {
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) fail_file_operation(errno, "open", path);
  FdCloser closer{fd};
  write_all(fd, bytes, path);
  // On a network share the close is when the bytes reach the server, and
  // where a failure to write them shows.
  closer.fd = -1;
  if (::close(fd) != 0) fail_file_operation(errno, "write", path);
}

void replace_file(const std::string& path, const std::string& temp_path, std::string_view bytes) {
  // A file linked into place stays linked: the new copy replaces the file the
  // link leads to, made beside it so that the rename stays on its file system.
  std::string target = path;
  std::string temp = temp_path;
  const std::string temp_name = temp_path.substr(temp_path.rfind('/') + 1);
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
      temp = target.substr(0, target.rfind('/') + 1) + temp_name;
    }
  }
  struct stat old {};
  const bool had_old = ::stat(target.c_str(), &old) == 0;
  // The temporary file is the program's own: created new under a name no
  // other node or user can foresee, never through a link planted at it, and
  // readable by its owner alone until it has the old file's mode.
  const std::string dir = temp.substr(0, temp.rfind('/') + 1);
  const std::string prefix = copy_prefix(temp_name);
  remove_abandoned_copies(dir, prefix);
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kTempNameAttempts; ++attempt) {
    temp = dir + prefix + unforeseeable_suffix();
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) fail_file_operation(errno, "create", temp);
  // Held until the copy is renamed or removed: the sign that it is in use.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  (void)::fcntl(fd, F_OFD_SETLK, &whole);
  // A failed write or rename leaves the old file as it was and no copy behind.
  struct RemoveUnlessRenamed {
    const std::string& path;
    bool renamed = false;
    ~RemoveUnlessRenamed() {
      if (!renamed) ::unlink(path.c_str());
    }
  } cleanup{temp};
  // Closed (its lock let go) after the rename, before a failed copy is removed.
  FdCloser closer{fd};
  write_all(fd, bytes, temp);
  if (had_old) {
    // The owner before the mode, as a change of owner clears the set-id
    // bits. Only root may give a file away; anyone else's copy keeps the
    // mode alone.
    (void)::fchown(fd, old.st_uid, old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
  }
  if (::fsync(fd) != 0) fail_file_operation(errno, "write", temp);
  if (::rename(temp.c_str(), target.c_str()) != 0) fail_file_operation(errno, "rename", target);
  cleanup.renamed = true;
}

RecordFile::RecordFile(const std::string& path, Mode mode) : path_(path) {
  int flags = O_CLOEXEC;
  if (mode == Mode::kRead) flags |= O_RDONLY;
  if (mode == Mode::kReadWrite) flags |= O_RDWR;
  if (mode == Mode::kReadWriteCreate) flags |= O_RDWR | O_CREAT;
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) fail_file_operation(errno, mode == Mode::kReadWriteCreate ? "create" : "open", path);
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

uint64_t RecordFile::size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) fail_file_operation(errno, "read", path_);
  return static_cast<uint64_t>(st.st_size);
}

void RecordFile::read_at(uint64_t offset, std::vector<uint8_t>& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_file_operation(errno, "read", path_);
    if (n == 0) fail_file_operation(0, "read", path_ + " (record past the end)");
    done += static_cast<std::size_t>(n);
  }
}

bool RecordFile::pwrite_all(uint64_t offset, const uint8_t* bytes, std::size_t size, int* error) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void RecordFile::write_at(uint64_t offset, const std::vector<uint8_t>& bytes) {
  const uint64_t size_before = size();
  // What the write will overwrite, to put back if it fails.
  std::vector<uint8_t> old(
      offset < size_before ? std::min<uint64_t>(bytes.size(), size_before - offset) : 0);
  if (!old.empty()) read_at(offset, old);
  int error = 0;
  if (pwrite_all(offset, bytes.data(), bytes.size(), &error)) return;
  int ignored = 0;
  if (!old.empty()) (void)pwrite_all(offset, old.data(), old.size(), &ignored);
  if (offset + bytes.size() > size_before) (void)::ftruncate(fd_, static_cast<off_t>(size_before));
  fail_file_operation(error, "write", path_);
}

void RecordFile::sync() {
  if (::fsync(fd_) != 0) fail_file_operation(errno, "write", path_);
}

void RecordFile::close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) fail_file_operation(errno, "write", path_);
}

void sync_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail_file_operation(errno, "open", path);
  FdCloser closer{fd};
  if (::fsync(fd) != 0) fail_file_operation(errno, "write", path);
}

}  // namespace mox
