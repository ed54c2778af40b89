// What MOX_PORT<n> and MOX_CHARSET<n> choose, and a telnet caller with a
// UTF-8 terminal served by each driver through the layers the choice puts in
// front of the line, the drivers themselves none the wiser.
#include "door/serial/line_choice.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <map>

#include "door/serial/fossil_driver.h"
#include "door/serial/fossil_service.h"
#include "door/serial/internal_uart_driver.h"
#include "door/serial/line_pair.h"
#include "support/scripted_terminal.h"

namespace mox {
namespace {

using namespace std::string_literals;

// The map is moved into the lambda, so the returned c_str pointers stay valid for as long as the
// lookup object lives. A name that is not in the map gives nullptr, as an unset variable would.
EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    const auto found = values.find(name);
    return found == values.end() ? nullptr : found->second.c_str();
  };
}

// All cases ask about port 2. With nothing set, the device follows the driver line: "FOSSIL" gives
// stdio and "INTERNAL" gives /dev/ttyS1. MOX_PORT2 overrides either. A "telnet:" prefix sets
// telnet and is stripped from the device. MOX_CHARSET2 accepts "utf8" or "UTF-8" and "Auto"; any
// other value, or a variable set only for another port, leaves the PC set.
TEST(LineChoiceTest, TheVariablesOfThePort) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* driver_line;
    std::string device;
    bool telnet;
    Charset charset;
  };
  const Case cases[] = {
      {"FOSSIL board, nothing set", {}, "FOSSIL", "stdio", false, Charset::kCp437},
      {"UART board, nothing set", {}, "INTERNAL", "/dev/ttyS1", false, Charset::kCp437},
      {"a socket", {{"MOX_PORT2", "fd:7"}}, "FOSSIL", "fd:7", false, Charset::kCp437},
      {"telnet on a socket", {{"MOX_PORT2", "telnet:fd:3"}}, "", "fd:3", true, Charset::kCp437},
      {"telnet on the handles",
       {{"MOX_PORT2", "telnet:stdio"}},
       "",
       "stdio",
       true,
       Charset::kCp437},
      {"UTF-8", {{"MOX_CHARSET2", "utf8"}}, "FOSSIL", "stdio", false, Charset::kUtf8},
      {"UTF-8 spelled out", {{"MOX_CHARSET2", "UTF-8"}}, "FOSSIL", "stdio", false, Charset::kUtf8},
      {"another port's charset",
       {{"MOX_CHARSET1", "utf8"}},
       "FOSSIL",
       "stdio",
       false,
       Charset::kCp437},
      {"found out", {{"MOX_CHARSET2", "Auto"}}, "FOSSIL", "stdio", false, Charset::kAuto},
      {"an unknown charset is the PC set",
       {{"MOX_CHARSET2", "latin1"}},
       "FOSSIL",
       "stdio",
       false,
       Charset::kCp437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LineChoice choice = choose_line(2, Text(c.driver_line), environment(c.env));
    EXPECT_EQ(choice.device, c.device);
    EXPECT_EQ(choice.telnet, c.telnet);
    EXPECT_EQ(choice.charset, c.charset);
  }
}

