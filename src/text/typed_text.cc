#include "text/typed_text.h"

#include <string>

namespace mox {

Text without_control_bytes(std::string_view typed) {
  std::string kept(typed);
  for (char& c : kept) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 && byte != '\t') c = '.';
  }
  return Text(kept);
}

}  // namespace mox
