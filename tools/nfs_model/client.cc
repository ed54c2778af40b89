/*
 * Serves a backing directory through FUSE's low-level interface, answering every request from the
 * client's own state rather than the kernel's: a node table keyed by inode number with a reverse
 * map from path, attributes cached for attr_cache_ms, names cached as absent for
 * negative_cache_ms, and a page cache per node. lookup, create and mkdir give a path a node;
 * remove, rename and an exclusive create forget names, and a node whose name is gone lives on
 * until its last release. open and create refresh attributes and drop clean pages, while writes
 * stay dirty in the cache until flush, fsync, release or a truncation writes them back after
 * flush_delay_ms. operations() routes each kernel callback to the Client stored as the session's
 * user data.
 */
#include "nfs_model/client.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace mox::nfs_model {

namespace {

// The steady clock is used only for differences, so cache ages are not disturbed by changes to the
// wall clock.
int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A file handle names its node, and whether it appends: the kernel hands
// the open flags to open and create only.
uint64_t handle(fuse_ino_t ino, bool append) {
  // Example: inode 5 opened for append gives handle 11 (5 << 1 | 1), and without append 10;
  // appends() reads the low bit back, and node numbers come from the inode argument, not from this
  // handle.
  return (static_cast<uint64_t>(ino) << 1) | (append ? 1 : 0);
}
bool appends(const fuse_file_info* fi) {
  return (fi->fh & 1) != 0;
}

// Every callback in operations() comes through here, so the session must have been created with
// this Client as its user data.
Client& client_of(fuse_req_t req) {
  return *static_cast<Client*>(fuse_req_userdata(req));
}

}  // namespace

Client::Client(int backing_dir, Options options) : backing_(backing_dir), options_(options) {
  // The root's path "." is special-cased by child_path, so its entries are named "host", not
  // "./host", as the *at calls relative to backing_ expect.
  nodes_.try_emplace(FUSE_ROOT_ID).first->second.path = std::string(1, '.');
}

Client::Node* Client::node(fuse_ino_t ino) {
  const auto found = nodes_.find(ino);
  return found == nodes_.end() ? nullptr : &found->second;
}

std::string Client::child_path(fuse_ino_t parent, const char* name) {
  const Node* p = node(parent);
  if (p == nullptr) return {};
  // Empty when the parent node is unknown; callers turn that into ENOENT. Example: parent "host"
  // and name "player.dat" give "host/player.dat".
  return p->path == "." ? std::string(name) : p->path + "/" + name;
}

fuse_ino_t Client::node_for(const std::string& path) {
  if (const auto found = by_path_.find(path); found != by_path_.end()) return found->second;
  // A name not yet mapped gets the next number; numbers are never handed out twice, even after a
  // node is erased.
  const fuse_ino_t ino = next_ino_++;
  nodes_[ino].path = path;
  by_path_[path] = ino;
  return ino;
}

// The name no longer leads to its node: a file still open here keeps it
// until it is closed, and the name's next lookup makes a new node.
void Client::forget_path(const std::string& path) {
  const auto found = by_path_.find(path);
  if (found == by_path_.end()) return;
  const fuse_ino_t ino = found->second;
  by_path_.erase(found);
  Node& n = nodes_.at(ino);
  n.gone = true;
  // An open node stays in nodes_ with gone set; release erases it when its open count reaches
  // zero.
  if (n.opened == 0) nodes_.erase(ino);
}

bool Client::known_absent(const std::string& path) const {
  const auto found = absent_.find(path);
  // The entry is left in absent_ after it expires; it only stops counting. With negative_cache_ms
  // at 0 this is never true.
  return found != absent_.end() && now_ms() - found->second < options_.negative_cache_ms;
}

void Client::seen_absent(const std::string& path) {
  // Nothing is recorded when the negative cache is off.
  if (options_.negative_cache_ms > 0) absent_[path] = now_ms();
}

bool Client::attr_fresh(const Node& n) const {
  // attr_at_ms of -1 (set by rename) marks attributes as never fetched; with attr_cache_ms at 0
  // they are always stale.
  return n.attr_at_ms >= 0 && now_ms() - n.attr_at_ms < options_.attr_cache_ms;
}