// What the sysop is told about the line comes from the opener that opened
// it, the reason too when it could not.
TEST(LineChoiceTest, TheOpenerReportsTheLineItOpened) {
  // pair[1] goes to the opener by its number as a telnet line; pair[0] stays with the test and is
  // never used for I/O here.
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const std::string socket = "telnet:fd:" + std::to_string(pair[1]);
  struct Case {
    std::map<std::string, std::string> env;
    const char* driver_line;
    LineFacts facts;
  };
  // The facts keep the line name as configured, telnet prefix included. When opening fails, the
  // error carries the system message and the charset is still reported as the default, "cp437".
  const Case cases[] = {
      {{{"MOX_PORT1", socket}, {"MOX_CHARSET1", "utf8"}}, "", {0, socket, "", "utf8", false, ""}},
      {{{"MOX_PORT1", "/no/such/tty"}},
       "",
       {0, "/no/such/tty", "", "cp437", false, "/no/such/tty: No such file or directory"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facts.line);
    LineFacts facts;
    std::string error;
    SystemClock clock;
    // line_opener returns a LineOpener, which is called at once for port 1. The facts are filled
    // in through the pointer given to the outer call.
    const auto line =
        line_opener(Text(c.driver_line), environment(c.env), clock, &facts)(1, &error);
    // A line is expected back exactly when the case expects no error.
    EXPECT_EQ(line != nullptr, c.facts.error.empty());
    EXPECT_EQ(facts.line, c.facts.line);
    EXPECT_EQ(facts.charset, c.facts.charset);
    EXPECT_EQ(facts.error, c.facts.error);
  }
  ::close(pair[0]);
  ::close(pair[1]);
}

// driver() wraps the same opener either in a FossilDriver over a LineFossilService or in an
// InternalUartDriver. That way each parameterised test holds both drivers to identical bytes on
// the wire.
struct LayeredLineTest : ::testing::TestWithParam<DriverKind> {
  SystemClock clock;
  std::unique_ptr<SerialDriver> driver(LineOpener lines) {
    if (GetParam() == DriverKind::kFossil)
      return std::make_unique<FossilDriver>(std::make_unique<LineFossilService>(std::move(lines)));
    return std::make_unique<InternalUartDriver>(std::move(lines));
  }
};

// The driver sends PC bytes one at a time; the layers chosen by the telnet prefix and MOX_CHARSET1
// add the door's telnet offers and turn the box characters into the UTF-8 seen in the expectation.
TEST_P(LayeredLineTest, ATelnetCallerOnAUtf8Terminal) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const std::string line = "telnet:fd:" + std::to_string(pair[1]);
  auto serial =
      driver(line_opener("", environment({{"MOX_PORT1", line}, {"MOX_CHARSET1", "utf8"}}), clock));
  ASSERT_TRUE(serial->open_port(1));
  serial->set_speed(19200);
  ASSERT_TRUE(serial->carrier_present());
  for (const char c : std::string("\xc9\xcd\xbb Hi\r\n"))
    serial->send_byte(static_cast<uint8_t>(c));
  serial->flush_output();
  std::string seen;
  char buffer[256];
  ASSERT_TRUE(testing::eventually([&] {
    const ssize_t n = ::recv(pair[0], buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
    return seen.ends_with("\r\n");
  }));
  // The door's offers first; the box line as UTF-8.
  EXPECT_EQ(seen,
            "\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00"
            "\u2554\u2550\u2557 Hi\r\n"s);

  // An answer, then "é" and Enter as the client sends it.
  const std::string typed = "\xff\xfd\x01\xc3\xa9\r\n";
  // The telnet answer is consumed by the telnet layer and the two UTF-8 bytes become one PC byte,
  // 0x82. Of the CR LF, only the CR reaches the driver, so nothing is left waiting afterwards.
  ASSERT_EQ(::send(pair[0], typed.data(), typed.size(), 0), static_cast<ssize_t>(typed.size()));
  // The bytes come through the socket and the read-ahead, so the test polls instead of expecting
  // them at once.
  ASSERT_TRUE(testing::eventually([&] { return serial->byte_waiting(); }));
  EXPECT_EQ(serial->receive_byte(), 0x82);
  ASSERT_TRUE(testing::eventually([&] { return serial->byte_waiting(); }));
  EXPECT_EQ(serial->receive_byte(), '\r');
  EXPECT_FALSE(serial->byte_waiting());
  serial->close_port();
  ::close(pair[0]);
  ::close(pair[1]);
}

// MOX_CHARSET1=auto: the terminal is asked as the driver gives the line its
// speed, and the facts name what it answered. Either terminal then shows the
// box line, and "é" typed while it was asked comes back as the PC byte.
TEST_P(LayeredLineTest, EachTerminalFoundOutThroughTheDriver) {
  struct Case {
    const char* charset;
    testing::ScriptedTerminal::Script script;
  };
  const Case cases[] = {
      {"auto: utf8", {.typed_before_answer = "\xc3\xa9"}},
      {"auto: cp437", {.pc_set = true, .typed_before_answer = "\x82"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    testing::ScriptedTerminal caller(c.script);
    LineFacts facts;
    auto serial = driver(
        line_opener("", environment({{"MOX_PORT1", caller.line_name()}, {"MOX_CHARSET1", "auto"}}),
                    clock, &facts));
    ASSERT_TRUE(serial->open_port(1));
    // Until set_speed, the facts still say "auto"; the terminal is only asked during set_speed,
    // and the answer replaces the charset in the facts.
    EXPECT_EQ(facts.charset, "auto");
    serial->set_speed(19200);
    EXPECT_EQ(facts.charset, c.charset);
    ASSERT_TRUE(serial->carrier_present());
    serial->send_text("\xc9\xcd\xbb");
    ASSERT_TRUE(testing::eventually([&] { return serial->byte_waiting(); }));
    // The é typed before the terminal answered is not lost: it comes back as 0x82 with either
    // answer.
    EXPECT_EQ(serial->receive_byte(), 0x82);
    EXPECT_FALSE(serial->byte_waiting());
    serial->close_port();
    caller.stop();
    // The scripted terminal shows the same box line whichever charset it answered with.
    EXPECT_EQ(caller.terminal.row_text(1), "\u2554\u2550\u2557");
  }
}

// The name generator gives each instance a readable suffix, "Fossil" or "Uart".
INSTANTIATE_TEST_SUITE_P(EachDriver, LayeredLineTest,
                         ::testing::Values(DriverKind::kFossil, DriverKind::kInternalUart),
                         [](const auto& kind) {
                           return kind.param == DriverKind::kFossil ? "Fossil" : "Uart";
                         });

}  // namespace
}  // namespace mox
