#include "door/serial/emulated_pc.h"

#include <poll.h>

#include <algorithm>
#include <bit>
#include <utility>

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
  unplug_uart(base);
  const auto at = std::find_if(uarts_.begin(), uarts_.end(),
                               [base](const Slot& slot) { return slot.base > base; });
  Slot& slot = *uarts_.insert(at, Slot{base, irq, std::make_unique<Uart8250>(std::move(line))});
  slot.uart->report_line_changes_to(&lines_changed_);
  lines_changed_ = rewired_ = true;
  update_requests();
  return *slot.uart;
}

void EmulatedPc::unplug_uart(uint16_t base) {
  std::erase_if(uarts_, [base](const Slot& slot) { return slot.base == base; });
  lines_changed_ = rewired_ = true;
  update_requests();
}

Uart8250* EmulatedPc::uart(uint16_t base) {
  for (Slot& slot : uarts_) {
    if (slot.base == base) return slot.uart.get();
  }
  return nullptr;
}

// The UART with the highest base address at or below the port, if the port
// is one of its eight.
EmulatedPc::Slot* EmulatedPc::slot_for(uint16_t port) {
  for (auto slot = uarts_.rbegin(); slot != uarts_.rend(); ++slot) {
    if (slot->base <= port) return port < slot->base + 8 ? &*slot : nullptr;
  }
  return nullptr;
}

uint8_t EmulatedPc::in(uint16_t port) {
  uint8_t value = 0xFF;
  if (port == kMasterPic || port == kMasterPic + 1) {
    value = master_.read(port - kMasterPic);
  } else if (port == kSlavePic || port == kSlavePic + 1) {
    value = slave_.read(port - kSlavePic);
  } else if (Slot* slot = slot_for(port)) {
    value = slot->uart->read(port - slot->base);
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
    lines_changed_ = true;
  } else if (Slot* slot = slot_for(port)) {
    slot->uart->write(port - slot->base, value);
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

// Line 2 of the master is the slave's output; a UART wired to line 2 reaches
// nothing. Only the lines whose UARTs' outputs moved are set anew (all of them
// after a change of wiring), which leaves the controllers as setting every
// line at every port access would.
void EmulatedPc::set_lines() {
  unsigned moved = rewired_ ? 0xFFFFu : 0u;
  for (Slot& slot : uarts_) {
    const bool level = slot.uart->interrupt_line();
    if (level == slot.level) continue;
    slot.level = level;
    if (slot.irq >= 0 && slot.irq < 16) moved |= 1u << slot.irq;
  }
  lines_changed_ = rewired_ = false;
  for (unsigned rest = moved; rest != 0; rest &= rest - 1) {
    const int irq = std::countr_zero(rest);
    bool level = false;
    for (const Slot& slot : uarts_)
      level = level || (slot.irq == irq && slot.level);
    if (irq >= 8) {
      slave_.set_line(irq - 8, level);
    } else if (irq != 2) {
      master_.set_line(irq, level);
    }
  }
  master_.set_line(2, slave_.request().has_value());
}

void EmulatedPc::deliver_pending() {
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
      lines_changed_ = true;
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
    for (Slot& slot : uarts_)
      moved = slot.uart->step() || moved;
    update_requests();
    if (!moved) break;
  }
  deliver();
}

void EmulatedPc::poll_lines() {
  for (Slot& slot : uarts_)
    slot.uart->sample_line();
  update_requests();
  run();
  for (Slot& slot : uarts_)
    slot.uart->flush_line();
}

void EmulatedPc::send_lines() {
  run();
  for (Slot& slot : uarts_)
    slot.uart->flush_line();
}

void EmulatedPc::pass_time(int ms) {
  std::vector<struct pollfd> lines;
  for (Slot& slot : uarts_) {
    if (LineDevice* line = slot.uart->line()) lines.push_back({line->input_fd(), POLLIN, 0});
  }
  ::poll(lines.data(), lines.size(), ms);
  poll_lines();
}

void EmulatedPc::drain_lines() {
  run();
  for (Slot& slot : uarts_)
    slot.uart->drain_line();
}

}  // namespace mox
