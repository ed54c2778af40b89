/*
 * Lays out a test board on disk: host and module folders under one root, the module's shipped
 * files copied in, and for each node a node file and a drop file. ScratchBoard does this inside a
 * TempDir it owns.
 */
#include "harness/scratch_board.h"

#include <filesystem>

namespace mox::testing {

namespace fs = std::filesystem;

std::string drop_file_text(const NodeCaller& caller) {
  std::string text = "x\r\n0\r\nx\r\nx\r\n30\r\n" + caller.name + "\r\n" + caller.name + "\r\n\r\n";
  if (caller.speed == 0) return text + "0\r\n0\r\n0\r\n";
  return text + "1\r\n" + std::to_string(caller.speed) + "\r\n0\r\n" + caller.driver + "\r\n\r\n";
}

std::string host_dir_of(const std::string& root) {
  return root + "/host/";
}

std::string module_dir_of(const std::string& root) {
  return root + "/module";
}

void make_board(const std::string& root, const std::string& source_dir,
                const std::vector<NodeCaller>& callers) {
  const std::string host = host_dir_of(root);
  const std::string module = module_dir_of(root);
  fs::create_directories(host);
  fs::create_directories(module);
  for (const auto& entry : fs::directory_iterator(fs::path(source_dir) / "module"))
    fs::copy_file(entry.path(), module + "/" + entry.path().filename().string());
  write_file(host + "lognow.txt", "");
  for (std::size_t i = 0; i < callers.size(); ++i) {
    const std::string node = std::to_string(i + 1);
    write_file(host + "node" + node + ".dat", kNodeFile);
    write_file(host + "info." + node, drop_file_text(callers[i]));
  }
}

ScratchBoard::ScratchBoard(const std::string& source_dir, const std::vector<NodeCaller>& callers,
                           const std::string& prefix, const std::string& parent)
    : root(prefix, parent) {
  make_board(root.path(), source_dir, callers);
}

}  // namespace mox::testing
