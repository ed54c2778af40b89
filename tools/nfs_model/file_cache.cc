/*
 * Keeps a file's bytes in a map of 4096-byte pages keyed by page index, each filled from the
 * server's file by page() on first use. Both read and write go through page(), so a write first
 * loads the whole page. A later write_back therefore sends that page whole, including bytes this
 * client never wrote. Dirty pages stay until write_back clears their flag, and drop_clean then
 * lets the next read fetch from the server again.
 */
#include "nfs_model/file_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mox::nfs_model {

// Reads until the page is full or pread returns 0, and the page keeps only the bytes it got, so a
// page at or past the server's end of file is held short or empty. EINTR is retried; any other
// error returns -errno and holds nothing.
int FileCache::page(int fd, uint64_t index, Page*& out) {
  auto found = pages_.find(index);
  if (found == pages_.end()) {
    Page fresh;
    fresh.bytes.resize(kPageSize);
    std::size_t got = 0;
    while (got < kPageSize) {
      const ssize_t n = ::pread(fd, fresh.bytes.data() + got, kPageSize - got,
                                static_cast<off_t>(index * kPageSize + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -errno;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    fresh.bytes.resize(got);
    found = pages_.emplace(index, std::move(fresh)).first;
  }
  out = &found->second;
  return 0;
}

int FileCache::read(int fd, uint64_t offset, uint64_t size, uint64_t file_size, std::string& out) {
  out.clear();
  const uint64_t end = std::min(offset + size, file_size);
  const uint64_t unsent_end = dirty_end();
  // Example: the server holds 100 bytes and an unsent write covers 8192..8200; reading 0..8200
  // gives the 100 bytes, 3996 zeros, 4096 zeros for the empty page 1, then the 8 written bytes.
  for (uint64_t at = offset; at < end;) {
    Page* p = nullptr;
    if (const int err = page(fd, at / kPageSize, p); err != 0) return err;
    const uint64_t in_page = at % kPageSize;
    const uint64_t step = std::min(kPageSize - in_page, end - at);
    const uint64_t have =
        p->bytes.size() > in_page ? std::min<uint64_t>(step, p->bytes.size() - in_page) : 0;
    out.append(p->bytes, in_page, have);
    if (have < step) {
      // The server's copy ends here. Before a later unsent write the gap
      // reads as zeros; otherwise the read ends, as it would on the server.
      if (at + have >= unsent_end) break;
      out.append(step - have, '\0');
    }
    at += step;
  }
  return 0;
}

int FileCache::write(int fd, uint64_t offset, std::string_view bytes) {
  for (uint64_t done = 0; done < bytes.size();) {
    const uint64_t at = offset + done;
    Page* p = nullptr;
    if (const int err = page(fd, at / kPageSize, p); err != 0) return err;
    const uint64_t in_page = at % kPageSize;
    const uint64_t take = std::min<uint64_t>(kPageSize - in_page, bytes.size() - done);
    // Writing past the bytes the page holds pads it with zeros up to the write.
    if (p->bytes.size() < in_page + take) p->bytes.resize(in_page + take, '\0');
    p->bytes.replace(in_page, take, bytes.substr(done, take));
    p->dirty = true;
    done += take;
  }
  return 0;
}

int FileCache::write_back(int fd) {
  for (auto& [index, p] : pages_) {
    if (!p.dirty) continue;
    std::size_t sent = 0;
    while (sent < p.bytes.size()) {
      const ssize_t n = ::pwrite(fd, p.bytes.data() + sent, p.bytes.size() - sent,
                                 static_cast<off_t>(index * kPageSize + sent));
      if (n < 0 && errno == EINTR) continue;
      // A pwrite that sends 0 bytes counts as -EIO; on a failure, pages sent before it stay clean
      // and the rest stay dirty.
      if (n <= 0) return n < 0 ? -errno : -EIO;
      sent += static_cast<std::size_t>(n);
    }
    p.dirty = false;
  }
  return 0;
}

void FileCache::drop_clean() {
  std::erase_if(pages_, [](const auto& entry) { return !entry.second.dirty; });
}

bool FileCache::dirty() const {
  return std::any_of(pages_.begin(), pages_.end(), [](const auto& e) { return e.second.dirty; });
}

uint64_t FileCache::dirty_end() const {
  uint64_t end = 0;
  for (const auto& [index, p] : pages_)
    if (p.dirty) end = std::max(end, index * kPageSize + p.bytes.size());
  return end;
}

}  // namespace mox::nfs_model
