#include "door/serial/fossil_service.h"

#include <gtest/gtest.h>

#include "door/serial/line_pair.h"
#include "door/serial/speed_codes.h"

namespace mox {
namespace {

using testing::CallerLine;

FossilRegisters call(LineFossilService& service, uint8_t function, uint16_t dx,
                     FossilRegisters r = {}) {
  r.set_ah(function);
  r.dx = dx;
  service.call(r);
  return r;
}

TEST(FossilServiceTest, InitialisingAnswers1954OnlyForALineItCanOpen) {
  CallerLine line;
  LineFossilService service(line.opener());
  const FossilRegisters r = call(service, fossil::kInitialise, 2);
  EXPECT_EQ(r.ax, 0x1954);
  EXPECT_EQ(line.ports_asked, "3");  // FOSSIL port 2 is the board's port 3
  EXPECT_EQ(service.readiness_fd(2), line.program_fd());
  EXPECT_EQ(service.readiness_fd(0), -1);

  LineFossilService without(CallerLine::no_line());
  EXPECT_NE(call(without, fossil::kInitialise, 0).ax, 0x1954);
  // A port it does not serve: no carrier, no data, and the end calls are harmless.
  const FossilRegisters status = call(without, fossil::kStatus, 0);
  EXPECT_FALSE(status.al() & fossil::kCarrierDetect);
  EXPECT_FALSE(status.ah() & fossil::kDataReady);
  call(without, fossil::kFlushOutput, 0);
  call(without, fossil::kDeinitialise, 0);
}

TEST(FossilServiceTest, TheInformationBlockPointsAtItsOwnIdentification) {
  LineFossilService service(CallerLine::no_line());
  RealMemory& memory = service.memory();
  for (const uint16_t asked : {uint16_t{6}, uint16_t{19}}) {  // the full block last
    SCOPED_TRACE(asked);
    for (uint16_t i = 0; i < 32; ++i)
      memory.write(0x3000, i, 0xEE);
    FossilRegisters r;
    r.cx = asked;
    r.es = 0x3000;
    r.di = 0;
    r = call(service, fossil::kDriverInfo, 0, r);
    EXPECT_EQ(r.ax, asked);
    EXPECT_EQ(memory.read(0x3000, asked), 0xEE);  // nothing past what was asked for
    EXPECT_EQ(memory.read_word(0x3000, 0), 19);
    EXPECT_EQ(memory.read(0x3000, 2), 5);
  }
  const uint16_t offset = memory.read_word(0x3000, 4);
  const uint16_t segment = memory.read_word(0x3000, 6);
  std::string ident;
  for (uint16_t i = offset; memory.read(segment, i) != 0; ++i)
    ident += static_cast<char>(memory.read(segment, i));
  EXPECT_EQ(ident, "Gravenholt line service, revision 1");
}

TEST(FossilServiceTest, OutputIsGatheredUntilTheStatusIsAskedForAndLeavesInOneWrite) {
  CallerLine line;
  LineFossilService service(line.opener());
  call(service, fossil::kInitialise, 0);
  const std::string text = "\x1b[1;33mWelcome to the castle of Gravenholt\r\n";
  for (char c : text) {
    FossilRegisters r;
    r.set_al(static_cast<uint8_t>(c));
    r = call(service, fossil::kSendWaiting, 0, r);
    EXPECT_TRUE(r.ah() & fossil::kRoomToSend);
  }
  EXPECT_EQ(line.reads(20), "");
  const FossilRegisters status = call(service, fossil::kStatus, 0);
  EXPECT_TRUE(status.ah() & fossil::kOutputEmpty);
  EXPECT_TRUE(status.al() & fossil::kCarrierDetect);
  EXPECT_EQ(line.reads(), text);

  // More than the output buffer holds goes out as it fills, none of it lost.
  const std::string screen(5000, 'z');
  for (char c : screen) {
    FossilRegisters r;
    r.set_al(static_cast<uint8_t>(c));
    call(service, fossil::kSendWaiting, 0, r);
  }
  call(service, fossil::kFlushOutput, 0);
  EXPECT_EQ(line.reads(), screen);
}

// A block write leaves before the call returns, in one write with the bytes
// gathered before it; the service takes what its output buffer holds.
TEST(FossilServiceTest, ABlockWriteLeavesAtOnce) {
  CallerLine line;
  LineFossilService service(line.opener());
  call(service, fossil::kInitialise, 0);
  auto write_block = [&](const std::string& block) {
    service.memory().write_bytes(0x4000, 0x10, block);
    FossilRegisters r;
    r.cx = static_cast<uint16_t>(block.size());
    r.es = 0x4000;
    r.di = 0x10;
    return call(service, fossil::kWriteBlock, 0, r).ax;
  };
  FossilRegisters one;
  one.set_al('>');
  call(service, fossil::kSendWaiting, 0, one);
  const int writes_before = line.opened->write_calls();
  EXPECT_EQ(write_block("Halt! Who goes there?"), 21);
  EXPECT_EQ(line.opened->write_calls() - writes_before, 1);
  EXPECT_EQ(line.reads(20), ">Halt! Who goes there?");

  const std::string screen(5000, 'z');
  EXPECT_EQ(write_block(screen), LineFossilService::kBufferSize);
  EXPECT_EQ(line.reads(), screen.substr(0, LineFossilService::kBufferSize));

  LineFossilService without(CallerLine::no_line());
  EXPECT_EQ(call(without, fossil::kWriteBlock, 0).ax, 0);  // a port it does not serve takes nothing
}

TEST(FossilServiceTest, KeysAreReadAheadAndTheCarrierStaysUntilTheLastIsTaken) {
  CallerLine line;
  LineFossilService service(line.opener());
  call(service, fossil::kInitialise, 0);
  EXPECT_FALSE(call(service, fossil::kStatus, 0).ah() & fossil::kDataReady);
  line.types("ab");
  line.hangs_up();
  ASSERT_TRUE(testing::eventually(
      [&] { return (call(service, fossil::kStatus, 0).ah() & fossil::kDataReady) != 0; }));
  EXPECT_TRUE(call(service, fossil::kStatus, 0).al() & fossil::kCarrierDetect);
  EXPECT_EQ(call(service, fossil::kReceiveWaiting, 0).ax, 'a');
  EXPECT_EQ(call(service, fossil::kReceiveWaiting, 0).ax, 'b');
  const FossilRegisters after = call(service, fossil::kStatus, 0);
  EXPECT_FALSE(after.ah() & fossil::kDataReady);
  EXPECT_FALSE(after.al() & fossil::kCarrierDetect);
  // A receive that would wait for ever on a dead line gives up.
  EXPECT_EQ(call(service, fossil::kReceiveWaiting, 0).ah(), 0x80);
}

// A pseudo-terminal keeps the rate and the stop bits it is given, but always
// runs 8 data bits without parity, so only those two are seen here.
TEST(FossilServiceTest, SpeedCodesSetATerminalsRate) {
  struct Row {
    uint8_t al;
    bool marker;
    speed_t rate;
    bool two_stops;
  };
  const Row rows[] = {
      {0xA3, false, B2400, false}, {0x03, false, B19200, false}, {0x23, false, B38400, false},
      {0x43, false, B300, false},  {0x63, true, B57600, false},  {0x83, true, B115200, false},
      {0x83, false, B1200, false}, {0xE7, false, B9600, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.al);
    CallerLine line(CallerLine::Kind::kTerminal);
    LineFossilService service(line.opener());
    call(service, fossil::kInitialise, 0);
    FossilRegisters r;
    r.set_al(row.al);
    if (row.marker) r.bx = r.cx = kExtendedSpeedMarker;
    call(service, fossil::kSetSpeed, 0, r);
    const struct termios mode = line.program_mode();
    EXPECT_EQ(cfgetospeed(&mode), row.rate);
    EXPECT_EQ((mode.c_cflag & CSTOPB) != 0, row.two_stops);
    EXPECT_EQ(mode.c_lflag & ICANON, 0u);  // raw
  }
}

}  // namespace
}  // namespace mox
