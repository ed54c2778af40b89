#include "door/serial/emulated_pc.h"

#include <poll.h>

#include <iterator>
#include <utility>
#include <vector>

namespace mox {

namespace {

// Bounds on how long the machine may keep itself busy in one go; far beyond
// what the UARTs' wires and buffers can hold.
constexpr int kStepLimit = 1 << 16;
constexpr int kDeliveryLimit = 1 << 16;

}  // namespace

void EmulatedPc::Unclaimed::interrupt() {
  if (irq_ > 7) pc_.out(kSlavePic, 0x20);
  pc_.out(kMasterPic, 0x20);
}

EmulatedPc::EmulatedPc() {
  for (int irq = 0; irq < 16; ++irq) {
    unclaimed_[irq] = std::make_unique<Unclaimed>(*this, irq);
    const int number = irq < 8 ? kMasterVectors + irq : kSlaveVectors + irq - 8;
    vectors_[number] = unclaimed_[irq].get();
  }
}

Uart8250& EmulatedPc::plug_uart(uint16_t base, int irq, std::unique_ptr<LineDevice> line) {
  Slot& slot = uarts_[base];
  slot.irq = irq;
  slot.uart = std::make_unique<Uart8250>(std::move(line));
  update_requests();
  return *slot.uart;
}

void EmulatedPc::unplug_uart(uint16_t base) {
  uarts_.erase(base);
  update_requests();
}

Uart8250* EmulatedPc::uart(uint16_t base) {
  const auto found = uarts_.find(base);
  return found == uarts_.end() ? nullptr : found->second.uart.get();
}

uint8_t EmulatedPc::in(uint16_t port) {
  uint8_t value = 0xFF;
  if (port == kMasterPic || port == kMasterPic + 1) {
    value = master_.read(port - kMasterPic);
  } else if (port == kSlavePic || port == kSlavePic + 1) {
    value = slave_.read(port - kSlavePic);
  } else if (auto above = uarts_.upper_bound(port); above != uarts_.begin()) {
    const auto& [base, slot] = *std::prev(above);
    if (port < base + 8) value = slot.uart->read(port - base);
  }
  update_requests();
  deliver();
  return value;
}

void EmulatedPc::out(uint16_t port, uint8_t value) {
  if (port == kMasterPic || port == kMasterPic + 1) {
    master_.write(port - kMasterPic, value);
  } else if (port == kSlavePic || port == kSlavePic + 1) {
    slave_.write(port - kSlavePic, value);
  } else if (auto above = uarts_.upper_bound(port); above != uarts_.begin()) {
    const auto& [base, slot] = *std::prev(above);
    if (port < base + 8) slot.uart->write(port - base, value);
  }
  update_requests();
  deliver();
}

void EmulatedPc::disable_interrupts() {
  interrupts_enabled_ = false;
}

void EmulatedPc::enable_interrupts() {
  interrupts_enabled_ = true;
  deliver();
}

// Line 2 of the master is the slave's output; a UART wired to line 2 reaches nothing.
void EmulatedPc::update_requests() {
  std::array<bool, 16> levels{};
  for (const auto& [base, slot] : uarts_) {
    if (slot.irq >= 0 && slot.irq < 16 && slot.uart->interrupt_line()) levels[slot.irq] = true;
  }
  for (int line = 0; line < 8; ++line)
    slave_.set_line(line, levels[8 + line]);
  for (int line = 0; line < 8; ++line)
    master_.set_line(line, line == 2 ? slave_.request().has_value() : levels[line]);
}

void EmulatedPc::deliver() {
  for (int count = 0; count < kDeliveryLimit; ++count) {
    if (!interrupts_enabled_ || in_handler_) return;
    update_requests();
    const std::optional<int> line = master_.request();
    if (!line) return;
    uint8_t number = master_.acknowledge(*line);
    if (*line == 2) {
      const std::optional<int> slave_line = slave_.request();
      if (!slave_line) continue;
      number = slave_.acknowledge(*slave_line);
    }
    InterruptHandler* handler = vectors_[number];
    // The processor enters a handler with interrupts disabled; its return
    // enables them again.
    in_handler_ = true;
    interrupts_enabled_ = false;
    if (handler != nullptr) handler->interrupt();
    in_handler_ = false;
    interrupts_enabled_ = true;
  }
}

void EmulatedPc::run() {
  for (int count = 0; count < kStepLimit; ++count) {
    deliver();
    bool moved = false;
    for (auto& [base, slot] : uarts_)
      moved = slot.uart->step() || moved;
    update_requests();
    if (!moved) break;
  }
  deliver();
}

void EmulatedPc::poll_lines() {
  for (auto& [base, slot] : uarts_)
    slot.uart->sample_line();
  update_requests();
  run();
  for (auto& [base, slot] : uarts_)
    slot.uart->flush_line();
}

void EmulatedPc::send_lines() {
  run();
  for (auto& [base, slot] : uarts_)
    slot.uart->flush_line();
}

void EmulatedPc::pass_time(int ms) {
  std::vector<struct pollfd> lines;
  for (auto& [base, slot] : uarts_) {
    if (LineDevice* line = slot.uart->line()) lines.push_back({line->input_fd(), POLLIN, 0});
  }
  ::poll(lines.data(), lines.size(), ms);
  poll_lines();
}

void EmulatedPc::drain_lines() {
  run();
  for (auto& [base, slot] : uarts_)
    slot.uart->drain_line();
}

}  // namespace mox
