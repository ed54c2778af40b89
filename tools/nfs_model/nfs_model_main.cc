// mox-nfs-model: mounts a backing folder as one network client sees a share
// (client.h). Two of them over one backing folder are two machines on one
// share.
//
//   mox-nfs-model [--attr-cache-ms N] [--negative-cache-ms N] [--flush-delay-ms N]
//                 [--exists-eacces] BACKING MOUNTPOINT
//
// Runs in the foreground until SIGTERM, SIGINT or SIGHUP (or an unmount),
// then unmounts.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "nfs_model/client.h"

namespace {

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--attr-cache-ms N] [--negative-cache-ms N] [--flush-delay-ms N] "
               "[--exists-eacces] BACKING MOUNTPOINT\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  mox::nfs_model::Options options;
  std::string backing, mountpoint;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--attr-cache-ms" && has_value) {
      options.attr_cache_ms = std::atoi(argv[++i]);
    } else if (arg == "--negative-cache-ms" && has_value) {
      options.negative_cache_ms = std::atoi(argv[++i]);
    } else if (arg == "--flush-delay-ms" && has_value) {
      options.flush_delay_ms = std::atoi(argv[++i]);
    } else if (arg == "--exists-eacces") {
      options.exists_as_eacces = true;
    } else if (!arg.starts_with("-") && backing.empty()) {
      backing = arg;
    } else if (!arg.starts_with("-") && mountpoint.empty()) {
      mountpoint = arg;
    } else {
      return usage(argv[0]);
    }
  }
  if (mountpoint.empty()) return usage(argv[0]);
  const int backing_dir = ::open(backing.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (backing_dir < 0) {
    std::perror(("mox-nfs-model: " + backing).c_str());
    return 1;
  }

  mox::nfs_model::Client client(backing_dir, options);
  char* fuse_argv[] = {argv[0], const_cast<char*>("-o"),
                       const_cast<char*>("fsname=mox-nfs-model,subtype=mox-nfs-model")};
  fuse_args args = FUSE_ARGS_INIT(3, fuse_argv);
  const fuse_lowlevel_ops& ops = mox::nfs_model::Client::operations();
  fuse_session* session = fuse_session_new(&args, &ops, sizeof ops, &client);
  if (session == nullptr) return 1;
  int status = 1;
  if (fuse_set_signal_handlers(session) == 0) {
    if (fuse_session_mount(session, mountpoint.c_str()) == 0) {
      status = fuse_session_loop(session) == 0 ? 0 : 1;
      fuse_session_unmount(session);
    }
    fuse_remove_signal_handlers(session);
  }
  fuse_session_destroy(session);
  ::close(backing_dir);
  return status;
}
