// Both kinds of driver serving a caller on a Linux line, through the
// operations the door calls.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "base/ending.h"
#include "door/door_layer.h"
#include "door/serial/fossil_driver.h"
#include "door/serial/fossil_service.h"
#include "door/serial/internal_uart_driver.h"
#include "door/serial/line_pair.h"
#include "harness/files.h"
#include "support/door_fakes.h"
#include "support/fakes.h"
#include "support/matchers.h"

namespace mox {
namespace {

using testing::CallerLine;

// Builds either driver stack over the same LineOpener: a FossilDriver wrapped around a
// LineFossilService, or an InternalUartDriver. This lets every parameterised test run unchanged
// against both kinds on one CallerLine.
std::unique_ptr<SerialDriver> make_driver(DriverKind kind, LineOpener lines) {
  if (kind == DriverKind::kFossil)
    return std::make_unique<FossilDriver>(std::make_unique<LineFossilService>(std::move(lines)));
  return std::make_unique<InternalUartDriver>(std::move(lines));
}

struct SerialDriversTest : ::testing::TestWithParam<DriverKind> {
  // What the door does to send a text: a carrier check, then the text.
  void send_text(SerialDriver& driver, const std::string& text) {
    // An ASSERT inside a void helper returns only from the helper, so a missing carrier skips the
    // send but the calling test keeps running and fails on what follows.
    ASSERT_TRUE(driver.carrier_present());
    driver.send_text(text);
  }
};

TEST_P(SerialDriversTest, ATextLeavesInOneWriteAndKeysComeBack) {
  CallerLine line;
  auto driver = make_driver(GetParam(), line.opener());
  ASSERT_TRUE(driver->open_port(1));
  driver->set_speed(19200);
  ASSERT_NE(line.opened, nullptr);
  // The door waits on this descriptor, so it must be the program's end of the caller's line.
  EXPECT_EQ(driver->readiness_fd(), line.program_fd());

  const std::string text = "\x1b[0;32mThe gate of Gravenholt stands open before you.\r\n";
  ASSERT_TRUE(driver->carrier_present());
  // Taken after the carrier check on the line above, because a look at the line can flush pending
  // bytes; counting from here isolates the text's own write.
  const int writes_before = line.opened->write_calls();
  send_text(*driver, text);
  // The whole text, escape codes included, must go out in a single write and not be split per
  // byte.
  EXPECT_EQ(line.opened->write_calls() - writes_before, 1);
  EXPECT_EQ(line.reads(), text);
  // Bytes sent one by one wait for the next look at the line, and go in one write.
  driver->send_byte('o');
  driver->send_byte('k');
  // This carrier check is the look at the line that flushes the two pending bytes; the count of 2
  // is the text's write plus this one.
  EXPECT_TRUE(driver->carrier_present());
  EXPECT_EQ(line.opened->write_calls() - writes_before, 2);
  EXPECT_EQ(line.reads(), "ok");

  line.types("hi");
  // Typed bytes reach the driver asynchronously, so the first one is polled for; once it is there,
  // the second is already waiting.
  ASSERT_TRUE(testing::eventually([&] { return driver->byte_waiting(); }));
  EXPECT_EQ(driver->receive_byte(), 'h');
  ASSERT_TRUE(driver->byte_waiting());
  EXPECT_EQ(driver->receive_byte(), 'i');
  EXPECT_FALSE(driver->byte_waiting());
  const auto start = std::chrono::steady_clock::now();
  // With nothing waiting, receive_byte returns 0 at once instead of blocking; the 50 ms bound
  // catches a driver that waits for input.
  EXPECT_EQ(driver->receive_byte(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_TRUE(driver->carrier_present());
}

TEST_P(SerialDriversTest, CarrierLossIsSeenAndTheEndStillWorks) {
  CallerLine line;
  auto driver = make_driver(GetParam(), line.opener());
  ASSERT_TRUE(driver->open_port(1));
  driver->set_speed(2400);
  ASSERT_TRUE(driver->carrier_present());
  line.hangs_up();
  // The hang-up is noticed some time later, so carrier loss is polled for.
  ASSERT_TRUE(testing::eventually([&] { return !driver->carrier_present(); }));
  // After carrier loss, every call below must return without blocking or throwing, and reading
  // yields 0.
  driver->send_byte('x');  // lost with the line, without waiting for it
  driver->send_text("gone");
  EXPECT_FALSE(driver->byte_waiting());
  EXPECT_EQ(driver->receive_byte(), 0);
  driver->flush_output();
  driver->close_port();
}

TEST_P(SerialDriversTest, APortWithoutALineFailsToOpenAndHasNoCarrier) {
  // The opener here yields no line for any port, so opening fails in both stacks.
  auto driver = make_driver(GetParam(), CallerLine::no_line());
  EXPECT_FALSE(driver->open_port(1));
  driver->set_speed(2400);
  EXPECT_FALSE(driver->carrier_present());
  EXPECT_FALSE(driver->byte_waiting());
  EXPECT_EQ(driver->receive_byte(), 0);
  // With no port open, -1 tells the door there is nothing to wait on.
  EXPECT_EQ(driver->readiness_fd(), -1);
  driver->send_byte('x');
  driver->send_text("nobody");
  driver->flush_output();
  driver->close_port();
}

TEST_P(SerialDriversTest, ATerminalGetsTheSpeedRawAndEightBitsWithoutParity) {
  // Each speed gets a fresh terminal line. 9600 comes last, after a higher speed, so a rate left
  // over from a previous setting would show.
  for (const auto& [speed, rate] : {std::pair{2400, B2400}, std::pair{19200, B19200},
                                    std::pair{38400, B38400}, std::pair{9600, B9600}}) {
    SCOPED_TRACE(speed);
    CallerLine line(CallerLine::Kind::kTerminal);
    auto driver = make_driver(GetParam(), line.opener());
    ASSERT_TRUE(driver->open_port(2));
    driver->set_speed(speed);
    const struct termios mode = line.program_mode();
    EXPECT_EQ(cfgetospeed(&mode), rate);
    // Within these three fields, only CS8 may be set: eight data bits, no parity and one stop bit.
    // ICANON clear below means raw input.
    EXPECT_EQ(mode.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(mode.c_lflag & ICANON, 0u);
    // ports_asked records the port numbers the opener was called with, so "2" means it was asked
    // once, for port 2.
    EXPECT_EQ(line.ports_asked, "2");
  }
}

// Port 5 (no UART there; the FOSSIL service has no line for it): the door
// warns, pauses and ends the visit, and its first colour change for the
// caller already finds no carrier.
TEST_P(SerialDriversTest, ADoorWhosePortWillNotOpenEndsAtOnce) {
  ::mox::testing::TempDir dir;
  const std::string host = dir.path() + "/";
  ::mox::testing::write_file(host + "node1.dat", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\n");
  // The driver kind the door picks follows whether this field of the info file reads FOSSIL or is
  // empty; the check inside the factory confirms it.
  const bool fossil = GetParam() == DriverKind::kFossil;
  ::mox::testing::write_file(host + "info.1",
                             "x\r\n0\r\nx\r\nx\r\n30\r\nAlice\r\nalice\r\n\r\n5\r\n2400\r\n0\r\n" +
                                 std::string(fossil ? "FOSSIL" : "") + "\r\n\r\n");
  ::mox::testing::FakeClock clock;
  ::mox::testing::FakeConsole console;
  CallerLine line;
  DoorLayer door(console, clock);
  EXPECT_THROW(door.start(host, "1",
                          [&](DriverKind kind, const Text&, LineFacts&) {
                            EXPECT_EQ(kind, GetParam());
                            return make_driver(kind,
                                               fossil ? CallerLine::no_line() : line.opener());
                          }),
               CarrierLost);
  EXPECT_TRUE(door.visit_over());
  // The warning's pause runs on the fake clock, which only records the total time slept.
  EXPECT_EQ(clock.slept_ms, 3000);
  // Only the FOSSIL path draws this warning on row 2; the UART path must not.
  EXPECT_EQ(
      door.screen().row_text(2).find("Fossil was not initialized properly!") != std::string::npos,
      fossil);
  EXPECT_THAT(::mox::testing::console_words(console.drawn),
              testing::HasSubstr("Carrier Dropped, returning to BBS."));
  EXPECT_EQ(line.ports_asked, "");  // the UART driver has no port 5 to ask for
}

// A clock whose pauses let the test look at the caller's side while the door waits.
struct WatchedClock : ::mox::testing::FakeClock {
  // Runs before each recorded sleep, so a test can read the caller's side while the door is
  // paused.
  std::function<void()> during_pause;
  void sleep_ms(int ms) override {
    if (during_pause) during_pause();
    FakeClock::sleep_ms(ms);
  }
};

// Each text the door writes is on the caller's side when the call that wrote
// it returns, however long the program then blocks before it looks at the
// line again (a held lock, a pause, a file being written).
TEST_P(SerialDriversTest, EachTextReachesTheCallerBeforeTheProgramBlocks) {
  ::mox::testing::TempDir dir;
  const std::string host = dir.path() + "/";
  ::mox::testing::write_file(host + "node1.dat", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\n");
  ::mox::testing::write_file(host + "info.1",
                             "x\r\n0\r\nx\r\nx\r\n30\r\nAlice\r\nalice\r\n\r\n1\r\n2400\r\n0\r\n" +
                                 std::string(GetParam() == DriverKind::kFossil ? "FOSSIL" : "") +
                                 "\r\n\r\n");
  WatchedClock clock;
  ::mox::testing::FakeConsole console;
  CallerLine line;
  DoorLayer door(console, clock);
  door.start(host, "1", [&](DriverKind kind, const Text&, LineFacts&) {
    return make_driver(kind, line.opener());
  });
  // Drains what start-up sent, so each step reads only its own text.
  line.reads();  // start-up's colours

  struct Step {
    const char* name;
    std::function<void()> text;
    std::string seen;
  };
  const Step steps[] = {
      {"write", [&] { door.write("Halt! Who goes there?"); }, "Halt! Who goes there?"},
      {"write_line", [&] { door.write_line("The gate stands open."); },
       "The gate stands open.\r\n"},
      {"clear_screen", [&] { door.clear_screen(); }, "\x1b[2J\x1b[H"},
      {"set_foreground", [&] { door.set_foreground(12); }, "\x1b[1;31m"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int writes_before = line.opened->write_calls();
    step.text();
    // Stands in for the program blocking. The text must already have gone out in exactly one write
    // by then, not at some later look at the line.
    door.clock().sleep_ms(1);  // the program waits
    EXPECT_EQ(line.opened->write_calls() - writes_before, 1);
    EXPECT_EQ(line.reads(), step.seen);
  }

  // F10: the eject message is with the caller during the pause that follows it.
  std::string seen_in_pause;
  clock.during_pause = [&] { seen_in_pause += line.reads(); };
  // F10 followed by a key: read_key handles the eject first, and its pause runs the hook that
  // collects what the caller has received so far.
  console.type("\x1b[21~x");
  EXPECT_EQ(door.read_key(), 'x');
  EXPECT_THAT(
      seen_in_pause,
      testing::HasSubstr("The SYSOP has terminated the game and is returning you to the BBS!"))
      << seen_in_pause;
}

INSTANTIATE_TEST_SUITE_P(EachKind, SerialDriversTest,
                         ::testing::Values(DriverKind::kFossil, DriverKind::kInternalUart),
                         [](const auto& kind) {
                           // Names the instances Fossil and InternalUart in test output.
                           return kind.param == DriverKind::kFossil ? "Fossil" : "InternalUart";
                         });

TEST(InternalUartDriverTest, PortsOutsideOneToFourFailWithoutAskingForALine) {
  for (const int port : {0, 5, 255}) {
    SCOPED_TRACE(port);
    CallerLine line;
    InternalUartDriver driver(line.opener());
    EXPECT_FALSE(driver.open_port(port));
    // No line is asked for, so a bad port number never reaches the opener.
    EXPECT_EQ(line.ports_asked, "");
    EXPECT_FALSE(driver.carrier_present());
  }
}

TEST(InternalUartDriverTest, TheSpeedComesFromTheDivisorClampedToWhatTheUartCanDo) {
  // 230400 clamps up to B115200 and 100 clamps to B300, following uart_divisor's clamp.
  for (const auto& [speed, rate] : {std::pair{115200, B115200}, std::pair{230400, B115200},
                                    std::pair{100, B300}, std::pair{57600, B57600}}) {
    SCOPED_TRACE(speed);
    CallerLine line(CallerLine::Kind::kTerminal);
    InternalUartDriver driver(line.opener());
    ASSERT_TRUE(driver.open_port(1));
    driver.set_speed(speed);
    const struct termios mode = line.program_mode();
    EXPECT_EQ(cfgetospeed(&mode), rate);
  }
}

TEST(FossilServiceDriverTest, AnyPortTheServiceCanOpenIsServed) {
  CallerLine line;
  FossilDriver driver(std::make_unique<LineFossilService>(line.opener()));
  EXPECT_EQ(driver.identification(), "Gravenholt line service, revision 1");
  EXPECT_FALSE(driver.extended_speed_codes());
  // The FOSSIL service has no one-to-four limit: it serves port 5 as long as the opener gives a
  // line for it.
  EXPECT_TRUE(driver.open_port(5));
  EXPECT_EQ(line.ports_asked, "5");
  EXPECT_TRUE(driver.carrier_present());
}

}  // namespace
}  // namespace mox
