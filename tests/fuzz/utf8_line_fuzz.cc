// A UTF-8 caller's bytes, in reads cut at any byte and taken with any buffer
// size: what reaches the game is the PC byte of each character, "." for a
// character the PC set lacks and one "." for each malformed sequence (an
// overlong form, a surrogate, a code point past U+10FFFF, a sequence broken
// off, a stray continuation byte, 0xF8-0xFF); a sequence cut off by the end
// of the input gives nothing. PC bytes written to the caller read back as
// themselves.
//
// Input: see fuzz::chop_stream.
#include <cstdint>
#include <map>
#include <memory>

#include "base/pc_charset.h"
#include "fuzz_support.h"
#include "platform/utf8_line.h"

namespace mox {

namespace {

constexpr char32_t kMalformed = 0xFFFD;

// The code points of the whole input, decoded in one piece; `cut` tells
// whether it ends inside a sequence.
std::u32string reference_decode(std::string_view in, bool* cut = nullptr) {
  if (cut != nullptr) *cut = false;
  std::u32string out;
  std::size_t i = 0;
  while (i < in.size()) {
    const auto lead = static_cast<uint8_t>(in[i]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC0 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF8 ? 4
                                             : 0;
    if (length == 0) {
      out += kMalformed;
      ++i;
      continue;
    }
    std::size_t have = 1;
    while (have < length && i + have < in.size() &&
           (static_cast<uint8_t>(in[i + have]) & 0xC0) == 0x80)
      ++have;
    if (have < length) {
      if (i + have == in.size()) {  // still awaited when the input ends
        if (cut != nullptr) *cut = true;
        break;
      }
      out += kMalformed;  // the byte that broke it off starts anew
      i += have;
      continue;
    }
    constexpr uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = lead & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k)
      cp = (cp << 6) | (static_cast<uint8_t>(in[i + k]) & 0x3F);
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool bad = cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
    out += bad ? kMalformed : cp;
    i += length;
  }
  return out;
}

// The PC byte that shows each code point, found in the PC set's table.
std::string as_pc(const std::u32string& code_points) {
  static const std::map<char32_t, char> upper_half = [] {
    std::map<char32_t, char> bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
      bytes.emplace(pc_upper_code_point(static_cast<uint8_t>(b)), static_cast<char>(b));
    return bytes;
  }();
  std::string pc;
  for (const char32_t cp : code_points) {
    const auto found = upper_half.find(cp);
    pc += cp < 0x80 ? static_cast<char>(cp) : found != upper_half.end() ? found->second : '.';
  }
  return pc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fuzz::ChoppedStream stream =
      fuzz::chop_stream(std::string_view(reinterpret_cast<const char*>(data), size));
  auto scripted = std::make_unique<fuzz::ScriptedLine>(stream);
  const fuzz::ScriptedLine& caller = *scripted;
  Utf8Line line(std::move(scripted));

  bool cut = false;
  const std::u32string code_points = reference_decode(stream.bytes, &cut);
  MOX_FUZZ_CHECK(fuzz::read_until_gone(line, stream) == as_pc(code_points));

  // The decoder itself, a byte at a time: the PC set shows a surrogate or an
  // overlong form of a character it lacks as "." either way, the decoder not.
  Utf8Decoder decoder;
  std::u32string decoded;
  for (const char byte : stream.bytes)
    decoder.feed(static_cast<uint8_t>(byte), decoded);
  MOX_FUZZ_CHECK(decoded == code_points);
  MOX_FUZZ_CHECK(decoder.in_sequence() == cut);

  line.write_all(std::string(stream.bytes));
  MOX_FUZZ_CHECK(caller.writes().size() == 1);
  MOX_FUZZ_CHECK(as_pc(reference_decode(caller.writes()[0])) == stream.bytes);
  return 0;
}

}  // namespace mox