// Asks the server for the node's attributes: an open file's own, else the
// name's.
int Client::refresh(Node& n) {
  struct stat st {};
  // An open descriptor wins, so a file renamed or unlinked while open still answers; a forgotten
  // name without one gives ENOENT; otherwise the path is asked without following symlinks.
  const int result = n.fd >= 0 ? ::fstat(n.fd, &st)
                     : n.gone  ? (errno = ENOENT, -1)
                               : ::fstatat(backing_, n.path.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (result != 0) return -errno;
  n.attr = st;
  n.attr_at_ms = now_ms();
  // Unsent writes past the server's end still count. Example: server size 100, dirty bytes up to
  // 150, so size 150.
  n.size = std::max(static_cast<uint64_t>(st.st_size), n.cache.dirty_end());
  return 0;
}

struct stat Client::attr_of(const Node& n) const {
  struct stat st = n.attr;
  // Only a regular file's size is replaced by this client's view.
  if (S_ISREG(st.st_mode)) st.st_size = static_cast<off_t>(n.size);
  return st;
}

int Client::write_back(Node& n) {
  // With nothing dirty there is no delay and no server call.
  if (!n.cache.dirty()) return 0;
  if (n.fd < 0) return -EBADF;
  std::this_thread::sleep_for(std::chrono::milliseconds(options_.flush_delay_ms));
  if (const int err = n.cache.write_back(n.fd); err != 0) return err;
  // Re-reads attributes so the size and times reflect the server after the write.
  return refresh(n);
}

// Every answer is the client's own: the kernel keeps no entry or attribute.
fuse_entry_param Client::entry(fuse_ino_t ino) const {
  // The timeouts stay zero from the value-initialisation, so the kernel asks again on each use.
  fuse_entry_param e{};
  e.ino = ino;
  e.attr = attr_of(nodes_.at(ino));
  return e;
}

void Client::lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
  const std::string path = child_path(parent, name);
  if (path.empty()) return (void)fuse_reply_err(req, ENOENT);
  const fuse_entry_param none{};
  // A reply with inode 0 is FUSE's negative entry; the absence is remembered only in absent_.
  if (known_absent(path)) return (void)fuse_reply_entry(req, &none);
  struct stat st {};
  if (::fstatat(backing_, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    const int err = errno;
    if (err != ENOENT) return (void)fuse_reply_err(req, err);
    // The name is gone on the server, so any node it led to is dropped and a later file of that
    // name gets a new node.
    forget_path(path);
    seen_absent(path);
    return (void)fuse_reply_entry(req, &none);
  }
  absent_.erase(path);
  const fuse_ino_t ino = node_for(path);
  Node& n = nodes_.at(ino);
  // Attributes still fresh are kept even though fstatat just returned the server's, so the reply
  // shows the cached view until it expires.
  if (!attr_fresh(n)) {
    n.attr = st;
    n.attr_at_ms = now_ms();
    n.size = std::max(static_cast<uint64_t>(st.st_size), n.cache.dirty_end());
  }
  const fuse_entry_param e = entry(ino);
  fuse_reply_entry(req, &e);
}

void Client::getattr(fuse_req_t req, fuse_ino_t ino) {
  Node* n = node(ino);
  if (n == nullptr) return (void)fuse_reply_err(req, ENOENT);
  if (!attr_fresh(*n)) {
    if (const int err = refresh(*n); err != 0) return (void)fuse_reply_err(req, -err);
  }
  const struct stat st = attr_of(*n);
  fuse_reply_attr(req, &st, 0);
}

void Client::setattr(fuse_req_t req, fuse_ino_t ino, const struct stat& want, int to_set) {
  Node* n = node(ino);
  if (n == nullptr) return (void)fuse_reply_err(req, ENOENT);
  // An open descriptor is used when there is one, so changes reach the same file even if its name
  // has moved.
  const bool by_fd = n->fd >= 0;
  const char* path = n->path.c_str();
  int result = 0;
  if (to_set & FUSE_SET_ATTR_SIZE) {
    // Dirty pages are written first and every page dropped, so neither a stale page nor a later
    // write back can undo the new size; a failed write back stops before the truncate.
    if (const int err = write_back(*n); err != 0) return (void)fuse_reply_err(req, -err);
    n->cache.drop_all();
    if (by_fd) {
      result = ::ftruncate(n->fd, want.st_size);
    } else {
      const int fd = ::openat(backing_, path, O_WRONLY | O_CLOEXEC);
      result = fd < 0 ? -1 : ::ftruncate(fd, want.st_size);
      if (fd >= 0) ::close(fd);
    }
  }
  // Each later change runs only if the ones before succeeded, so errno at the end is the first
  // failure's.
  if (result == 0 && (to_set & FUSE_SET_ATTR_MODE)) {
    result = by_fd ? ::fchmod(n->fd, want.st_mode) : ::fchmodat(backing_, path, want.st_mode, 0);
  }
  if (result == 0 && (to_set & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID))) {
    // An id of -1 leaves that owner or group unchanged.
    const uid_t uid = (to_set & FUSE_SET_ATTR_UID) ? want.st_uid : static_cast<uid_t>(-1);
    const gid_t gid = (to_set & FUSE_SET_ATTR_GID) ? want.st_gid : static_cast<gid_t>(-1);
    result = by_fd ? ::fchown(n->fd, uid, gid)
                   : ::fchownat(backing_, path, uid, gid, AT_SYMLINK_NOFOLLOW);
  }
  if (result == 0 && (to_set & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME))) {
    // UTIME_OMIT leaves a time as it is; UTIME_NOW sets it to the current time.
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (to_set & FUSE_SET_ATTR_ATIME) {
      times[0] = (to_set & FUSE_SET_ATTR_ATIME_NOW) ? timespec{0, UTIME_NOW} : want.st_atim;
    }
    if (to_set & FUSE_SET_ATTR_MTIME) {
      times[1] = (to_set & FUSE_SET_ATTR_MTIME_NOW) ? timespec{0, UTIME_NOW} : want.st_mtim;
    }
    result =
        by_fd ? ::futimens(n->fd, times) : ::utimensat(backing_, path, times, AT_SYMLINK_NOFOLLOW);
  }
  if (result != 0) return (void)fuse_reply_err(req, errno);
  // The reply carries the server's attributes after the change, not the requested ones.
  if (const int err = refresh(*n); err != 0) return (void)fuse_reply_err(req, -err);
  const struct stat st = attr_of(*n);
  fuse_reply_attr(req, &st, 0);
}

