/*
 * Checks FossilDriver against a scripted FOSSIL service that answers each interrupt call from its
 * own simulated memory and logs the registers it was given. make() hands ownership of the service
 * to the driver but keeps a raw pointer, so tests can change the script and read the log while the
 * driver lives. Building the driver already issues a driver-information call, so most tests clear
 * the log before the call under test. The last test runs the driver inside DoorLayer, keeping the
 * log through a shared_ptr so the closing calls made when the door is destroyed can still be seen.
 */
#include "door/serial/fossil_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "door/door_layer.h"
#include "harness/files.h"
#include "support/door_fakes.h"
#include "support/fakes.h"
#include "support/matchers.h"

namespace mox {
namespace {

// A FOSSIL service that answers as scripted and records every call as it came in.
class ScriptedFossil : public FossilInterrupt {
 public:
  // The information block's far pointer is set to this address, so the driver has to follow it
  // through memory() to read the identification.
  static constexpr uint16_t kIdentSegment = 0x0900, kIdentOffset = 0x0004;

  // The bytes are written exactly as given, with or without a zero, so each test decides where the
  // identification ends, if anywhere.
  explicit ScriptedFossil(std::string ident_bytes) {
    memory_.write_bytes(kIdentSegment, kIdentOffset, ident_bytes);
  }

  // The registers are logged before the switch writes answers into r, so the log shows what the
  // driver passed in.
  void call(FossilRegisters& r) override {
    log->push_back(r);
    switch (r.ah()) {
      case fossil::kDriverInfo:
        // Only the size word at offset 0 and the identification's offset and segment at 4 and 6
        // are written; the rest of the caller's block is left as it was.
        memory_.write_word(r.es, r.di, fossil::kInfoSize);
        memory_.write_word(r.es, static_cast<uint16_t>(r.di + 4), kIdentOffset);
        memory_.write_word(r.es, static_cast<uint16_t>(r.di + 6), kIdentSegment);
        r.ax = fossil::kInfoSize;
        break;
      case fossil::kInitialise:
        // When initialises is false, AX keeps whatever the driver put there, so the driver never
        // sees kInitialised.
        if (initialises) r.ax = fossil::kInitialised;
        break;
      case fossil::kStatus:
        // AH carries kDataReady only while received holds bytes; AL always carries kAlwaysSet,
        // plus kCarrierDetect while carrier is true.
        r.ax = static_cast<uint16_t>((received.empty() ? 0 : fossil::kDataReady) << 8 |
                                     fossil::kAlwaysSet | (carrier ? fossil::kCarrierDetect : 0));
        break;
      case fossil::kWriteBlock: {
        // The service takes at most block_room bytes and reports the count in AX. Returning less
        // than CX is how the driver is made to retry with the rest.
        const uint16_t taken = std::min(r.cx, block_room);
        for (uint16_t i = 0; i < taken; ++i)
          blocks += static_cast<char>(memory_.read(r.es, static_cast<uint16_t>(r.di + i)));
        r.ax = taken;
        break;
      }
      case fossil::kReceiveWaiting:
        // With nothing received, AX is 0x8000 and nothing is consumed; otherwise the first byte is
        // returned and removed.
        r.ax = received.empty() ? 0x8000 : static_cast<uint8_t>(received.front());
        if (!received.empty()) received.erase(0, 1);
        break;
      default:
        break;
    }
  }
  // This must be the memory the constructor wrote to, because the driver reads both the block and
  // the identification through it.
  RealMemory& memory() override { return memory_; }

  // The functions called, as AH values.
  std::vector<uint8_t> functions() const { return functions_in(*log); }
  // It is static so it can be used on a log that outlives the service, as the DoorLayer test does.
  static std::vector<uint8_t> functions_in(const std::vector<FossilRegisters>& calls) {
    std::vector<uint8_t> seen;
    for (const FossilRegisters& r : calls)
      seen.push_back(r.ah());
    return seen;
  }

  // Kept apart from the service, which goes with the driver.
  std::shared_ptr<std::vector<FossilRegisters>> log =
      std::make_shared<std::vector<FossilRegisters>>();
  // This is a reference into *log and is only usable while the service exists. After the driver is
  // destroyed, read the log through a kept copy of the shared_ptr.
  std::vector<FossilRegisters>& calls = *log;
  bool initialises = true;
  bool carrier = true;
  std::string received;
  // How much of a block write the service takes per call, and what it took.
  uint16_t block_room = 0xFFFF;
  // Bytes taken accumulate here across all block-write calls.
  std::string blocks;

