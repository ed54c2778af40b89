// mox.ins as the sysop may have written it: a first line whose first word is
// no number ends the visit with the invalid-number error and posts nothing;
// otherwise the draw Random(N) + 1 picks that line after the count line (an
// empty template past the file's end, whatever N claims), and the news gets
// it cleaned and cut, its first "*" the victim's name, held to 255 characters.
//
// Input: mox.ins, a zero byte, the victim's name, a zero byte, the random draws.
#include <sys/stat.h>

#include <cstdint>

#include "base/ending.h"
#include "base/numbers.h"
#include "castle/insults.h"
#include "data/insult_file.h"
#include "data/news.h"
#include "fuzz_support.h"
#include "harness/files.h"
#include "support/fakes.h"

namespace mox {

namespace {

// The first word of the first line, blanks and tabs around it.
std::optional<int32_t> reference_count(const std::vector<std::string>& lines) {
  if (lines.empty()) return std::nullopt;
  const std::string& first = lines[0];
  const std::size_t start = std::min(first.find_first_not_of(" \t"), first.size());
  const std::size_t end = std::min(first.find_first_of(" \t", start), first.size());
  return parse_int(std::string_view(first).substr(start, end - start));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzz::split_parts(data, size, 3);
  const std::string module = fuzz::scratch_dir();
  const std::string host = module + "/host/";
  static const bool made = [&] { return ::mkdir(host.c_str(), 0700) == 0; }();
  (void)made;
  testing::write_file(module + "/" + std::string(kInsultFileName), parts[0]);
  testing::write_file(host + "lognow.txt", "");

  testing::ScriptedDoor door;
  testing::FakeClock clock;
  TextOps io(door, clock);
  fuzz::ByteRandom random(parts[2]);
  Visit visit(io, random, clock);
  visit.module_dir = module;
  visit.host_dir = host;
  const Text victim(parts[1]);

  const std::vector<std::string> lines = fuzz::plain_lines(parts[0]);
  const std::optional<int32_t> count = reference_count(lines);
  try {
    post_insult(visit, victim);
    MOX_FUZZ_CHECK(count.has_value());
  } catch (const RuntimeError& error) {
    MOX_FUZZ_CHECK(!count && error.code() == error_code::kInvalidNumber);
    MOX_FUZZ_CHECK(testing::read_file(host + "lognow.txt").empty());
    return 0;
  }

  fuzz::ByteRandom same_draws(parts[2]);
  const std::size_t k = std::size_t{same_draws.draw(static_cast<uint16_t>(*count))} + 1;
  const std::string chosen = fuzz::plain_clean(k < lines.size() ? lines[k] : "");
  const std::size_t star = chosen.find('*');
  const std::string line = star == std::string::npos
                               ? chosen
                               : chosen.substr(0, star) + victim.str() + chosen.substr(star + 1);
  const std::string news = testing::read_file(host + "lognow.txt");
  MOX_FUZZ_CHECK(news == news_item_lines(Text(line)));
  MOX_FUZZ_CHECK(news.find("\r\n") <= 255);
  return 0;
}

}  // namespace mox
