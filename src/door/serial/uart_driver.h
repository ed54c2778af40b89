// The door's own interrupt-driven driver for 8250 UARTs, programmed through
// the I/O ports and interrupt controllers of the PC it runs on (here the
// emulated one). It manages ports 1-4 from a table of base addresses and
// interrupt lines; each open port has a receive ring buffer that its
// interrupt handler fills and a send ring buffer that the handler empties.
//
// Ring buffers: head is the index of the last byte stored, tail of the last
// byte taken, both wrapping at the buffer's size. The side that stores marks
// the buffer full when head reaches tail, the side that takes marks it empty
// when tail reaches head, so a buffer holds its whole size. The flow byte
// keeps those marks and the lost-byte bits; the main program disables
// interrupts around every change it makes to them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "door/serial/emulated_pc.h"

namespace mox {

namespace flow {
inline constexpr uint8_t kReceiveEmpty = 0x01;
inline constexpr uint8_t kReceiveFull = 0x02;
inline constexpr uint8_t kSendEmpty = 0x04;
inline constexpr uint8_t kSendFull = 0x08;
inline constexpr uint8_t kReceiveLost = 0x10;
inline constexpr uint8_t kSendLost = 0x20;
// Transmission held by flow control; no flow control is enabled, so these stay 0.
inline constexpr uint8_t kHeld = 0xC0;
}  // namespace flow

class UartDriver : public InterruptHandler {
 public:
  static constexpr int kPorts = 4;
  static constexpr std::array<uint16_t, kPorts> kDefaultBases = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  static constexpr std::array<uint8_t, kPorts> kDefaultIrqs = {4, 3, 4, 3};

  explicit UartDriver(EmulatedPc& pc);
  ~UartDriver() override;
  UartDriver(const UartDriver&) = delete;
  UartDriver& operator=(const UartDriver&) = delete;

  // Every port closed, with no buffers, both empty.
  void reset_tables();
  void set_ports(const std::array<uint16_t, kPorts>& bases,
                 const std::array<uint8_t, kPorts>& irqs);

  // Ports are numbered 1-4. Open fails for any other number, an open port,
  // a line no controller has, or an empty buffer.
  bool open(int port, uint16_t receive_size, uint16_t send_size);
  void set_line(int port, int32_t bits_per_second, int data_bits, char parity, int stop_bits);
  // Queues a byte, waiting while the send buffer is full.
  void send(int port, uint8_t byte);
  // Sends a run of bytes as send() sends them one at a time, each once the
  // transmitter is idle and the modem clear to send, with time let pass in
  // between. Only while the machine is quiet: this port the only one open,
  // its UART ready_for_run, interrupts enabled, its line on the master
  // controller unmasked, low and not requested, no line in service, and its
  // vector this driver's. Then the run goes straight to the UART, leaving
  // the buffers, the registers and the controllers as the byte-by-byte path
  // leaves them, and the answer is true; otherwise nothing is sent and false.
  bool send_run(int port, std::string_view bytes);
  // The oldest received byte, 0 when there is none (never waits).
  uint8_t receive(int port);
  bool bytes_waiting(int port);
  bool carrier(int port);
  bool clear_to_send(int port);
  bool transmitter_idle(int port);
  // Waits until everything queued has been sent.
  void drain(int port);
  void close(int port);
  void close_all();

  // The interrupt handler: serves every open port with something pending.
  void interrupt() override;

  uint16_t base(int port) const { return ports_[port - 1].base; }
  uint8_t irq(int port) const { return ports_[port - 1].irq; }
  bool is_open(int port) const { return valid(port) && ports_[port - 1].open; }
  uint8_t flow_byte(int port) const { return ports_[port - 1].flow; }

 private:
  struct Ring {
    std::vector<uint8_t> bytes;
    uint16_t size = 0;
    uint16_t head = 0;
    uint16_t tail = 0;
  };
  struct Port {
    uint16_t base = 0;
    uint8_t irq = 0;
    bool open = false;
    Ring received;
    Ring to_send;
    uint8_t flow = flow::kReceiveEmpty | flow::kSendEmpty;
  };

  static bool valid(int port) { return port >= 1 && port <= kPorts; }
  static uint8_t vector_of(uint8_t irq);
  bool line_in_use(uint8_t irq, int except) const;
  void end_of_interrupt();
  void clear_pending(const Port& p);
  void serve(Port& p, uint8_t id);
  void retrigger_transmitter(const Port& p);
  bool quiet_for_run(int port) const;

  EmulatedPc& pc_;
  std::array<Port, kPorts> ports_;
  // Found on the last port opened, and written back when a port closes.
  uint8_t saved_interrupt_enable_ = 0;
  uint8_t saved_modem_control_ = 0;
  bool slave_ = false;
  std::array<InterruptHandler*, 16> saved_vectors_{};
};

}  // namespace mox
