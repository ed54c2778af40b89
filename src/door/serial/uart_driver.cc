/*
 * Plays the part of an interrupt-driven DOS serial driver inside the emulated PC. It talks to the
 * UART and both 8259 controllers only through the PC's in/out ports, installs itself on the UART's
 * interrupt vector, and keeps a receive ring and a send ring per port. Calls run set_ports, then
 * open, then set_line (which empties the rings), then send and receive, then close, which puts the
 * vector and masks back. interrupt() is what the PC runs for the vector. It calls serve once per
 * pending identification, and serve moves bytes between the chip and the rings. send_run is a
 * shortcut for a quiet line that leaves the same state as sending byte by byte.
 */
#include "door/serial/uart_driver.h"

#include <algorithm>

#include "door/serial/speed_codes.h"
#include "door/serial/uart_registers.h"

namespace mox {

// The chip's register offsets and bits are used throughout.
using namespace uart;

namespace {

// Received data, line status and modem status; the transmitter interrupt is
// on only while there is something to send.
constexpr uint8_t kEnabledInterrupts = ier::kReceivedData | ier::kLineStatus | ier::kModemStatus;
// DTR, RTS and OUT2, which lets the UART's interrupt reach the controller.
constexpr uint8_t kModemOutputs = mcr::kDataTerminalReady | mcr::kRequestToSend | mcr::kOut2;
// The non-specific end-of-interrupt command (OCW2 20h).
constexpr uint8_t kEndOfInterrupt = 0x20;

constexpr uint16_t kMasterCommand = 0x20, kMasterMask = 0x21;
constexpr uint16_t kSlaveCommand = 0xA0, kSlaveMask = 0xA1;
constexpr uint8_t kCascade = 0x04;

uint16_t at(uint16_t base, uint16_t offset) {
  return static_cast<uint16_t>(base + offset);
}

uint8_t bit(int n) {
  return static_cast<uint8_t>(1u << n);
}

}  // namespace

UartDriver::UartDriver(EmulatedPc& pc) : pc_(pc) {
  reset_tables();
}

UartDriver::~UartDriver() {
  close_all();
}

void UartDriver::reset_tables() {
  for (Port& p : ports_)
    p = Port{};
  slave_ = false;
}

void UartDriver::set_ports(const std::array<uint16_t, kPorts>& bases,
                           const std::array<uint8_t, kPorts>& irqs) {
  for (int i = 0; i < kPorts; ++i) {
    ports_[i].base = bases[i];
    ports_[i].irq = irqs[i];
  }
}

uint8_t UartDriver::vector_of(uint8_t irq) {
  // IRQ 0-7 use vectors 08h-0Fh and IRQ 8-15 use 70h-77h: IRQ 4 gives 0Ch, IRQ 10 gives 72h.
  return irq > 7 ? static_cast<uint8_t>(0x70 + irq - 8) : static_cast<uint8_t>(8 + irq);
}

// `except` is a 1-based port number, so a port never counts itself.
bool UartDriver::line_in_use(uint8_t irq, int except) const {
  for (int i = 0; i < kPorts; ++i) {
    if (i + 1 != except && ports_[i].open && ports_[i].irq == irq) return true;
  }
  return false;
}

// Reads each status register once, which in the emulated chip clears the modem deltas, the line
// errors and data ready, and ends a transmitter-empty identification.
void UartDriver::clear_pending(const Port& p) {
  pc_.in(at(p.base, kModemStatus));
  pc_.in(at(p.base, kLineStatus));
  pc_.in(at(p.base, kData));
  pc_.in(at(p.base, kInterruptId));
}

void UartDriver::end_of_interrupt() {
  pc_.out(kMasterCommand, kEndOfInterrupt);
  // Once a port on IRQ 8-15 has been opened, both controllers get the end-of-interrupt.
  if (slave_) pc_.out(kSlaveCommand, kEndOfInterrupt);
}

// Fails for an invalid or already open port, an IRQ above 15, or a zero ring size.
bool UartDriver::open(int port, uint16_t receive_size, uint16_t send_size) {
  if (!valid(port) || ports_[port - 1].open) return false;
  Port& p = ports_[port - 1];
  const uint8_t n = p.irq;
  if (n > 15 || receive_size == 0 || send_size == 0) return false;

  // Interrupts stay off until the vector, masks and rings are all in place, so the handler never
  // runs on a half-made port.
  pc_.disable_interrupts();
  saved_interrupt_enable_ = pc_.in(at(p.base, kInterruptEnable));
  saved_modem_control_ = pc_.in(at(p.base, kModemControl));
  pc_.out(at(p.base, kInterruptEnable), kEnabledInterrupts);
  clear_pending(p);

  if (n > 7) slave_ = true;
  // A second port on a line the driver already holds must not save the
  // driver's own handler as the vector to put back.
  if (!line_in_use(n, port)) saved_vectors_[n] = pc_.vector(vector_of(n));
  pc_.set_vector(vector_of(n), this);
  if (n > 7) {
    // An IRQ on the slave is unmasked there and on the master's cascade line as well.
    pc_.out(kMasterMask, static_cast<uint8_t>(pc_.in(kMasterMask) & ~kCascade));
    pc_.out(kSlaveMask, static_cast<uint8_t>(pc_.in(kSlaveMask) & ~bit(n - 8)));
  } else {
    pc_.out(kMasterMask, static_cast<uint8_t>(pc_.in(kMasterMask) & ~bit(n)));
  }
  pc_.out(at(p.base, kModemControl), kModemOutputs);

  // Head and tail are equal both when a ring is empty and when it is full, so the flow bits are
  // what tell the two apart.
  p.received = Ring{std::vector<uint8_t>(receive_size), receive_size, 0, 0};
  p.to_send = Ring{std::vector<uint8_t>(send_size), send_size, 0, 0};
  p.open = true;
  pc_.enable_interrupts();
  return true;
}

void UartDriver::set_line(int port, int32_t bits_per_second, int data_bits, char parity,
                          int stop_bits) {
  if (!is_open(port)) return;
  Port& p = ports_[port - 1];
  pc_.disable_interrupts();
  // The divisor goes in while DLAB is set: offsets 0 and 1 take its low and high bytes (9600 gives
  // 0Ch and 00h). Clearing DLAB last gives the offsets back to data and interrupt enable, and in
  // the emulated chip it is this write that hands speed and format to the line.
  const uint16_t divisor = uart_divisor(bits_per_second);
  const uint8_t control = line_control_value(data_bits, parity, stop_bits);
  pc_.out(at(p.base, kLineControl), control);
  pc_.out(at(p.base, kLineControl), control | lcr::kDivisorLatchAccess);
  pc_.out(at(p.base, kData), static_cast<uint8_t>(divisor & 0xFF));
  pc_.out(at(p.base, kInterruptEnable), static_cast<uint8_t>(divisor >> 8));
  pc_.out(at(p.base, kLineControl), control & static_cast<uint8_t>(~lcr::kDivisorLatchAccess));

  clear_pending(p);
  pc_.out(at(p.base, kModemControl), kModemOutputs);
  // Both rings are emptied and marked so, which drops anything still queued.
  p.received.head = p.received.tail = 0;
  p.to_send.head = p.to_send.tail = 0;
  p.flow |= flow::kReceiveEmpty | flow::kSendEmpty;
  p.flow &= static_cast<uint8_t>(
      ~(flow::kReceiveFull | flow::kSendFull | flow::kReceiveLost | flow::kSendLost));
  // Ends any interrupt left in service, so the controller does not hold this line back.
  end_of_interrupt();
  pc_.enable_interrupts();
}

// The port must be open; nothing here checks it.
void UartDriver::send(int port, uint8_t byte) {
  Port& p = ports_[port - 1];
  // Spins with interrupts enabled, so that the handler can make room.
  while (p.flow & (flow::kSendFull | flow::kSendLost))
    pc_.run();
  pc_.disable_interrupts();
  Ring& ring = p.to_send;
  // Head moves before the write, so it always indexes the newest byte. The ring is full when head
  // catches up with tail.
  ring.head = static_cast<uint16_t>((ring.head + 1) % ring.size);
  ring.bytes[ring.head] = byte;
  if (ring.head == ring.tail) p.flow |= flow::kSendFull;
  p.flow &= static_cast<uint8_t>(~flow::kSendEmpty);
  // Switching the transmitter interrupt on lets an empty holding register ask for the byte at
  // once.
  pc_.out(at(p.base, kInterruptEnable),
          pc_.in(at(p.base, kInterruptEnable)) | ier::kTransmitterEmpty);
  pc_.enable_interrupts();
}

// True only when sending a run byte by byte would do nothing but pass each byte through the
// handler. That needs this port to be the only one open, on a master line other than the cascade.
// The send ring must be empty and not held, interrupts on, this driver on the vector, nothing in
// service or pending at the master, and the chip ready_for_run.
bool UartDriver::quiet_for_run(int port) const {
  if (!is_open(port)) return false;
  for (int other = 1; other <= kPorts; ++other) {
    if (other != port && ports_[other - 1].open) return false;
  }
  const Port& p = ports_[port - 1];
  const uint8_t n = p.irq;
  if (n > 7 || n == 2 || p.to_send.size == 0) return false;
  if (!(p.flow & flow::kSendEmpty) ||
      (p.flow & (flow::kSendFull | flow::kSendLost | flow::kHeld)) != 0)
    return false;
  if (!pc_.interrupts_enabled() || pc_.vector(vector_of(n)) != this) return false;
  const Pic8259& master = pc_.master();
  if (master.in_service() != 0 || ((master.mask() | master.levels() | master.requested()) & bit(n)))
    return false;
  if (master.requested() & ~master.mask()) return false;
  const Uart8250* uart = pc_.uart(p.base);
  return uart != nullptr && uart->ready_for_run();
}

bool UartDriver::send_run(int port, std::string_view bytes) {
  if (!quiet_for_run(port)) return false;
  Port& p = ports_[port - 1];
  // Byte by byte, each is put in the buffer and at once taken out by the
  // transmitter interrupt it raises, which writes it to the holding register
  // and switches the interrupt off again.
  // Of a run longer than the buffer only the last buffer's worth is left in it.
  Ring& ring = p.to_send;
  // Fills the ring as the byte-by-byte path would have left it. Size 4, head 0 and 10 bytes give
  // kept 4 and start (0+1+6)%4 = 3. Byte 6 goes to slot 3, bytes 7-9 to slots 0-2, and head = tail
  // = 2, where the last byte is. The ring stays marked empty.
  const std::size_t size = ring.size;
  const std::size_t kept = std::min(bytes.size(), size);
  const std::size_t start = (ring.head + 1 + bytes.size() - kept) % size;
  const std::size_t first = std::min(kept, size - start);
  const auto* from = reinterpret_cast<const uint8_t*>(bytes.data() + bytes.size() - kept);
  std::copy_n(from, first, ring.bytes.begin() + static_cast<std::ptrdiff_t>(start));
  std::copy_n(from + first, kept - first, ring.bytes.begin());
  ring.head = ring.tail = static_cast<uint16_t>((start + kept + size - 1) % size);
  pc_.uart(p.base)->transmit_run(bytes);
  return true;
}

// Returns 0 when the ring is empty. Taking a byte frees a slot, so full and lost are cleared.
uint8_t UartDriver::receive(int port) {
  Port& p = ports_[port - 1];
  pc_.disable_interrupts();
  uint8_t byte = 0;
  if (!(p.flow & flow::kReceiveEmpty)) {
    Ring& ring = p.received;
    ring.tail = static_cast<uint16_t>((ring.tail + 1) % ring.size);
    byte = ring.bytes[ring.tail];
    p.flow &= static_cast<uint8_t>(~(flow::kReceiveFull | flow::kReceiveLost));
    if (ring.tail == ring.head) p.flow |= flow::kReceiveEmpty;
  }
  pc_.enable_interrupts();
  return byte;
}

// Reads only the flow bits and does not check that the port is open.
bool UartDriver::bytes_waiting(int port) {
  return valid(port) && !(ports_[port - 1].flow & flow::kReceiveEmpty);
}

// Reading the modem status also clears the chip's latched modem deltas.
bool UartDriver::carrier(int port) {
  return valid(port) && (pc_.in(at(base(port), kModemStatus)) & msr::kCarrierDetect) != 0;
}

bool UartDriver::clear_to_send(int port) {
  return valid(port) && (pc_.in(at(base(port), kModemStatus)) & msr::kClearToSend) != 0;
}

// Reading the line status also clears the chip's latched line errors.
bool UartDriver::transmitter_idle(int port) {
  return valid(port) && (pc_.in(at(base(port), kLineStatus)) & lsr::kTransmitterHoldingEmpty) != 0;
}

// Returns once the send ring is empty and serve has switched the transmitter interrupt off, that
// is, once the last byte is in the holding register; it does not wait for the holding register
// itself.
void UartDriver::drain(int port) {
  if (!is_open(port)) return;
  const Port& p = ports_[port - 1];
  while (!(p.flow & flow::kSendEmpty) ||
         (pc_.in(at(p.base, kInterruptEnable)) & ier::kTransmitterEmpty))
    pc_.run();
}

// The interrupt enable register gets back the value saved by the last open. The mask bit and
// vector are put back only when no other open port shares the IRQ.
void UartDriver::close(int port) {
  if (!is_open(port)) return;
  Port& p = ports_[port - 1];
  pc_.disable_interrupts();
  pc_.out(at(p.base, kInterruptEnable), saved_interrupt_enable_);
  p.open = false;
  const uint8_t n = p.irq;
  if (!line_in_use(n, port)) {
    if (n > 7) {
      pc_.out(kSlaveMask, static_cast<uint8_t>(pc_.in(kSlaveMask) | bit(n - 8)));
    } else {
      pc_.out(kMasterMask, static_cast<uint8_t>(pc_.in(kMasterMask) | bit(n)));
    }
    pc_.set_vector(vector_of(n), saved_vectors_[n]);
  }
  // MCR stays as it is: DTR and RTS stay raised, so the caller stays connected.
  clear_pending(p);
  // The rings' storage is given up; the next open makes new ones.
  p.received = Ring{};
  p.to_send = Ring{};
  pc_.enable_interrupts();
}

void UartDriver::close_all() {
  for (int port = 1; port <= kPorts; ++port)
    close(port);
}

// Done after serving received data or line status, so that a byte waiting in the send ring is
// still asked for.
void UartDriver::retrigger_transmitter(const Port& p) {
  // The 8250 asks again for a byte when its transmitter interrupt is switched
  // back on while the holding register is empty.
  const uint8_t enabled = pc_.in(at(p.base, kInterruptEnable));
  pc_.out(at(p.base, kInterruptEnable), enabled & static_cast<uint8_t>(~ier::kTransmitterEmpty));
  pc_.out(at(p.base, kInterruptEnable), enabled);
}

void UartDriver::serve(Port& p, uint8_t id) {
  // Received data is stored unless the ring is full, in which case it is dropped and marked lost;
  // either way the ring stops being empty.
  switch (id & iir::kIdBits) {
    case iir::kReceiverLineStatus:
      pc_.in(at(p.base, kLineStatus));
      retrigger_transmitter(p);
      return;
    case iir::kReceivedDataAvailable: {
      const uint8_t byte = pc_.in(at(p.base, kData));
      p.flow &= static_cast<uint8_t>(~flow::kReceiveEmpty);
      if (p.flow & flow::kReceiveFull) {
        p.flow |= flow::kReceiveLost;
      } else {
        Ring& ring = p.received;
        ring.head = static_cast<uint16_t>((ring.head + 1) % ring.size);
        ring.bytes[ring.head] = byte;
        if (ring.head == ring.tail) p.flow |= flow::kReceiveFull;
      }
      retrigger_transmitter(p);
      return;
    }
    // Sends the next queued byte, and leaves the send ring neither full nor lost.
    case iir::kTransmitterHoldingEmpty:
      if (!(p.flow & flow::kSendEmpty)) {
        Ring& ring = p.to_send;
        ring.tail = static_cast<uint16_t>((ring.tail + 1) % ring.size);
        pc_.out(at(p.base, kData), ring.bytes[ring.tail]);
        if (ring.tail == ring.head) p.flow |= flow::kSendEmpty;
      }
      p.flow &= static_cast<uint8_t>(~(flow::kSendFull | flow::kSendLost));
      [[fallthrough]];
    case iir::kModemStatus:
    // Reading the modem status clears its deltas. The transmitter interrupt then stays on only
    // while there is something to send and sending is not held.
    default: {
      pc_.in(at(p.base, kModemStatus));
      const uint8_t enabled = pc_.in(at(p.base, kInterruptEnable));
      const bool nothing_to_send = (p.flow & (flow::kSendEmpty | flow::kHeld)) != 0;
      pc_.out(at(p.base, kInterruptEnable),
              nothing_to_send ? enabled & static_cast<uint8_t>(~ier::kTransmitterEmpty)
                              : enabled | ier::kTransmitterEmpty);
      return;
    }
  }
}

void UartDriver::interrupt() {
  // After each port served the scan starts again from port 1, so that every
  // port on the line is quiet before the controller is told the interrupt is over.
  for (;;) {
    bool served = false;
    for (Port& p : ports_) {
      if (!p.open) continue;
      const uint8_t id = pc_.in(at(p.base, kInterruptId));
      // Bit 0 of the identification set means nothing is pending on that chip.
      if (!(id & iir::kNoInterruptPending)) {
        serve(p, id);
        served = true;
        break;
      }
    }
    if (!served) break;
  }
  end_of_interrupt();
}

}  // namespace mox
