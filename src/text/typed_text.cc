/*
 * Replaces each control byte, tab and DEL included, with a dot.
 */
#include "text/typed_text.h"

#include <string>

namespace mox {

Text without_control_bytes(std::string_view text) {
  std::string kept(text);
  for (char& c : kept) {
    // The cast keeps bytes above 127 from reading as negative, so they are kept.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '.';
  }
  return Text(kept);
}

}  // namespace mox
