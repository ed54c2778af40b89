#include "door/serial/uart_driver.h"

#include <gtest/gtest.h>

#include "door/serial/line_pair.h"

namespace mox {
namespace {

using testing::CallerLine;

// The driver on an emulated PC with the standard port table; UARTs are
// plugged in by the test, each with a caller's line or with nothing.
struct UartDriverTest : ::testing::Test {
  UartDriverTest() { uart.set_ports(UartDriver::kDefaultBases, UartDriver::kDefaultIrqs); }

  Uart8250& plug(int port, CallerLine* line) {
    std::string error;
    return pc.plug_uart(uart.base(port), uart.irq(port),
                        line != nullptr ? line->opener()(port, &error) : nullptr);
  }
  uint8_t reg(int port, int offset) {
    return pc.in(static_cast<uint16_t>(uart.base(port) + offset));
  }
  uint16_t divisor(int port) {
    const auto lcr = static_cast<uint16_t>(uart.base(port) + 3);
    const uint8_t control = pc.in(lcr);
    pc.out(lcr, control | 0x80);
    const auto value = static_cast<uint16_t>(reg(port, 0) | reg(port, 1) << 8);
    pc.out(lcr, control);
    return value;
  }
  std::string take_all(int port) {
    std::string seen;
    while (uart.bytes_waiting(port))
      seen += static_cast<char>(uart.receive(port));
    return seen;
  }