 private:
  RealMemory memory_;
};

// The driver owns the service; service dangles once driver is destroyed.
struct Made {
  std::unique_ptr<FossilDriver> driver;
  ScriptedFossil* service;
};

// The default is built with an explicit length of 14 so its terminating zero is part of the bytes
// written.
Made make(const std::string& ident_bytes = std::string("Scripted line\0", 14)) {
  auto service = std::make_unique<ScriptedFossil>(ident_bytes);
  ScriptedFossil* seen = service.get();
  return {std::make_unique<FossilDriver>(std::move(service)), seen};
}

// Construction alone makes exactly one call: driver information into the driver's own buffer, with
// DX 0 and CX 19.
TEST(FossilDriverTest, TheIdentificationIsAskedForOnPortZeroBeforeAnyPortIsOpened) {
  auto [driver, service] = make();
  ASSERT_EQ(service->calls.size(), 1u);
  const FossilRegisters& r = service->calls[0];
  EXPECT_EQ(r.ah(), fossil::kDriverInfo);
  EXPECT_EQ(r.cx, 19);
  EXPECT_EQ(r.dx, 0);
  EXPECT_EQ(r.es, FossilDriver::kInfoSegment);
  EXPECT_EQ(r.di, FossilDriver::kInfoOffset);
  EXPECT_EQ(driver->identification(), "Scripted line");
}

// The copy stops at the first zero or after 62 bytes. "BNU" is searched for case-insensitively,
// only within the copied text. So 60 x's leave room for only "BN", while 59 x's keep all of "BNU".
// A "BNU" after the zero is never seen.
TEST(FossilDriverTest, TheIdentificationIsCopiedToItsZeroAndSearchedForBnuInUpperCase) {
  struct Row {
    std::string bytes;
    std::string text;
    bool extended;
  };
  const Row rows[] = {
      {std::string("Line service rev 2\0BNU", 22), "Line service rev 2", false},
      {std::string("the bnu clone\0", 14), "the bnu clone", true},
      {std::string("BnU\0", 4), "BnU", true},
      {std::string("BN\0U", 4), "BN", false},
      {std::string("\0BNU", 4), "", false},
      // No zero within 62 bytes: the copy stops there, and so does the search.
      {std::string(70, 'A'), std::string(62, 'A'), false},
      {std::string(60, 'x') + "BNU", std::string(60, 'x') + "BN", false},
      {std::string(59, 'x') + "BNU", std::string(59, 'x') + "BNU", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto [driver, service] = make(row.bytes);
    EXPECT_EQ(driver->identification().str(), row.text);
    EXPECT_EQ(driver->extended_speed_codes(), row.extended);
  }
}

// open_port(3) puts DX 2 on both calls, so ports are numbered from one at the API and from zero
// for the service. The result follows only whether kInitialised came back.
TEST(FossilDriverTest, OpeningDeinitialisesThenInitialisesThePortNumberedFromZero) {
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers);
    auto [driver, service] = make();
    service->initialises = answers;
    service->calls.clear();
    EXPECT_EQ(driver->open_port(3), answers);
    ASSERT_EQ(service->calls.size(), 2u);
    EXPECT_EQ(service->calls[0].ah(), fossil::kDeinitialise);
    EXPECT_EQ(service->calls[1].ah(), fossil::kInitialise);
    EXPECT_EQ(service->calls[1].bx, 0);
    for (const FossilRegisters& r : service->calls)
      EXPECT_EQ(r.dx, 2);
  }
}

// The AL code depends on whether the identification contains "bnu". For such a driver, 57600 and
// 115200 also set BX and CX to the same marker value, while 19200 leaves them 0. The plain form
// never sets the marker. DX 1 follows from open_port(2).
TEST(FossilDriverTest, TheSpeedCodeTakesTheFormTheIdentificationAsksFor) {
  struct Row {
    std::string ident;
    int32_t speed;
    uint8_t al;
    uint16_t bx_cx;
  };
  const Row rows[] = {
      {"Plain", 2400, 0xA3, 0},     {"Plain", 57600, 0x43, 0},     {"Plain", 115200, 0x83, 0},
      {"bnu", 57600, 0x63, 0x69DC}, {"bnu", 115200, 0x83, 0x69DC}, {"bnu", 19200, 0x03, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ident + " " + std::to_string(row.speed));
    auto [driver, service] = make(row.ident + std::string(1, '\0'));
    driver->open_port(2);
    service->calls.clear();
    driver->set_speed(row.speed);
    ASSERT_EQ(service->calls.size(), 1u);
    const FossilRegisters& r = service->calls[0];
    EXPECT_EQ(r.ah(), fossil::kSetSpeed);
    EXPECT_EQ(r.al(), row.al);
    EXPECT_EQ(r.bx, row.bx_cx);
    EXPECT_EQ(r.cx, row.bx_cx);
    EXPECT_EQ(r.dx, 1);
  }
}

// receive_byte asks for the status first and makes no receive call when no data is ready,
// returning 0. With data present, byte_waiting and receive_byte each make a status call before the
// one receive.
TEST(FossilDriverTest, BytesCarrierAndTheEnd) {
  auto [driver, service] = make();
  driver->open_port(1);
  service->calls.clear();

  // Nothing there: one status call, no waiting receive.
  EXPECT_EQ(driver->receive_byte(), 0);
  EXPECT_EQ(service->functions(), std::vector<uint8_t>{fossil::kStatus});
  EXPECT_FALSE(driver->byte_waiting());

  service->received = "k";
  service->calls.clear();
  EXPECT_TRUE(driver->byte_waiting());
  EXPECT_EQ(driver->receive_byte(), 'k');
  EXPECT_EQ(service->functions(),
            (std::vector<uint8_t>{fossil::kStatus, fossil::kStatus, fossil::kReceiveWaiting}));

  service->calls.clear();
  driver->send_byte('x');
  ASSERT_EQ(service->calls.size(), 1u);
  EXPECT_EQ(service->calls[0].ah(), fossil::kSendWaiting);
  EXPECT_EQ(service->calls[0].al(), 'x');

  EXPECT_TRUE(driver->carrier_present());
  service->carrier = false;
  EXPECT_FALSE(driver->carrier_present());

  service->calls.clear();
  driver->flush_output();
  driver->close_port();
  EXPECT_EQ(service->functions(),
            (std::vector<uint8_t>{fossil::kFlushOutput, fossil::kDeinitialise}));
}

// A text goes to the service as one block write, repeated while the service
// takes only part of it, and given up when it takes nothing.
TEST(FossilDriverTest, ATextIsHandedOverByBlockWrites) {
  // With room 8, the 21-byte text is offered as 21, then the 13 left, then the 5 left, and the
  // service takes 8, 8 and 5. Room 0 means the first call takes nothing and the driver stops. DI
  // is 0 on every call, so each retry offers the remaining bytes from the start of kTextSegment.
  struct Row {
    uint16_t room;
    std::vector<uint16_t> counts;
    std::string taken;
  };
  const std::string text = "Welcome to Gravenholt";
  const Row rows[] = {
      {0xFFFF, {21}, text},
      {8, {21, 13, 5}, text},
      {0, {21}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.room);
    auto [driver, service] = make();
    driver->open_port(2);
    service->block_room = row.room;
    service->calls.clear();
    driver->send_text(text);
    std::vector<uint16_t> counts;
    for (const FossilRegisters& r : service->calls) {
      EXPECT_EQ(r.ah(), fossil::kWriteBlock);
      EXPECT_EQ(r.dx, 1);
      EXPECT_EQ(r.es, FossilDriver::kTextSegment);
      EXPECT_EQ(r.di, 0);
      counts.push_back(r.cx);
    }
    EXPECT_EQ(counts, row.counts);
    EXPECT_EQ(service->blocks, row.taken);
  }
}

// info.1 names the FOSSIL driver, so the factory is asked for one, and its service refuses to
// initialise. The visit ends after a 3000 ms pause with the message on screen. The log is cleared
// before the door goes out of scope, so what remains is only the flush and deinitialise made when
// it is destroyed.
TEST(FossilDriverTest, AServiceThatDoesNotInitialiseEndsTheVisitAndIsStillClosedAtTheEnd) {
  testing::TempDir dir;
  const std::string host = dir.path() + "/";
  testing::write_file(host + "node1.dat", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nSTATUS ON\r\n");
  testing::write_file(host + "info.1",
                      "x\r\n0\r\nx\r\nx\r\n30\r\nAlice\r\nalice\r\n\r\n1\r\n2400\r\n0\r\n"
                      "FOSSIL\r\n\r\n");
  testing::FakeClock clock;
  testing::FakeConsole console;
  ScriptedFossil* service = nullptr;
  std::shared_ptr<std::vector<FossilRegisters>> log;
  {
    DoorLayer door(console, clock);
    door.start(host, "1", [&](DriverKind kind, const Text&, LineFacts&) {
      EXPECT_EQ(kind, DriverKind::kFossil);
      auto made = std::make_unique<ScriptedFossil>(std::string("Scripted line\0", 14));
      made->initialises = false;
      service = made.get();
      log = made->log;
      return std::make_unique<FossilDriver>(std::move(made));
    });
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(door.visit_over());
    EXPECT_EQ(clock.slept_ms, 3000);
    EXPECT_THAT(door.screen().row_text(2),
                testing::HasSubstr("Fossil was not initialized properly! You should "
                                   "change to INTERNAL"));
    EXPECT_THAT(door.screen().row_text(3), testing::HasSubstr("communications routines."));
    EXPECT_THAT(door.screen().row_text(4),
                testing::HasSubstr("Caller on port 1, driver FOSSIL, not opened"));
    EXPECT_THAT(door.screen().row_text(6), testing::HasSubstr("Scripted line"));
    log->clear();
  }
  EXPECT_EQ(ScriptedFossil::functions_in(*log),
            (std::vector<uint8_t>{fossil::kFlushOutput, fossil::kDeinitialise}));
}

}  // namespace
}  // namespace mox
