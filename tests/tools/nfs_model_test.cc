// The share model (tools/nfs_model) as two machines see one folder through
// it: two mounts of one backing folder, each its own process. What make
// stress-share relies on is checked here: unsent writes stay on their
// mount, a dirty page goes back whole, attributes come from the cache, and
// an exclusive create is decided by the server.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness/files.h"
#include "harness/launcher.h"

namespace mox::testing {
namespace {

#ifdef MOX_NFS_MODEL
constexpr const char* kModel = MOX_NFS_MODEL;
#else
constexpr const char* kModel = "";
#endif

bool mounted(const std::string& path) {
  struct stat here {
  }, parent{};
  return ::stat(path.c_str(), &here) == 0 && ::stat((path + "/..").c_str(), &parent) == 0 &&
         here.st_dev != parent.st_dev;
}

// One mount of the backing folder: the model runs while this lives.
class ModelMount {
 public:
  ModelMount(const std::string& backing, const std::string& at,
             const std::vector<std::string>& options)
      : at_(at) {
    ChildSetup setup;
    setup.argv = {kModel};
    setup.argv.insert(setup.argv.end(), options.begin(), options.end());
    setup.argv.push_back(backing);
    setup.argv.push_back(at);
    pid_ = launch(setup);
    for (int i = 0; i < 100 && !mounted(at_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~ModelMount() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    if (mounted(at_)) ::umount2(at_.c_str(), MNT_DETACH);
  }
  ModelMount(const ModelMount&) = delete;
  ModelMount& operator=(const ModelMount&) = delete;
  bool up() const { return mounted(at_); }

 private:
  std::string at_;
  pid_t pid_ = -1;
};

std::string pread_all(int fd) {
  std::string bytes(4096, '\0');
  const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
  bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return bytes;
}

void pwrite_at(int fd, const std::string& bytes, off_t at) {
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()))
      << std::strerror(errno);
}

off_t size_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The errno of an exclusive create, 0 when it created the file.
int exclusive_create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

class NfsModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(kModel).empty()) {
      GTEST_SKIP() << "built without libfuse3: no mox-nfs-model";
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      GTEST_SKIP() << "no usable /dev/fuse";
    }
    ASSERT_EQ(::mkdir(server("").c_str(), 0755), 0);
  }

  // Both mounts, each with `options`; any earlier pair is unmounted first.
  void mount_both(const std::vector<std::string>& options) {
    a_.reset();
    b_.reset();
    ::mkdir(a("").c_str(), 0755);
    ::mkdir(b("").c_str(), 0755);
    a_ = std::make_unique<ModelMount>(server(""), a(""), options);
    b_ = std::make_unique<ModelMount>(server(""), b(""), options);
    ASSERT_TRUE(a_->up() && b_->up()) << "the model did not mount";
  }

  std::string server(const std::string& name) const { return dir_.path() + "/server/" + name; }
  std::string a(const std::string& name) const { return dir_.path() + "/a/" + name; }
  std::string b(const std::string& name) const { return dir_.path() + "/b/" + name; }

  TempDir dir_;
  std::unique_ptr<ModelMount> a_, b_;  // unmounted before the folder goes
};

TEST_F(NfsModelTest, WrittenDataStaysOnItsMountUntilFsyncOrClose) {
  mount_both({});
  for (const bool by_fsync : {true, false}) {
    SCOPED_TRACE(by_fsync ? "fsync" : "close");
    const std::string name = by_fsync ? "synced" : "closed";
    const int fd = ::open(a(name).c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    pwrite_at(fd, "unsent", 0);
    EXPECT_EQ(pread_all(fd), "unsent");  // the writer's own mount sees it
    EXPECT_EQ(read_file(b(name)), "");
    EXPECT_EQ(read_file(server(name)), "");
    if (by_fsync) {
      ASSERT_EQ(::fsync(fd), 0);
    }
    ::close(fd);
    EXPECT_EQ(read_file(b(name)), "unsent");
    EXPECT_EQ(read_file(server(name)), "unsent");
  }
}

// Two records on one page: B read it before A's change reached the server,
// and B's write-back of its own record puts A's back as it was.
TEST_F(NfsModelTest, ADirtyPageGoesBackWholeOverTheOtherMountsChange) {
  write_file(server("records"), "AAAABBBB");
  mount_both({});
  const int on_b = ::open(b("records").c_str(), O_RDWR);
  ASSERT_GE(on_b, 0) << std::strerror(errno);
  EXPECT_EQ(pread_all(on_b), "AAAABBBB");
  const int on_a = ::open(a("records").c_str(), O_RDWR);
  ASSERT_GE(on_a, 0) << std::strerror(errno);
  pwrite_at(on_a, "XXXX", 0);
  ::close(on_a);
  EXPECT_EQ(read_file(server("records")), "XXXXBBBB");
  pwrite_at(on_b, "YYYY", 4);
  ::close(on_b);
  EXPECT_EQ(read_file(server("records")), "AAAAYYYY");
}

TEST_F(NfsModelTest, StatComesFromTheCacheUntilItAgesOrTheFileIsOpened) {
  mount_both({"--attr-cache-ms", "400"});
  for (const bool by_opening : {true, false}) {
    SCOPED_TRACE(by_opening ? "opened" : "aged");
    const std::string name = by_opening ? "opened" : "aged";
    write_file(server(name), "1234");
    EXPECT_EQ(size_of(b(name)), 4);
    write_file(a(name), "12345678");
    EXPECT_EQ(size_of(b(name)), 4);
    if (by_opening) {
      EXPECT_EQ(read_file(b(name)), "12345678");
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(size_of(b(name)), 8);
  }
}

// B saw the lock missing; A takes it. B's exclusive create reaches the
// server only while B still believes the name free.
TEST_F(NfsModelTest, ExclusiveCreateOfANameTheOtherMountTookMeanwhile) {
  struct Case {
    std::vector<std::string> options;
    int expected;
  };
  const Case cases[] = {
      {{"--negative-cache-ms", "5000"}, EEXIST},
      {{"--negative-cache-ms", "5000", "--exists-eacces"}, EACCES},
      {{"--exists-eacces"}, EEXIST},  // B asks the server first and knows it is there
  };
  int round = 0;
  for (const Case& c : cases) {
    const std::string lock = "lock" + std::to_string(++round);
    SCOPED_TRACE(lock);
    mount_both(c.options);
    ASSERT_EQ(size_of(b(lock)), -1);
    ASSERT_EQ(exclusive_create(a(lock)), 0);
    EXPECT_EQ(exclusive_create(b(lock)), c.expected);
  }
}

// Each mount appends where it believes the end is: two appends open at once
// on two mounts land on the same bytes, and one is lost.
TEST_F(NfsModelTest, AppendsOpenAtOnceOnTwoMountsKeepOnlyOne) {
  write_file(server("news"), "first\n");
  mount_both({});
  const int on_a = ::open(a("news").c_str(), O_WRONLY | O_APPEND);
  const int on_b = ::open(b("news").c_str(), O_WRONLY | O_APPEND);
  ASSERT_TRUE(on_a >= 0 && on_b >= 0) << std::strerror(errno);
  ASSERT_EQ(::write(on_a, "from a\n", 7), 7);
  ASSERT_EQ(::write(on_b, "from b\n", 7), 7);
  ::close(on_a);
  ::close(on_b);
  EXPECT_EQ(read_file(server("news")), "first\nfrom b\n");
}

}  // namespace
}  // namespace mox::testing
