// One file's data as one network client holds it: the pages it has read and
// the pages it has written but not yet sent to the server. Reads on this
// client see its own unsent writes; other clients see the server's copy until
// a write-back. A dirty page goes back whole, as an NFS client does with a
// page it holds up to date, so bytes of the page that another client changed
// meanwhile are put back as this client last saw them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace mox::nfs_model {

class FileCache {
 public:
  static constexpr uint64_t kPageSize = 4096;

  // Up to `size` bytes from `offset`, no further than `file_size` (the size
  // this client believes the file has); pages not held are read from `fd`.
  // Fails with -errno.
  int read(int fd, uint64_t offset, uint64_t size, uint64_t file_size, std::string& out);
  // Keeps `bytes` at `offset` in the pages, unsent; -errno when a page
  // could not be read first.
  int write(int fd, uint64_t offset, std::string_view bytes);
  // Sends every dirty page whole to `fd`; afterwards the pages are clean.
  int write_back(int fd);
  // Forgets the clean pages, so the next read asks the server again.
  void drop_clean();
  void drop_all() { pages_.clear(); }

  bool dirty() const;
  // One past the last byte written and not yet sent; 0 when none.
  uint64_t dirty_end() const;

 private:
  struct Page {
    std::string bytes;  // as long as the file reaches into the page
    bool dirty = false;
  };
  int page(int fd, uint64_t index, Page*& out);

  std::map<uint64_t, Page> pages_;
};

}  // namespace mox::nfs_model
