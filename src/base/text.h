// Text: the game's string type, a byte string of at most 255 characters in the
// PC character set. Whatever is built longer (by construction or by joining) is
// cut at 255 characters, so no caller has to check lengths itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mox {

class Text {
 public:
  static constexpr std::size_t kMaxLength = 255;

  Text() = default;
  Text(const char* s) : Text(std::string_view(s)) {}
  Text(std::string_view s) : bytes_(s.substr(0, kMaxLength)) {}
  Text(const std::string& s) : Text(std::string_view(s)) {}

  const std::string& str() const { return bytes_; }
  std::string_view view() const { return bytes_; }
  operator std::string_view() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  char operator[](std::size_t i) const { return bytes_[i]; }

  Text& operator+=(std::string_view more);
  friend Text operator+(const Text& a, std::string_view b) {
    Text joined = a;
    joined += b;
    return joined;
  }
  friend Text operator+(const char* a, const Text& b) { return Text(a) + b.view(); }
  friend bool operator==(const Text& a, const Text& b) = default;
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Text& a, const char* b) { return a.view() == b; }
  friend bool operator==(const Text& a, const std::string& b) { return a.view() == b; }

 private:
  std::string bytes_;
};

// Letters a-z become A-Z; every other byte stays as it is.
Text upper_case(std::string_view s);

// Lines a caller types that the game hands on to other callers (a message in
// someone's mailbox, a contract read out at someone's arrival, a thought at
// the fire pit) keep their colour codes, which become colour on the reader's
// terminal, but a raw control byte would reach that terminal as it is, and an
// ESC in it could make the reader's terminal do anything the sender pleases.
// So every control byte (0-31 and DEL) becomes "."; a tab goes too, as it
// would move another caller's cursor where the sender pleases.
Text without_control_bytes(std::string_view text);

}  // namespace mox
