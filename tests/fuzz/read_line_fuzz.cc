// Lines typed by the caller and the sysop through the door: editing with
// backspace, commands stacked with ";", the sysop's keys in between. Every
// line handed to the game is printable, at most 255 characters, and holds no
// ";" (stacked commands come one per line).
//
// Input: the caller's bytes, a zero byte, the sysop's bytes.
#include <cstdint>

#include "base/ending.h"
#include "door/door_layer.h"
#include "fuzz_support.h"
#include "harness/files.h"
#include "harness/scratch_board.h"
#include "support/door_fakes.h"
#include "support/fakes.h"

namespace mox {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzz::split_parts(data, size, 2);
  const std::string host = fuzz::scratch_dir() + "/";
  static const bool files_written = [&] {
    testing::write_file(host + "node1.dat", testing::kNodeFile);
    testing::write_file(host + "info.1",
                        "x\r\n0\r\nx\r\nx\r\n30\r\nAlice\r\nalice\r\nof the vale\r\n1\r\n2400\r\n"
                        "0\r\nINTERNAL\r\n\r\n");
    return true;
  }();
  (void)files_written;

  testing::FakeClock clock;
  testing::FakeConsole console;
  DoorLayer door(console, clock);
  testing::FakeLine* line = nullptr;
  door.start(host, "1", [&](DriverKind, const Text&, LineFacts&) {
    auto made = std::make_unique<testing::FakeLine>();
    line = made.get();
    return made;
  });
  if (line == nullptr) fuzz::fail("the line was not opened");
  line->type(std::string(parts[0]));
  console.type(std::string(parts[1]));
  // With both sides read out, the next wait ends the run.
  clock.on_sleep = [&](int) {
    if (console.keys.empty() && line->incoming.empty()) {
      throw testing::ScriptExhausted("no more keys");
    }
  };
  try {
    for (int lines = 0; lines < 10'000; ++lines) {
      const std::string got = door.read_line();
      MOX_FUZZ_CHECK(got.size() <= Text::kMaxLength);
      for (const char c : got) {
        const auto byte = static_cast<uint8_t>(c);
        MOX_FUZZ_CHECK(byte == 9 || (byte >= 32 && byte <= 126));
      }
      // Start-up turned stacking on: a ';' always parts two commands.
      MOX_FUZZ_CHECK(got.find(';') == std::string::npos);
    }
  } catch (const testing::ScriptExhausted&) {
  } catch (const CarrierLost&) {
  }
  return 0;
}

}  // namespace mox
