#include "door/serial/uart_8250.h"

#include <algorithm>
#include <utility>

#include "door/serial/speed_codes.h"

namespace mox {

// The chip's register offsets and bits are used throughout.
using namespace uart;

namespace {

// At most this much waits on the wire in either direction before the line is
// read again or written out: the caller cannot make the program hold more.
constexpr std::size_t kWireLimit = 4096;

// The modem outputs a Linux line device can set.
constexpr uint8_t kDeviceOutputs = mcr::kDataTerminalReady | mcr::kRequestToSend;

}  // namespace

Uart8250::Uart8250(std::unique_ptr<LineDevice> line) : line_(std::move(line)) {
  // What the modem shows when the chip is first looked at is no change.
  if (line_) inputs_ = line_->modem_lines();
}

Uart8250::~Uart8250() {
  flush_line();
}

// Reading the interrupt enable, line control, modem control and scratch
// registers changes nothing; writing the line control or scratch register
// raises or ends no interrupt.
uint8_t Uart8250::read(int offset) {
  const uint8_t value = read_register(offset);
  if (offset == kData || offset == kInterruptId || offset == kLineStatus ||
      offset == kModemStatus) {
    refresh_interrupt_line();
  }
  return value;
}

void Uart8250::write(int offset, uint8_t value) {
  write_register(offset, value);
  if (offset != kLineControl && offset != kScratch) refresh_interrupt_line();
}

uint8_t Uart8250::read_register(int offset) {
  const bool latch = (line_control_ & lcr::kDivisorLatchAccess) != 0;
  switch (offset) {
    case kData:
      if (latch) return static_cast<uint8_t>(divisor_ & 0xFF);
      data_ready_ = false;
      return receiver_;
    case kInterruptEnable:
      return latch ? static_cast<uint8_t>(divisor_ >> 8) : interrupt_enable_;
    case kInterruptId: {
      const uint8_t id = interrupt_id();
      if (id == iir::kTransmitterHoldingEmpty) transmit_interrupt_ = false;  // seen, so it is over
      return id;
    }
    case kLineControl:
      return line_control_;
    case kModemControl:
      return modem_control_;
    case kLineStatus: {
      const uint8_t status = static_cast<uint8_t>(
          (data_ready_ ? lsr::kDataReady : 0) | line_errors_ |
          (holding_full_ ? 0 : lsr::kTransmitterHoldingEmpty | lsr::kTransmitterEmpty));
      line_errors_ = 0;
      return status;
    }
    case kModemStatus: {
      const uint8_t status = modem_status();
      modem_deltas_ = 0;
      return status;
    }
    default:
      return scratch_;
  }
}

void Uart8250::write_register(int offset, uint8_t value) {
  const bool latch = (line_control_ & lcr::kDivisorLatchAccess) != 0;
  switch (offset) {
    case kData:
      if (latch) {
        divisor_ = static_cast<uint16_t>((divisor_ & 0xFF00) | value);
      } else {
        holding_ = value;
        holding_full_ = true;
        transmit_interrupt_ = false;
      }
      break;
    case kInterruptEnable:
      if (latch) {
        divisor_ = static_cast<uint16_t>((divisor_ & 0x00FF) | value << 8);
      } else {
        const uint8_t before = interrupt_enable_;
        interrupt_enable_ = value & 0x0F;
        // Switching the transmitter interrupt on while the holding register is
        // empty asks for a byte at once.
        if (!(value & ier::kTransmitterEmpty)) {
          transmit_interrupt_ = false;
        } else if (!(before & ier::kTransmitterEmpty) && !holding_full_) {
          transmit_interrupt_ = true;
        }
      }
      break;
    case kLineControl:
      line_control_ = value;
      if (!(value & lcr::kDivisorLatchAccess)) apply_line_settings();
      break;
    case kModemControl:
      modem_control_ = value & 0x1F;
      if (line_ && (value & kDeviceOutputs) != applied_outputs_) {
        applied_outputs_ = value & kDeviceOutputs;
        line_->set_modem_outputs((value & mcr::kDataTerminalReady) != 0,
                                 (value & mcr::kRequestToSend) != 0);
      }
      break;
    case kScratch:
      scratch_ = value;
      break;
    default:
      break;  // the identification, line status and modem status registers are read-only
  }
}

uint8_t Uart8250::interrupt_id() const {
  if ((interrupt_enable_ & ier::kLineStatus) && line_errors_ != 0) return iir::kReceiverLineStatus;
  if ((interrupt_enable_ & ier::kReceivedData) && data_ready_) return iir::kReceivedDataAvailable;
  if ((interrupt_enable_ & ier::kTransmitterEmpty) && transmit_interrupt_)
    return iir::kTransmitterHoldingEmpty;
  if ((interrupt_enable_ & ier::kModemStatus) && modem_deltas_ != 0) return iir::kModemStatus;
  return iir::kNoInterruptPending;
}

uint8_t Uart8250::modem_status() const {
  return static_cast<uint8_t>(modem_deltas_ | (inputs_.cts ? msr::kClearToSend : 0) |
                              (inputs_.dsr ? msr::kDataSetReady : 0) |
                              (inputs_.ring ? msr::kRingIndicator : 0) |
                              (inputs_.dcd ? msr::kCarrierDetect : 0));
}

void Uart8250::refresh_interrupt_line() {
  // Some enabled condition is pending, whichever identification it gives.
  const unsigned pending = (line_errors_ != 0 ? ier::kLineStatus : 0u) |
                           (data_ready_ ? ier::kReceivedData : 0u) |
                           (transmit_interrupt_ ? ier::kTransmitterEmpty : 0u) |
                           (modem_deltas_ != 0 ? ier::kModemStatus : 0u);
  const bool level = (modem_control_ & mcr::kOut2) && (pending & interrupt_enable_) != 0;
  if (level == interrupt_line_) return;
  interrupt_line_ = level;
  if (line_moved_ != nullptr) *line_moved_ = true;
}

void Uart8250::apply_line_settings() {
  const uint8_t format = line_control_ & 0x3F;
  if (!line_ || divisor_ == 0) return;
  if (divisor_ == applied_divisor_ && format == applied_format_) return;
  applied_divisor_ = divisor_;
  applied_format_ = format;
  char parity = 'N';
  if (format & 0x08) {
    static constexpr char kParity[4] = {'O', 'E', 'M', 'S'};
    parity = kParity[(format >> 4) & 0x03];
  }
  line_->set_line(kUartBaseRate / divisor_, 5 + (format & 0x03), parity, (format & 0x04) ? 2 : 1);
}

void Uart8250::sample_line() {
  LineDevice::ModemLines now;
  if (line_) {
    uint8_t buffer[512];
    while (wire_in_.size() < kWireLimit) {
      const int n = line_->read_available(
          buffer, static_cast<int>(std::min(sizeof buffer, kWireLimit - wire_in_.size())));
      if (n <= 0) break;
      wire_in_.insert(wire_in_.end(), buffer, buffer + n);
    }
    now = line_->modem_lines();
    // Without modem lines the connection stays up until its last bytes are in.
    if (!line_->has_modem_lines() && !wire_in_.empty()) now.dcd = now.dsr = true;
  }
  if (now.cts != inputs_.cts) modem_deltas_ |= msr::kDeltaClearToSend;
  if (now.dsr != inputs_.dsr) modem_deltas_ |= msr::kDeltaDataSetReady;
  if (inputs_.ring && !now.ring) modem_deltas_ |= msr::kTrailingEdgeRing;
  if (now.dcd != inputs_.dcd) modem_deltas_ |= msr::kDeltaCarrierDetect;
  inputs_ = now;
  refresh_interrupt_line();
}

bool Uart8250::step() {
  bool moved = false;
  if (holding_full_) {
    if (line_) wire_out_ += static_cast<char>(holding_);
    holding_full_ = false;
    if (interrupt_enable_ & ier::kTransmitterEmpty) transmit_interrupt_ = true;
    if (wire_out_.size() >= kWireLimit) flush_line();
    moved = true;
  }
  if (!data_ready_ && !wire_in_.empty()) {
    receiver_ = wire_in_.front();
    wire_in_.pop_front();
    data_ready_ = true;
    moved = true;
  }
  if (moved) refresh_interrupt_line();
  return moved;
}

bool Uart8250::ready_for_run() const {
  return !holding_full_ && !transmit_interrupt_ && !(interrupt_enable_ & ier::kTransmitterEmpty) &&
         !interrupt_line_ && !data_ready_ && wire_in_.empty() && line_errors_ == 0 &&
         modem_deltas_ == 0 && !(line_control_ & lcr::kDivisorLatchAccess) &&
         (modem_control_ & mcr::kOut2) && inputs_.cts;
}

void Uart8250::transmit_run(std::string_view bytes) {
  if (bytes.empty()) return;
  // Each byte but the last leaves the holding register as step moves it.
  for (std::string_view rest = bytes.substr(0, bytes.size() - 1); !rest.empty();) {
    if (!line_) break;
    const std::size_t room = kWireLimit - wire_out_.size();
    const std::size_t taken = std::min(room, rest.size());
    wire_out_.append(rest.substr(0, taken));
    rest.remove_prefix(taken);
    if (wire_out_.size() >= kWireLimit) flush_line();
  }
  holding_ = static_cast<uint8_t>(bytes.back());
  holding_full_ = true;
}

void Uart8250::flush_line() {
  if (line_ && !wire_out_.empty()) line_->write_all(wire_out_);
  wire_out_.clear();
}

void Uart8250::drain_line() {
  flush_line();
  if (line_) line_->drain();
}

void Uart8250::raise_line_condition(uint8_t bits) {
  line_errors_ |= bits & 0x1E;
  refresh_interrupt_line();
}

}  // namespace mox
