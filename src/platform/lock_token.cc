#include "platform/lock_token.h"

#include <sys/random.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/files.h"

namespace mox {

namespace {

// The machine's name as the program's file names carry it; never empty, as
// the token's fields are read by their blanks.
std::string host_name() {
  const std::string part = host_name_part();
  return part.empty() ? "unknown" : part;
}

// Field 22 of /proc/PID/stat; empty when there is no such process. The
// fields after the name are counted from its closing parenthesis, as the
// name may hold spaces and parentheses of its own.
std::string start_time_of(const std::string& process) {
  std::ifstream stat("/proc/" + process + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return {};
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return {};
  std::istringstream fields(line.substr(name_end + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i)
    if (!(fields >> field)) return {};
  return field;
}

}  // namespace

std::string new_lock_identity() {
  uint64_t number = 0;
  if (::getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number)) {
    // Without the kernel's randomness the address and the time still differ
    // between two holders of one process.
    number = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&number)) ^
             static_cast<uint64_t>(::time(nullptr));
  }
  char random[32];
  std::snprintf(random, sizeof random, "%016" PRIx64, number);
  const std::string self = std::to_string(::getpid());
  const std::string start = start_time_of("self");
  return "mox " + host_name() + " " + self + " " + (start.empty() ? "0" : start) + " " + random;
}

std::string lock_line(const std::string& identity, uint32_t renewal) {
  char count[16];
  std::snprintf(count, sizeof count, " %08" PRIx32 "\n", renewal);
  return identity + count;
}

bool held_by(std::string_view contents, const std::string& identity) {
  return contents.size() > identity.size() && contents.starts_with(identity) &&
         contents[identity.size()] == ' ';
}

bool holder_lives_here(std::string_view contents) {
  std::istringstream fields{std::string(contents)};
  std::string mox, host, process, start;
  if (!(fields >> mox >> host >> process >> start) || mox != "mox" || host != host_name())
    return false;
  if (process.find_first_not_of("0123456789") != std::string::npos || start == "0") return false;
  return start_time_of(process) == start;
}

}  // namespace mox