void Client::open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  Node* n = node(ino);
  if (n == nullptr) return (void)fuse_reply_err(req, ENOENT);
  // One backing descriptor per node is shared by every open of it; opened counts those opens.
  if (n->fd < 0) {
    int fd = ::openat(backing_, n->path.c_str(), O_RDWR | O_CLOEXEC);
    // Falls back to read-only where read-write is refused, e.g. a directory or a read-only file.
    if (fd < 0 && (errno == EACCES || errno == EISDIR || errno == EROFS)) {
      fd = ::openat(backing_, n->path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return (void)fuse_reply_err(req, errno);
    n->fd = fd;
  }
  ++n->opened;
  // Close-to-open: what the server holds now, and none of the pages read
  // before.
  (void)refresh(*n);
  n->cache.drop_clean();
  // Direct I/O sends every read and write to these handlers instead of the kernel's page cache.
  fi->direct_io = 1;
  fi->keep_cache = 0;
  fi->fh = handle(ino, (fi->flags & O_APPEND) != 0);
  fuse_reply_open(req, fi);
}

void Client::create(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode,
                    fuse_file_info* fi) {
  const std::string path = child_path(parent, name);
  if (path.empty()) return (void)fuse_reply_err(req, ENOENT);
  const bool exclusive = (fi->flags & O_EXCL) != 0;
  const int fd = ::openat(backing_, path.c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC | (fi->flags & (O_EXCL | O_TRUNC)), mode);
  if (fd < 0) {
    const int err = errno;
    // With exists_as_eacces set, an O_EXCL create of an existing name reports EACCES instead of
    // EEXIST.
    return (void)fuse_reply_err(req, err == EEXIST && options_.exists_as_eacces ? EACCES : err);
  }
  absent_.erase(path);
  if (exclusive) forget_path(path);  // a new file, whatever the name led to before
  const fuse_ino_t ino = node_for(path);
  Node& n = nodes_.at(ino);
  // A non-exclusive create of a name already open keeps the existing descriptor and closes the new
  // one; after an exclusive create node_for has made a fresh node, so the new descriptor is kept.
  if (n.fd < 0) {
    n.fd = fd;
  } else {
    ::close(fd);
  }
  ++n.opened;
  (void)refresh(n);
  n.cache.drop_clean();
  fi->direct_io = 1;
  fi->keep_cache = 0;
  fi->fh = handle(ino, (fi->flags & O_APPEND) != 0);
  const fuse_entry_param e = entry(ino);
  fuse_reply_create(req, &e, fi);
}

void Client::read(fuse_req_t req, fuse_ino_t ino, std::size_t size, off_t offset) {
  Node* n = node(ino);
  // Reads need a descriptor opened by open or create; n->size, this client's idea of the size, is
  // handed to the cache with the range.
  if (n == nullptr || n->fd < 0) return (void)fuse_reply_err(req, EBADF);
  std::string bytes;
  if (const int err = n->cache.read(n->fd, static_cast<uint64_t>(offset), size, n->size, bytes);
      err != 0) {
    return (void)fuse_reply_err(req, -err);
  }
  fuse_reply_buf(req, bytes.data(), bytes.size());
}

void Client::write(fuse_req_t req, fuse_ino_t ino, const char* bytes, std::size_t size,
                   off_t offset, const fuse_file_info* fi) {
  Node* n = node(ino);
  if (n == nullptr || n->fd < 0) return (void)fuse_reply_err(req, EBADF);
  uint64_t at = static_cast<uint64_t>(offset);
  if (appends(fi)) {
    // An append goes where this client believes the end is: the server's end
    // now, or further with its own unsent writes, never another client's.
    struct stat st {};
    // Example: this client's size 120 and the server's 100 put the append at 120; this client's
    // 100 and the server's 130 put it at 130.
    if (::fstat(n->fd, &st) == 0) n->size = std::max(n->size, static_cast<uint64_t>(st.st_size));
    at = n->size;
  }
  if (const int err = n->cache.write(n->fd, at, std::string_view(bytes, size)); err != 0) {
    return (void)fuse_reply_err(req, -err);
  }
  // Example: 10 bytes written at 120 make the size 130.
  n->size = std::max(n->size, at + size);
  fuse_reply_write(req, size);
}

void Client::flush(fuse_req_t req, fuse_ino_t ino) {
  Node* n = node(ino);
  if (n == nullptr) return (void)fuse_reply_err(req, EBADF);
  // write_back returns a negative errno or 0, so this replies with success or the positive error.
  fuse_reply_err(req, -write_back(*n));
}

void Client::release(fuse_req_t req, fuse_ino_t ino) {
  Node* n = node(ino);
  // A release of an unknown node still reports success.
  if (n == nullptr) return (void)fuse_reply_err(req, 0);
  (void)write_back(*n);
  // On the last close the descriptor and every cached page go, and a node whose name was forgotten
  // meanwhile is erased.
  if (--n->opened == 0) {
    ::close(n->fd);
    n->fd = -1;
    n->cache.drop_all();
    if (n->gone) nodes_.erase(ino);
  }
  fuse_reply_err(req, 0);
}

void Client::mkdir(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode) {
  const std::string path = child_path(parent, name);
  if (path.empty()) return (void)fuse_reply_err(req, ENOENT);
  if (::mkdirat(backing_, path.c_str(), mode) != 0) return (void)fuse_reply_err(req, errno);
  absent_.erase(path);
  // Any older node under this name is forgotten so the new directory gets its own node.
  forget_path(path);
  const fuse_ino_t ino = node_for(path);
  if (const int err = refresh(nodes_.at(ino)); err != 0) return (void)fuse_reply_err(req, -err);
  const fuse_entry_param e = entry(ino);
  fuse_reply_entry(req, &e);
}

void Client::remove(fuse_req_t req, fuse_ino_t parent, const char* name, bool directory) {
  const std::string path = child_path(parent, name);
  if (path.empty()) return (void)fuse_reply_err(req, ENOENT);
  if (::unlinkat(backing_, path.c_str(), directory ? AT_REMOVEDIR : 0) != 0) {
    return (void)fuse_reply_err(req, errno);
  }
  forget_path(path);
  // The name is now cached as absent, so lookups within negative_cache_ms do not ask the server.
  seen_absent(path);
  fuse_reply_err(req, 0);
}

void Client::rename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t new_parent,
                    const char* new_name, unsigned int flags) {
  const std::string from = child_path(parent, name);
  const std::string to = child_path(new_parent, new_name);
  if (from.empty() || to.empty()) return (void)fuse_reply_err(req, ENOENT);
  // Exchanges are refused before the server is touched.
  if (flags & RENAME_EXCHANGE) return (void)fuse_reply_err(req, EINVAL);
  if (::renameat2(backing_, from.c_str(), backing_, to.c_str(), flags) != 0) {
    return (void)fuse_reply_err(req, errno);
  }
  // The node the target name led to is replaced, and the old name is now cached as absent.
  forget_path(to);
  absent_.erase(to);
  seen_absent(from);
  // The node and everything below it (a directory's) move to the new name.
  std::vector<std::pair<std::string, fuse_ino_t>> moved;
  for (auto it = by_path_.begin(); it != by_path_.end();) {
    // The "/" keeps a sibling such as "ab" from matching when "a" moves. Example: "a" to "b" turns
    // "a/x" into "b/x".
    if (it->first == from || it->first.starts_with(from + "/")) {
      moved.emplace_back(to + it->first.substr(from.size()), it->second);
      // Entries are taken out first and put back after the loop, so new keys cannot be met again
      // by the same iteration.
      it = by_path_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [path, ino] : moved) {
    by_path_[path] = ino;
    nodes_.at(ino).path = path;
    // Cleared so the next getattr asks the server under the new name.
    nodes_.at(ino).attr_at_ms = -1;
  }
  fuse_reply_err(req, 0);
}

void Client::opendir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  Node* n = node(ino);
  if (n == nullptr) return (void)fuse_reply_err(req, ENOENT);
  const int fd = ::openat(backing_, n->path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return (void)fuse_reply_err(req, errno);
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    ::close(fd);
    return (void)fuse_reply_err(req, err);
  }
  std::vector<DirEntry> listing;
  // The whole listing is read at opendir and served from this snapshot, so entries made later
  // appear only after the directory is opened again.
  while (const dirent* d = ::readdir(dir))
    listing.push_back({d->d_name, d->d_ino, d->d_type});
  ::closedir(dir);
  fi->fh = next_listing_++;
  listings_[fi->fh] = std::move(listing);
  fuse_reply_open(req, fi);
}

