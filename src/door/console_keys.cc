/*
 * Runs the sysop's function keys at the console: press finds the key's entry in kKeys and calls
 * its member function, which toggles the status bar's help line, opens a chat, moves the caller's
 * time limit or ejects the caller. Chat reads keys from both sides through KeyInput, colours each
 * side's text and wraps words at column 76 by watching the console's ScreenModel cursor. Eject
 * ends the visit through VisitOver after a short pause.
 */
#include "door/console_keys.h"

#include <string>

namespace mox {

namespace {

// F7 and F8 move the caller's time by this many minutes through CallerTime::adjust.
constexpr int kMinutesPerKey = 5;
// A chat line wraps when the cursor reaches this column.
constexpr int kChatWrapColumn = 76;
constexpr int kEjectPauseMs = 500;

// Chat colours: the banner, the sysop's keys and the caller's keys.
constexpr int kChatBanner = 12;
constexpr int kSysopColour = 9;
constexpr int kCallerColour = 14;

}  // namespace

ConsoleKeys::ConsoleKeys(ConsoleScreen& screen, Clock& clock, DoorOutput& output, KeyInput& keys,
                         StatusBar& status, CallerTime& time, VisitOver& visit_over)
    : screen_(screen),
      clock_(clock),
      output_(output),
      keys_(keys),
      status_(status),
      time_(time),
      visit_over_(visit_over) {}

// Both press and help_line walk this table, so a key added here is both handled and listed.
const std::array<ConsoleKeys::Key, 5> ConsoleKeys::kKeys{{
    {.number = 1, .help = "Help Toggle", .action = &ConsoleKeys::toggle_help_line},
    {.number = 2, .help = "Chat", .action = &ConsoleKeys::chat},
    {.number = 7, .help = "+5Min", .action = &ConsoleKeys::add_minutes},
    {.number = 8, .help = "-5Min", .action = &ConsoleKeys::take_minutes},
    {.number = 10, .help = "Eject", .action = &ConsoleKeys::eject},
}};

// A key number missing from the table returns 0 and does nothing.
uint8_t ConsoleKeys::press(int n) {
  for (const Key& key : kKeys) {
    if (key.number == n) return (this->*key.action)();
  }
  return 0;
}

std::string ConsoleKeys::help_line() {
  std::string line;
  for (const Key& key : kKeys)
    line += " F" + std::to_string(key.number) + "=" + std::string(key.help) + " \xb3";
  return line;
}

uint8_t ConsoleKeys::toggle_help_line() {
  help_line_shown_ = !help_line_shown_;
  if (help_line_shown_) {
    status_.show_help_line(help_line());
  } else {
    // Hiding the help line redraws the normal status bar over it.
    status_.draw();
  }
  return 0;
}

uint8_t ConsoleKeys::chat() {
  // While a chat is running, a second request returns 0 at once instead of nesting.
  if (in_chat_) return 0;
  in_chat_ = true;
  chat_until_esc();
  in_chat_ = false;
  return 3;
}

uint8_t ConsoleKeys::add_minutes() {
  time_.adjust(kMinutesPerKey);
  return 0;
}

uint8_t ConsoleKeys::take_minutes() {
  time_.adjust(-kMinutesPerKey);
  return 0;
}

void ConsoleKeys::chat_until_esc() {
  output_.write_line("");
  output_.set_foreground(kChatBanner);
  output_.write_line("Chat mode enabled. ESC exits.");
  output_.set_foreground(kSysopColour);
  const ScreenModel& model = screen_.model();
  bool last_from_caller = false;
  int word_start = 0;
  std::string word;
  uint8_t c = 0;
  do {
    // A wait limit ends the chat with the wait it stands in.
    const std::optional<uint8_t> key = keys_.read_key();
    if (!key) break;
    c = *key;
    // The colour is resent only when the sender changes between sysop and caller.
    if (keys_.key_from_caller() != last_from_caller) {
      last_from_caller = keys_.key_from_caller();
      output_.set_foreground(last_from_caller ? kCallerColour : kSysopColour);
    }
    // Every key is echoed, ESC included, before it is handled.
    output_.write(std::string(1, static_cast<char>(c)));
    if (c == 8) {
      // After the echoed backspace, a blank and a second backspace erase the character on screen.
      output_.write(" \b");
      if (!word.empty()) word.pop_back();
    } else if (c == 13) {
      output_.write("\n");
      word_start = 0;
      word.clear();
    } else if (c == 32) {
      // word_start becomes the column just after the blank, where the next word begins.
      word_start = model.column();
      word.clear();
    } else {
      word += static_cast<char>(c);
    }
    if (model.column() >= kChatWrapColumn) {
      // With no blank yet on this line, the line simply breaks.
      if (word_start == 0) {
        output_.write_line("");
      } else {
        // The unfinished word moves to the next line.
        while (model.column() > word_start)
          output_.write("\b \b");
        output_.write_line("");
        // Example: a word begun at column 70 is erased back to column 70, the line ends, and the
        // word is written again at the start of the next line.
        output_.write(word);
      }
    }
  } while (c != 27);
  // The foreground goes back to grey whether the chat ended by ESC or by a wait limit.
  output_.set_foreground(7);
}

uint8_t ConsoleKeys::eject() {
  output_.write_line("");
  output_.write_line("");
  output_.set_colours(15, 0);
  output_.write("The SYSOP has terminated the game and is returning you to the BBS!");
  // The message gets 500 ms, with a yield before and after, before the visit is marked as ejected.
  keys_.give_up_time_slice();
  clock_.sleep_ms(kEjectPauseMs);
  keys_.give_up_time_slice();
  visit_over_.set(EndReason::kEjected);
  return 0;
}

}  // namespace mox
