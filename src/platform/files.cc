#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

#include "base/ending.h"
#include "base/text.h"

namespace mox {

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
  std::string content = read_whole_file(path);
  if (const auto eof_mark = content.find('\x1a'); eof_mark != std::string::npos) {
    content.resize(eof_mark);
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    auto end = content.find_first_of("\r\n", start);
    if (end == std::string::npos) end = content.size();
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
    if (end < content.size() && content[end] == '\r' && start < content.size() &&
        content[start] == '\n') {
      ++start;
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
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
      const std::string temp_name = temp_path.substr(temp_path.rfind('/') + 1);
      temp = target.substr(0, target.rfind('/') + 1) + temp_name;
    }
  }
  struct stat old {};
  const bool had_old = ::stat(target.c_str(), &old) == 0;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail_file_operation(errno, "create", temp);
  {
    FdCloser closer{fd};
    write_all(fd, bytes, temp);
    if (had_old) {
      // The owner before the mode, as a change of owner clears the set-id
      // bits. Only root may give a file away; anyone else's copy keeps the
      // mode alone.
      (void)::fchown(fd, old.st_uid, old.st_gid);
      (void)::fchmod(fd, old.st_mode & 07777);
    }
    if (::fsync(fd) != 0) fail_file_operation(errno, "write", temp);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    fail_file_operation(saved, "rename", target);
  }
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

void RecordFile::write_at(uint64_t offset, const std::vector<uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail_file_operation(errno, "write", path_);
    done += static_cast<std::size_t>(n);
  }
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
