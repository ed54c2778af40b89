// One network client's view of a shared folder, as a FUSE file system over a
// backing folder that stands for the server. Two processes mounting the same
// backing folder behave like two machines sharing a board's folder:
//
// - written data stays in the client (FileCache) until the file is closed or
//   fsync'ed, then goes to the server a page at a time;
// - the attributes of a file (stat) come from the client's cache until they
//   are older than `attr_cache_ms`; opening a file asks the server again
//   (close-to-open), and so do the client's own changes;
// - whether a name exists is asked of the server at every lookup, unless
//   the client saw it missing within `negative_cache_ms`;
// - an exclusive create of a name the client believes is there fails with
//   EEXIST at once (the kernel asks for the name first); of a name it
//   believes free it goes to the server, which decides, and with
//   `exists_as_eacces` refuses an existing name with EACCES, as some shares
//   do.
//
// The kernel is told to cache nothing itself (direct I/O, no attribute or
// entry time-outs), so every one of these answers is this client's.
#pragma once

#define FUSE_USE_VERSION 34
#include <fuse_lowlevel.h>
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "nfs_model/file_cache.h"

namespace mox::nfs_model {

struct Options {
  int attr_cache_ms = 3000;
  int negative_cache_ms = 0;
  int flush_delay_ms = 2;  // the server's time to take one write-back
  bool exists_as_eacces = false;
};

class Client {
 public:
  Client(int backing_dir, Options options);

  static const fuse_lowlevel_ops& operations();

  // Each answers the request itself.
  void lookup(fuse_req_t req, fuse_ino_t parent, const char* name);
  void getattr(fuse_req_t req, fuse_ino_t ino);
  void setattr(fuse_req_t req, fuse_ino_t ino, const struct stat& want, int to_set);
  void open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi);
  void create(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, fuse_file_info* fi);
  void read(fuse_req_t req, fuse_ino_t ino, std::size_t size, off_t offset);
  void write(fuse_req_t req, fuse_ino_t ino, const char* bytes, std::size_t size, off_t offset,
             const fuse_file_info* fi);
  void flush(fuse_req_t req, fuse_ino_t ino);
  void release(fuse_req_t req, fuse_ino_t ino);
  void mkdir(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode);
  void remove(fuse_req_t req, fuse_ino_t parent, const char* name, bool directory);
  void rename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t new_parent,
              const char* new_name, unsigned int flags);
  void opendir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi);
  void readdir(fuse_req_t req, std::size_t size, off_t offset, const fuse_file_info* fi);
  void releasedir(fuse_req_t req, const fuse_file_info* fi);
  void readlink(fuse_req_t req, fuse_ino_t ino);
  void statfs(fuse_req_t req);

 private:
  struct Node {
    std::string path;   // below the backing folder; "." for its root
    bool gone = false;  // removed or replaced through this client
    struct stat attr {};
    int64_t attr_at_ms = -1;  // when asked of the server; -1: ask next time
    uint64_t size = 0;        // the server's, or further with unsent writes
    FileCache cache;
    int fd = -1;  // the server's file while it is open here
    int opened = 0;
  };
  struct DirEntry {
    std::string name;
    ino_t ino;
    unsigned char type;
  };

  Node* node(fuse_ino_t ino);
  std::string child_path(fuse_ino_t parent, const char* name);
  fuse_ino_t node_for(const std::string& path);
  void forget_path(const std::string& path);
  bool known_absent(const std::string& path) const;
  void seen_absent(const std::string& path);
  bool attr_fresh(const Node& n) const;
  int refresh(Node& n);
  struct stat attr_of(const Node& n) const;
  int write_back(Node& n);
  fuse_entry_param entry(fuse_ino_t ino) const;

  int backing_;
  Options options_;
  std::map<fuse_ino_t, Node> nodes_;
  std::map<std::string, fuse_ino_t> by_path_{{".", FUSE_ROOT_ID}};
  fuse_ino_t next_ino_ = FUSE_ROOT_ID + 1;
  std::map<std::string, int64_t> absent_;  // a name and when it was seen missing
  std::map<uint64_t, std::vector<DirEntry>> listings_;
  uint64_t next_listing_ = 1;
};

}  // namespace mox::nfs_model
