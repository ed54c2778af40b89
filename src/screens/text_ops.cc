/*
 * Implements TextOps by handing the door prepared text: each written text gets the green prefix
 * while green_prefix is set, then has its colour codes expanded to ANSI sequences. more_pause and
 * ask_yes_no are built on these writes and on the door's key reads.
 */
#include "screens/text_ops.h"

#include <exception>

#include "text/colour.h"

namespace mox {

namespace {

// The "<MORE>" prompt is drawn and wiped one character at a time at this pace.
constexpr int kMoreStepMs = 33;

}  // namespace

Text TextOps::prepared(const Text& text) const {
  // The prefix goes first, so a colour code inside the text comes later and overrides it.
  return expand_colour_codes(green_prefix ? ("`2" + text).view() : text.view());
}

void TextOps::write_text(const Text& text) {
  door_.write(prepared(text).view());
}

void TextOps::write_line(const Text& text) {
  door_.write_line(prepared(text).view());
}

void TextOps::more_pause() {
  for (char c : std::string_view("<MORE>")) {
    write_text(std::string(1, c));
    clock_.sleep_ms(kMoreStepMs);
  }
  door_.pause_for_key();
  // After the key, six cursor-left moves return to the start of the six-character prompt, and six
  // spaces then wipe it at the same pace.
  for (int i = 0; i < 6; ++i)
    write_text("\x1b[1D");
  for (int i = 0; i < 6; ++i) {
    write_text(" ");
    clock_.sleep_ms(kMoreStepMs);
  }
  write_line();
}

bool TextOps::ask_yes_no(const Text& question) {
  for (;;) {
    write_line();
    write_text("  " + question + " [`0Y`2/`0N`2]  ");
    const uint8_t key = read_key();
    // Any other key redraws the question on a fresh line, so the loop ends only on Y or N in
    // either case.
    if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
      write_line();
      return key == 'Y' || key == 'y';
    }
  }
}

Text TextOps::read_line() {
  return Text(door_.read_line());
}

uint8_t TextOps::read_key() {
  return door_.read_key();
}

void TextOps::clear_screen() {
  door_.clear_screen();
}

}  // namespace mox
