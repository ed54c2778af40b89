#include "base/text.h"

namespace mox {

Text& Text::operator+=(std::string_view more) {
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

}  // namespace mox
