#include "door/console_screen.h"

#include <string>

#include "platform/signals.h"

namespace mox {

ConsoleScreen::ConsoleScreen(ConsoleDevice& console) : console_(console) {
  console_.write(view_.start(console_.terminal_size()));
  model_.set_window(1, kWindowBottom);
}

ConsoleScreen::~ConsoleScreen() {
  model_.cursor_visible = true;
  show();
  console_.write(view_.finish());
}

void ConsoleScreen::interpret(std::string_view bytes) {
  ansi_.write(bytes);
  show();
}

void ConsoleScreen::put(std::string_view bytes) {
  model_.put(std::string(bytes));
  show();
}

void ConsoleScreen::plain_line(std::string_view text) {
  put(std::string(text) + "\r\n");
}

void ConsoleScreen::release() {
  if (holds_ > 0 && --holds_ == 0) show();
}

void ConsoleScreen::show() {
  if (holds_ > 0) return;
  // A resized console is drawn again whole, at its new size. The size is
  // looked at every time (one ioctl): a MOX_CONSOLE terminal is not the
  // program's own, and its resizes send no SIGWINCH.
  take_console_resize();
  if (const auto size = console_.terminal_size()) view_.resize(*size);
  const std::string frame = view_.frame(model_);
  if (!frame.empty()) console_.write(frame);
}

}  // namespace mox
