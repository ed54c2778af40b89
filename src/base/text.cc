/*
 * Keeps Text within 255 bytes when joining. The upper-cased and control-free copies are rewritten
 * byte by byte in a std::string, which Text's constructor then cuts.
 */
#include "base/text.h"

namespace mox {

Text& Text::operator+=(std::string_view more) {
  // bytes_ never exceeds kMaxLength, so room cannot underflow: 250 bytes plus 10 more keeps only
  // 5.
  const std::size_t room = kMaxLength - bytes_.size();
  bytes_.append(more.substr(0, room));
  return *this;
}

Text upper_case(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return Text(out);
}

Text without_control_bytes(std::string_view text) {
  std::string kept(text);
  for (char& c : kept) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '.';
  }
  return Text(kept);
}

}  // namespace mox