void Client::readdir(fuse_req_t req, std::size_t size, off_t offset, const fuse_file_info* fi) {
  const auto found = listings_.find(fi->fh);
  if (found == listings_.end()) return (void)fuse_reply_err(req, EBADF);
  const std::vector<DirEntry>& listing = found->second;
  std::string buffer(size, '\0');
  std::size_t used = 0;
  for (std::size_t i = static_cast<std::size_t>(offset); i < listing.size(); ++i) {
    struct stat st {};
    st.st_ino = listing[i].ino;
    // A d_type shifted left 12 bits gives the S_IF file type bits, e.g. DT_DIR 4 becomes 040000.
    st.st_mode = static_cast<mode_t>(listing[i].type) << 12;
    const std::size_t need =
        fuse_add_direntry(req, buffer.data() + used, size - used, listing[i].name.c_str(), &st,
                          static_cast<off_t>(i + 1));
    if (need > size - used) break;
    used += need;
  }
  fuse_reply_buf(req, buffer.data(), used);
}

void Client::releasedir(fuse_req_t req, const fuse_file_info* fi) {
  listings_.erase(fi->fh);
  fuse_reply_err(req, 0);
}

void Client::readlink(fuse_req_t req, fuse_ino_t ino) {
  Node* n = node(ino);
  if (n == nullptr) return (void)fuse_reply_err(req, ENOENT);
  char target[4096];
  // One byte is kept for the terminator, so targets longer than 4095 bytes are cut short.
  const ssize_t len = ::readlinkat(backing_, n->path.c_str(), target, sizeof target - 1);
  if (len < 0) return (void)fuse_reply_err(req, errno);
  target[len] = '\0';
  fuse_reply_readlink(req, target);
}

