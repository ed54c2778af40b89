/*
 * Reads one line for the door. next_stacked hands out the text before the first ";" in
 * stacked_input_. typed_line collects keys until Return, echoing each one. read_line takes a
 * stacked command first, and turns a newly typed line holding ";" into a stack only once
 * enable_stacking has been called.
 */
#include "door/line_editor.h"

#include "base/ending.h"

namespace mox {

LineEditor::LineEditor(KeyInput& keys, DoorOutput& output, const VisitOver& visit_over)
    : keys_(keys), output_(output), visit_over_(visit_over) {}

std::string LineEditor::next_stacked() {
  const std::string stacked = stacked_input_.str();
  // With the stack "a;b;c", this returns "a" and keeps "b;c". The next calls return "b" and then
  // "c", which leaves the stack empty.
  const auto semicolon = stacked.find(';');
  if (semicolon == std::string::npos) {
    stacked_input_ = Text();
    return stacked;
  }
  stacked_input_ = Text(stacked.substr(semicolon + 1));
  return stacked.substr(0, semicolon);
}

std::string LineEditor::typed_line() {
  std::string result;
  for (;;) {
    const std::optional<uint8_t> key = keys_.read_printable_key();
    // No key means the wait limits closed the visit.
    if (!key) throw VisitEnded{visit_over_.reason()};
    const uint8_t c = *key;
    if (c == 13) return result;
    if (c == 8) {
      if (!result.empty()) {
        result.pop_back();
        output_.write("\b \b");
      }
      continue;
    }
    // Past kMaxLength a character is still echoed but not kept.
    if (result.size() < Text::kMaxLength) result += static_cast<char>(c);
    output_.write(std::string(1, static_cast<char>(c)));
  }
}

std::string LineEditor::read_line() {
  std::string result = next_stacked();
  if (!result.empty()) {
    output_.write(result);
  } else {
    result = typed_line();
    if (result.find(';') != std::string::npos && stacking_) {
      stacked_input_ = Text(result);
      result = next_stacked();
    }
  }
  output_.write_line("");
  return result;
}

}  // namespace mox
