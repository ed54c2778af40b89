// A caller whose terminal speaks UTF-8: the PC bytes 128-255 the program
// sends leave as the UTF-8 of their characters, and the caller's UTF-8
// comes in as PC bytes. A character the PC set lacks, and a malformed
// sequence, come in as "." (what a line typed by the caller shows for
// characters it cannot take). Sequences split across reads are joined.
#pragma once

#include <memory>
#include <string>

#include "base/pc_charset.h"
#include "platform/line_layer.h"

namespace mox {

class Utf8Line : public LineLayer {
 public:
  static constexpr uint8_t kStandIn = '.';

  explicit Utf8Line(std::unique_ptr<LineDevice> inner) : LineLayer(std::move(inner)) {}

  int read_available(uint8_t* buffer, int size) override;
  bool write_all(const std::string& bytes) override;

 private:
  Utf8Decoder decoder_;
  std::u32string decoded_;
  // Decoded bytes that did not fit the caller's buffer (a broken-off
  // sequence can give two bytes for one), handed out first next time.
  std::string ready_;
};

}  // namespace mox
