#include "harness/remote_visit.h"

namespace mox::testing {

ChildSetup remote_visit(const std::string& program, const std::string& host,
                        const std::string& module, int line, const std::string& console,
                        const std::string& port) {
  ChildSetup setup;
  setup.argv = {program, "1", host, module};
  setup.env = {{"MOX_PORT1", port}, {"MOX_CONSOLE", console}};
  setup.fds = {{3, line}, {0, kNullDevice}, {1, kNullDevice}};
  setup.new_session = true;
  return setup;
}

}  // namespace mox::testing