  EmulatedPc pc;
  UartDriver uart{pc};
};

TEST_F(UartDriverTest, OpeningProgramsTheUartAndTheControllerAndSettingTheLineItsFormat) {
  CallerLine line;
  plug(1, &line);
  EXPECT_FALSE(uart.open(0, 2048, 2048));
  EXPECT_FALSE(uart.open(5, 2048, 2048));
  ASSERT_TRUE(uart.open(1, 2048, 2048));
  EXPECT_FALSE(uart.open(1, 2048, 2048));
  EXPECT_EQ(reg(1, 1), 0x0D);  // received data, line status, modem status
  EXPECT_EQ(reg(1, 4), 0x0B);  // DTR, RTS, OUT2
  EXPECT_EQ(pc.in(0x21), EmulatedPc::kMasterMask & ~0x10);
  EXPECT_EQ(pc.vector(0x0C), &uart);
  EXPECT_EQ(uart.flow_byte(1), 0x05);

  struct Row {
    int32_t speed;
    int data;
    char parity;
    int stop;
    uint8_t control;
    uint16_t divisor;
  };
  for (const Row& row : {Row{2400, 8, 'N', 1, 0x03, 48}, Row{100, 7, 'E', 2, 0x1E, 384},
                         Row{230400, 8, 'N', 1, 0x03, 1}}) {
    SCOPED_TRACE(row.speed);
    uart.set_line(1, row.speed, row.data, row.parity, row.stop);
    EXPECT_EQ(reg(1, 3), row.control);
    EXPECT_EQ(divisor(1), row.divisor);
  }
}

TEST_F(UartDriverTest, AFullReceiveBufferHoldsItsSizeAndDropsTheNextByte) {
  CallerLine line;
  plug(1, &line);
  ASSERT_TRUE(uart.open(1, 2048, 2048));
  uart.set_line(1, 19200, 8, 'N', 1);
  std::string sent;
  for (int i = 0; i < 2049; ++i)
    sent += static_cast<char>('a' + i % 26);
  line.types(sent);
  ASSERT_TRUE(testing::eventually([&] {
    pc.poll_lines();
    return (uart.flow_byte(1) & flow::kReceiveLost) != 0;
  }));
  EXPECT_EQ(uart.flow_byte(1) & (flow::kReceiveFull | flow::kReceiveEmpty), flow::kReceiveFull);

  std::string taken;
  for (int i = 0; i < 2048; ++i) {
    ASSERT_TRUE(uart.bytes_waiting(1)) << i;
    taken += static_cast<char>(uart.receive(1));
    ASSERT_EQ(uart.flow_byte(1) & (flow::kReceiveFull | flow::kReceiveLost), 0);
  }
  EXPECT_EQ(taken, sent.substr(0, 2048));
  EXPECT_FALSE(uart.bytes_waiting(1));
  EXPECT_EQ(uart.receive(1), 0);
  EXPECT_TRUE(uart.flow_byte(1) & flow::kReceiveEmpty);

  // The buffer wraps: what comes next is kept in order.
  line.types("after");
  ASSERT_TRUE(testing::eventually([&] {
    pc.poll_lines();
    return uart.bytes_waiting(1);
  }));
  EXPECT_EQ(take_all(1), "after");
}

TEST_F(UartDriverTest, SendingWaitsWhileTheBufferIsFullAndDrainingEmptiesIt) {
  CallerLine line;
  plug(1, &line);
  ASSERT_TRUE(uart.open(1, 2048, 2048));
  uart.set_line(1, 19200, 8, 'N', 1);
  // Twice what the UART and a full buffer hold: the second half had to wait
  // for the first to be sent, and ends as one byte in the UART and a full buffer.
  std::string sent;
  for (int i = 0; i < 2 * (1 + 2048); ++i)
    sent += static_cast<char>(i % 251);
  for (char c : sent)
    uart.send(1, static_cast<uint8_t>(c));
  EXPECT_TRUE(uart.flow_byte(1) & flow::kSendFull);
  uart.drain(1);
  EXPECT_EQ(uart.flow_byte(1) & (flow::kSendEmpty | flow::kSendFull), flow::kSendEmpty);
  EXPECT_EQ(reg(1, 1) & 0x02, 0);  // the transmitter interrupt is off again
  pc.poll_lines();
  EXPECT_EQ(line.reads(), sent);
}

TEST_F(UartDriverTest, ClosingTheOnlyPortOnALineMasksItAndPutsBackTheVector) {
  CallerLine line;
  plug(1, &line);
  InterruptHandler* const before = pc.vector(0x0C);
  ASSERT_TRUE(uart.open(1, 2048, 2048));
  uart.set_line(1, 2400, 8, 'N', 1);
  uart.close(1);
  EXPECT_FALSE(uart.is_open(1));
  EXPECT_EQ(pc.in(0x21), EmulatedPc::kMasterMask);
  EXPECT_EQ(pc.vector(0x0C), before);
  EXPECT_EQ(reg(1, 1), 0x00);  // the interrupt enable found at opening
  EXPECT_EQ(reg(1, 4), 0x0B);  // DTR and RTS stay up: the caller stays connected
  uart.close(1);               // a closed port is left alone
  EXPECT_EQ(pc.vector(0x0C), before);
}

TEST_F(UartDriverTest, TwoPortsOnOneLineKeepItUntilTheLastCloses) {
  for (const bool first_opened_closes_first : {true, false}) {
    SCOPED_TRACE(first_opened_closes_first);
    EmulatedPc machine;
    UartDriver driver(machine);
    driver.set_ports(UartDriver::kDefaultBases, UartDriver::kDefaultIrqs);
    CallerLine one, three;
    std::string error;
    machine.plug_uart(0x3F8, 4, one.opener()(1, &error));
    machine.plug_uart(0x3E8, 4, three.opener()(3, &error));
    InterruptHandler* const before = machine.vector(0x0C);
    ASSERT_TRUE(driver.open(1, 2048, 2048));
    ASSERT_TRUE(driver.open(3, 2048, 2048));

    // Both ports interrupt on the same line at once; the handler serves both.
    one.types("from one");
    three.types("from three");
    ASSERT_TRUE(testing::eventually([&] {
      machine.poll_lines();
      return driver.bytes_waiting(1) && driver.bytes_waiting(3);
    }));
    machine.poll_lines();
    EXPECT_EQ(machine.master().in_service(), 0);

    driver.close(first_opened_closes_first ? 1 : 3);
    EXPECT_EQ(machine.in(0x21) & 0x10, 0);
    EXPECT_EQ(machine.vector(0x0C), &driver);
    const int still_open = first_opened_closes_first ? 3 : 1;
    std::string kept;
    while (driver.bytes_waiting(still_open))
      kept += static_cast<char>(driver.receive(still_open));
    EXPECT_EQ(kept, first_opened_closes_first ? "from three" : "from one");

    driver.close(still_open);
    EXPECT_EQ(machine.in(0x21) & 0x10, 0x10);
    EXPECT_EQ(machine.vector(0x0C), before);
  }
}

TEST_F(UartDriverTest, APortOnTheSlaveControllerUsesItsVectorMaskAndEndOfInterrupt) {
  uart.set_ports({0x3F8, 0x2F8, 0x3E8, 0x2E8}, {11, 3, 4, 3});
  CallerLine line;
  plug(1, &line);
  InterruptHandler* const before = pc.vector(0x73);
  ASSERT_TRUE(uart.open(1, 2048, 2048));
  uart.set_line(1, 9600, 8, 'N', 1);
  EXPECT_EQ(pc.vector(0x73), &uart);
  EXPECT_EQ(pc.in(0x21) & 0x04, 0);  // the cascade
  EXPECT_EQ(pc.in(0xA1), EmulatedPc::kSlaveMask & ~0x08);
  line.types("y");
  ASSERT_TRUE(testing::eventually([&] {
    pc.poll_lines();
    return uart.bytes_waiting(1);
  }));
  EXPECT_EQ(uart.receive(1), 'y');
  EXPECT_EQ(pc.master().in_service(), 0);
  EXPECT_EQ(pc.slave().in_service(), 0);
  uart.close(1);
  EXPECT_EQ(pc.in(0xA1), EmulatedPc::kSlaveMask);
  EXPECT_EQ(pc.vector(0x73), before);
}

TEST_F(UartDriverTest, DisabledInterruptsHoldTheHandlerBackUntilEnabled) {
  CallerLine line;
  plug(1, &line);
  ASSERT_TRUE(uart.open(1, 2048, 2048));
  uart.set_line(1, 2400, 8, 'N', 1);
  line.types("q");
  pc.disable_interrupts();
  ASSERT_TRUE(testing::eventually([&] {
    pc.poll_lines();
    return (reg(1, 5) & 0x01) != 0;  // the byte waits in the UART
  }));
  EXPECT_FALSE(uart.bytes_waiting(1));
  pc.enable_interrupts();
  EXPECT_TRUE(uart.bytes_waiting(1));
  EXPECT_EQ(uart.receive(1), 'q');
}

TEST_F(UartDriverTest, ALineStatusInterruptIsClearedAndReceivingGoesOn) {
  CallerLine line;
  Uart8250& chip = plug(1, &line);
  ASSERT_TRUE(uart.open(1, 2048, 2048));
  uart.set_line(1, 2400, 8, 'N', 1);
  chip.raise_line_condition(0x10);  // a break
  pc.run();
  EXPECT_EQ(reg(1, 2), 0x01);  // nothing pending
  EXPECT_EQ(pc.master().in_service(), 0);
  line.types("z");
  ASSERT_TRUE(testing::eventually([&] {
    pc.poll_lines();
    return uart.bytes_waiting(1);
  }));
  EXPECT_EQ(uart.receive(1), 'z');
}

TEST_F(UartDriverTest, TheModemStatusShowsTheCallersLine) {
  CallerLine line;
  plug(1, &line);
  ASSERT_TRUE(uart.open(1, 2048, 2048));
  uart.set_line(1, 2400, 8, 'N', 1);
  pc.poll_lines();
  EXPECT_TRUE(uart.carrier(1));
  EXPECT_TRUE(uart.clear_to_send(1));
  EXPECT_TRUE(uart.transmitter_idle(1));
  for (const int outside : {0, 5, -1}) {
    EXPECT_FALSE(uart.carrier(outside));
    EXPECT_FALSE(uart.clear_to_send(outside));
    EXPECT_FALSE(uart.transmitter_idle(outside));
    EXPECT_FALSE(uart.bytes_waiting(outside));
  }
  line.hangs_up();
  pc.poll_lines();
  EXPECT_FALSE(uart.carrier(1));
  EXPECT_EQ(pc.master().in_service(), 0);  // the change of carrier was served
}

// A run sent at once leaves the machine exactly as sending it a byte at a
// time does (with the checks the door makes before each byte), write for
// write on the line; a machine that is not quiet is refused the run.
TEST_F(UartDriverTest, ARunLeavesTheMachineAsByteByByteSendingDoes) {
  struct Side {
    CallerLine line;
    EmulatedPc pc;
    UartDriver uart{pc};
    Side() {
      uart.set_ports(UartDriver::kDefaultBases, UartDriver::kDefaultIrqs);
      std::string error;
      pc.plug_uart(uart.base(1), uart.irq(1), line.opener()(1, &error));
      EXPECT_TRUE(uart.open(1, 2048, 2048));
      uart.set_line(1, 19200, 8, 'N', 1);
      pc.poll_lines();
    }
    bool ready() {
      pc.run();
      return uart.transmitter_idle(1) && uart.clear_to_send(1);
    }
    // What the machine shows: the controller, the buffer flags and every register.
    std::vector<int> state() {
      std::vector<int> seen = {pc.master().requested(), pc.master().in_service(),
                               pc.master().levels(), uart.flow_byte(1)};
      for (int offset : {1, 2, 3, 4, 5, 6})
        seen.push_back(pc.in(static_cast<uint16_t>(uart.base(1) + offset)));
      return seen;
    }
  };
  std::string text;
  for (int i = 0; i < 9000; ++i)
    text += static_cast<char>(i % 253);  // over two wire loads, past the buffer's size
  Side bytes, run;
  for (const char c : text) {
    ASSERT_TRUE(bytes.ready());
    bytes.uart.send(1, static_cast<uint8_t>(c));
  }
  ASSERT_TRUE(run.ready());
  ASSERT_TRUE(run.uart.send_run(1, text));
  EXPECT_EQ(run.state(), bytes.state());
  const int before = bytes.line.opened->write_calls();
  EXPECT_EQ(run.line.opened->write_calls(), before);
  bytes.pc.send_lines();
  run.pc.send_lines();
  EXPECT_EQ(run.line.opened->write_calls(), before + 1);
  EXPECT_EQ(bytes.line.opened->write_calls(), before + 1);
  EXPECT_EQ(run.state(), bytes.state());
  EXPECT_EQ(run.line.reads(), text);
  EXPECT_EQ(bytes.line.reads(), text);
  // Keys still come in afterwards.
  run.line.types("k");
  ASSERT_TRUE(testing::eventually([&] {
    run.pc.poll_lines();
    return run.uart.bytes_waiting(1);
  }));
  EXPECT_EQ(run.uart.receive(1), 'k');

  // Not quiet: interrupts off, the holding register full, a second port open.
  ASSERT_TRUE(run.ready());
  run.pc.disable_interrupts();
  EXPECT_FALSE(run.uart.send_run(1, "x"));
  run.pc.enable_interrupts();
  run.uart.send(1, 'a');
  EXPECT_FALSE(run.uart.send_run(1, "x"));
  ASSERT_TRUE(run.ready());
  CallerLine second;
  std::string error;
  run.pc.plug_uart(run.uart.base(2), run.uart.irq(2), second.opener()(2, &error));
  ASSERT_TRUE(run.uart.open(2, 64, 64));
  EXPECT_FALSE(run.uart.send_run(1, "x"));
  run.pc.send_lines();
  EXPECT_EQ(run.line.reads(), "a");
}

}  // namespace
}  // namespace mox
