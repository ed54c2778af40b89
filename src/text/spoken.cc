/*
 * Builds quoted speech from colour codes and quote marks; mark and colour are the shared pieces
 * every form uses.
 */
#include "text/spoken.h"

#include <string>

namespace mox {

namespace {

Text colour(char code) {
  // A zero code yields no text, so whatever colour came before runs on.
  if (code == 0) return {};
  return Text(std::string{'`', code});
}

Text mark(const Voice& voice) {
  return colour(voice.marks) + "\"";
}

}  // namespace

Text spoken(std::string_view words, Voice voice) {
  return spoken_opening(words, voice) + mark(voice);
}

Text spoken_opening(std::string_view words, Voice voice) {
  return mark(voice) + colour(voice.words) + words;
}

Text spoken_closing(std::string_view words, Voice voice) {
  return colour(voice.words) + words + mark(voice);
}

std::vector<Text> spoken_lines(std::initializer_list<std::string_view> lines, Voice voice) {
  std::vector<Text> quoted;
  for (std::string_view line : lines)
    quoted.push_back(colour(voice.words) + line);
  // A single line gets both the opening and the closing mark.
  if (quoted.empty()) return quoted;
  quoted.front() = mark(voice) + quoted.front();
  quoted.back() += mark(voice);
  return quoted;
}

}  // namespace mox