void Client::statfs(fuse_req_t req) {
  struct statvfs st {};
  if (::fstatvfs(backing_, &st) != 0) return (void)fuse_reply_err(req, errno);
  fuse_reply_statfs(req, &st);
}

const fuse_lowlevel_ops& Client::operations() {
  // The table is built once, on the first call.
  static const fuse_lowlevel_ops ops = [] {
    fuse_lowlevel_ops o{};
    o.lookup = [](fuse_req_t req, fuse_ino_t parent, const char* name) {
      client_of(req).lookup(req, parent, name);
    };
    // Nodes are freed by forget_path and release, not by the kernel's lookup counts.
    o.forget = [](fuse_req_t req, fuse_ino_t, uint64_t) { fuse_reply_none(req); };
    o.getattr = [](fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
      client_of(req).getattr(req, ino);
    };
    o.setattr = [](fuse_req_t req, fuse_ino_t ino, struct stat* attr, int to_set, fuse_file_info*) {
      client_of(req).setattr(req, ino, *attr, to_set);
    };
    o.readlink = [](fuse_req_t req, fuse_ino_t ino) { client_of(req).readlink(req, ino); };
    o.mkdir = [](fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode) {
      client_of(req).mkdir(req, parent, name, mode);
    };
    o.unlink = [](fuse_req_t req, fuse_ino_t parent, const char* name) {
      client_of(req).remove(req, parent, name, false);
    };
    o.rmdir = [](fuse_req_t req, fuse_ino_t parent, const char* name) {
      client_of(req).remove(req, parent, name, true);
    };
    o.rename = [](fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t new_parent,
                  const char* new_name, unsigned int flags) {
      client_of(req).rename(req, parent, name, new_parent, new_name, flags);
    };
    o.open = [](fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
      client_of(req).open(req, ino, fi);
    };
    o.read = [](fuse_req_t req, fuse_ino_t ino, std::size_t size, off_t offset, fuse_file_info*) {
      client_of(req).read(req, ino, size, offset);
    };
    o.write = [](fuse_req_t req, fuse_ino_t ino, const char* bytes, std::size_t size, off_t offset,
                 fuse_file_info* fi) { client_of(req).write(req, ino, bytes, size, offset, fi); };
    o.flush = [](fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
      client_of(req).flush(req, ino);
    };
    o.release = [](fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
      client_of(req).release(req, ino);
    };
    // fsync is answered as flush: dirty pages are written back, without an fsync of the backing
    // file.
    o.fsync = [](fuse_req_t req, fuse_ino_t ino, int, fuse_file_info*) {
      client_of(req).flush(req, ino);
    };
    o.opendir = [](fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
      client_of(req).opendir(req, ino, fi);
    };
    o.readdir = [](fuse_req_t req, fuse_ino_t, std::size_t size, off_t offset, fuse_file_info* fi) {
      // The listing is found by its handle, so the directory's inode is not needed.
      client_of(req).readdir(req, size, offset, fi);
    };
    o.releasedir = [](fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
      client_of(req).releasedir(req, fi);
    };
    o.statfs = [](fuse_req_t req, fuse_ino_t) { client_of(req).statfs(req); };
    o.create = [](fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode,
                  fuse_file_info* fi) { client_of(req).create(req, parent, name, mode, fi); };
    return o;
  }();
  return ops;
}

}  // namespace mox::nfs_model
