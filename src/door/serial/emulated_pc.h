// The part of a PC that the door's UART driver programs, emulated: the I/O
// port space with the 8259 interrupt controllers at 20h/21h and A0h/A1h and
// the UARTs plugged in, the interrupt vector table, and the processor's
// interrupt flag. There are no threads: the hardware moves bytes and raises
// interrupts only when the program lets time pass (run, poll_lines,
// pass_time), and an interrupt is delivered to its handler at once where the
// processor would take it, that is whenever interrupts are enabled and no
// handler is running. Disabling interrupts defers delivery; enabling them
// delivers what waited.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "door/serial/pic_8259.h"
#include "door/serial/uart_8250.h"
#include "platform/line_device.h"

namespace mox {

// Code that a vector of the emulated PC points to.
class InterruptHandler {
 public:
  virtual ~InterruptHandler() = default;
  virtual void interrupt() = 0;
};

class EmulatedPc {
 public:
  static constexpr uint16_t kMasterPic = 0x20;
  static constexpr uint16_t kSlavePic = 0xA0;
  static constexpr uint8_t kMasterVectors = 0x08;
  static constexpr uint8_t kSlaveVectors = 0x70;
  // The masks as the BIOS leaves them: the serial lines 3 and 4 are masked.
  static constexpr uint8_t kMasterMask = 0xB8;
  static constexpr uint8_t kSlaveMask = 0xFF;

  EmulatedPc();
  EmulatedPc(const EmulatedPc&) = delete;
  EmulatedPc& operator=(const EmulatedPc&) = delete;

  // A UART at `base` (eight ports) wired to interrupt line `irq` (0-15), its
  // line side on `line` (null for nothing connected). Replaces one there.
  Uart8250& plug_uart(uint16_t base, int irq, std::unique_ptr<LineDevice> line);
  void unplug_uart(uint16_t base);
  Uart8250* uart(uint16_t base);

  // The processor's IN and OUT; a port with nothing behind it reads FFh.
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);
  void disable_interrupts();
  void enable_interrupts();
  bool interrupts_enabled() const { return interrupts_enabled_; }

  InterruptHandler* vector(uint8_t number) const { return vectors_[number]; }
  void set_vector(uint8_t number, InterruptHandler* handler) { vectors_[number] = handler; }

  // Time passes inside the machine: bytes move between the UARTs' registers
  // and their wires, and the interrupts that follow are delivered, until
  // nothing more moves. Touches no line device unless much is gathered.
  void run();
  // Looks at the lines (modem inputs, bytes that arrived), runs, and writes
  // what the UARTs transmitted to the lines.
  void poll_lines();
  // Runs, and writes what the UARTs transmitted to the lines, without
  // looking at what came in.
  void send_lines();
  // Waits up to `ms` for a line to show input, then poll_lines: for a spin
  // that waits on the modem.
  void pass_time(int ms);
  // Writes everything transmitted and waits until the lines have sent it.
  void drain_lines();

  Pic8259& master() { return master_; }
  Pic8259& slave() { return slave_; }

 private:
  // Code the vectors of the interrupt lines point to at first: it ends the
  // interrupt and returns, as the BIOS's does.
  class Unclaimed : public InterruptHandler {
   public:
    Unclaimed(EmulatedPc& pc, int irq) : pc_(pc), irq_(irq) {}
    void interrupt() override;

   private:
    EmulatedPc& pc_;
    int irq_;
  };

  struct Slot {
    uint16_t base;
    int irq;
    std::unique_ptr<Uart8250> uart;
    bool level = false;  // the UART's interrupt output as the controllers last saw it
  };

  // The UART whose eight ports hold `port`, if any.
  Slot* slot_for(uint16_t port);
  // Brings the controllers' request lines up to date with the UARTs'
  // outputs and the slave's output. Asked after every port access, so it
  // costs nothing unless one of them moved.
  void update_requests() {
    if (lines_changed_) set_lines();
  }
  void set_lines();
  // Runs the handlers of the requests the processor would take now.
  void deliver() {
    if (interrupts_enabled_ && !in_handler_) deliver_pending();
  }
  void deliver_pending();

  Pic8259 master_{kMasterVectors, kMasterMask};
  Pic8259 slave_{kSlaveVectors, kSlaveMask};
  std::vector<Slot> uarts_;  // in order of base address
  // A UART's output or the slave's registers changed, so the lines may have to move.
  bool lines_changed_ = true;
  // A UART came or went: every line is set anew.
  bool rewired_ = true;
  std::array<InterruptHandler*, 256> vectors_{};
  std::array<std::unique_ptr<Unclaimed>, 16> unclaimed_;
  bool interrupts_enabled_ = true;
  bool in_handler_ = false;
};

}  // namespace mox
