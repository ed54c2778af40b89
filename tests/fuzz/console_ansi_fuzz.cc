// What the caller is sent, through the console's ANSI interpreter into the
// 80x25 screen model: any bytes, cut into writes anywhere, keep the cursor on
// the screen and inside its window.
#include <cstdint>

#include "door/console_ansi.h"
#include "door/screen_model.h"
#include "fuzz_support.h"

namespace mox {

namespace {

void check_cursor(const ScreenModel& screen) {
  MOX_FUZZ_CHECK(screen.column() >= 1 && screen.column() <= ScreenModel::kColumns);
  MOX_FUZZ_CHECK(screen.screen_row() >= screen.window_top() &&
                 screen.screen_row() <= screen.window_bottom());
  MOX_FUZZ_CHECK(screen.foreground() >= 0 && screen.foreground() <= 31);
  MOX_FUZZ_CHECK(screen.background() >= 0 && screen.background() <= 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  ScreenModel screen;
  // The visit's window is rows 1-24 (row 25 is the status bar); the first
  // byte picks another window now and then.
  const int top = 1 + data[0] % 25;
  const int bottom = top + (data[1] % (26 - top));
  screen.set_window(data[0] < 200 ? 1 : top, data[0] < 200 ? 24 : bottom);
  ConsoleAnsi ansi(screen);
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  // A zero byte cuts the text into separate writes (and is written too).
  while (!rest.empty()) {
    std::size_t cut = rest.find('\0');
    cut = cut == std::string_view::npos ? rest.size() : cut + 1;
    ansi.write(rest.substr(0, cut));
    rest.remove_prefix(cut);
    check_cursor(screen);
  }
  ansi.reset();
  ansi.write("\x1b[0mend\r\n");
  check_cursor(screen);
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    MOX_FUZZ_CHECK(screen.row_text(row).size() == ScreenModel::kColumns);
  }
  return 0;
}

}  // namespace mox
