/*
 * Serves FOSSIL register calls against Linux lines. call looks up the port in DX among those
 * function 04h opened and dispatches on AH, and each handler fills the result registers. Every
 * open port has an outgoing string, which push writes to the line in one go, and a received deque,
 * which pull fills ahead up to kBufferSize. Each function answers an unserved port with fixed
 * registers instead of failing. The service's memory holds the identification at
 * kResidentSegment:0, where driver_info's far pointer points.
 */
#include "door/serial/fossil_service.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "door/serial/speed_codes.h"

namespace mox {

namespace {

// How long a receive that waits sleeps between looks at the line.
constexpr int kReceiveWaitMs = 100;

}  // namespace

LineFossilService::LineFossilService(LineOpener open_line) : open_line_(std::move(open_line)) {
  memory_.write_bytes(kResidentSegment, 0, kIdentification);
  // The zero byte ends the identification for a reader following the far pointer.
  memory_.write(kResidentSegment, static_cast<uint16_t>(kIdentification.size()), 0);
}

LineFossilService::~LineFossilService() {
  // Output gathered by function 01h and never flushed still reaches the lines before they close.
  for (auto& [number, p] : ports_)
    push(p);
}

int32_t LineFossilService::rate_for_code(uint8_t al, bool extended) {
  // The top three bits pick the rate. AL 83h is code 4, which is 1200 bit/s, or 115200 with the
  // marker.
  const int code = al >> 5;
  if (extended && code == 3) return 57600;
  if (extended && code == 4) return 115200;
  static constexpr int32_t kRates[8] = {19200, 38400, 300, 600, 1200, 2400, 4800, 9600};
  return kRates[code];
}

LineFossilService::Port* LineFossilService::port(uint16_t dx) {
  const auto found = ports_.find(dx);
  return found == ports_.end() ? nullptr : &found->second;
}

void LineFossilService::push(Port& p) {
  if (p.outgoing.empty()) return;
  p.line->write_all(p.outgoing);  // a line that is gone takes the bytes with it
  p.outgoing.clear();
}

// Input beyond the buffer waits on the line rather than being lost.
void LineFossilService::pull(Port& p) {
  uint8_t buffer[512];
  // Reads in chunks of at most 512 bytes and stops when the line has nothing more or the deque
  // reaches kBufferSize. With 2000 bytes held, only 48 more are read.
  while (p.received.size() < kBufferSize) {
    const std::size_t room = std::min(sizeof buffer, kBufferSize - p.received.size());
    const int n = p.line->read_available(buffer, static_cast<int>(room));
    if (n <= 0) return;
    p.received.insert(p.received.end(), buffer, buffer + n);
  }
}

uint16_t LineFossilService::status(Port* p, bool look) {
  // An unserved port reports only the always-set bit, giving AX 0008h.
  if (p == nullptr) return fossil::kAlwaysSet;
  if (look) {
    push(*p);
    pull(*p);
  }
  uint8_t ah = fossil::kRoomToSend;
  if (p->outgoing.empty()) ah |= fossil::kOutputEmpty;
  if (!p->received.empty()) ah |= fossil::kDataReady;
  uint8_t al = fossil::kAlwaysSet;
  // Without modem lines the connection counts as up until the caller's last
  // bytes have been read: keys typed before hanging up are still keys.
  if (look && (p->line->carrier() || (!p->line->has_modem_lines() && !p->received.empty())))
    al |= fossil::kCarrierDetect;
  // AH goes in the high byte and AL in the low. Room, empty output and data ready together give AH
  // 61h.
  return static_cast<uint16_t>(ah << 8 | al);
}

void LineFossilService::call(FossilRegisters& r) {
  // p is null for a port that 04h has not opened, and each case handles that itself.
  Port* p = port(r.dx);
  switch (r.ah()) {
    case fossil::kSetSpeed:
      set_speed(p, r);
      break;
    case fossil::kSendWaiting:
      if (p != nullptr) {
        p->outgoing += static_cast<char>(r.al());
        // A byte alone stays gathered until the buffer is full; at 2048 bytes everything gathered
        // goes out.
        if (p->outgoing.size() >= kBufferSize) push(*p);
      }
      // Only AH is replaced, from a status that neither sends nor reads, so AL still holds the
      // byte sent.
      r.set_ah(static_cast<uint8_t>(status(p, false) >> 8));
      break;
    case fossil::kReceiveWaiting:
      receive_waiting(p, r);
      break;
    case fossil::kStatus:
      r.ax = status(p, true);
      break;
    case fossil::kInitialise:
      initialise(r);
      break;
    case fossil::kDeinitialise:
      if (p != nullptr) {
        push(*p);
        // Erasing the port destroys its line device, so a later 04h opens the line anew.
        ports_.erase(r.dx);  // the line's own mode is given back; DTR stays up
      }
      break;
    case fossil::kFlushOutput:
      if (p != nullptr) {
        push(*p);
        p->line->drain();
      }
      break;
    case fossil::kWriteBlock:
      write_block(p, r);
      break;
    case fossil::kDriverInfo:
      driver_info(p, r);
      break;
    default:
      break;  // functions the service does not offer leave the registers alone
  }
}

void LineFossilService::initialise(FossilRegisters& r) {
  if (port(r.dx) == nullptr) {
    std::string error;
    // FOSSIL port DX is opened as the board's port DX+1. The error text is not kept.
    std::unique_ptr<LineDevice> line = open_line_(r.dx + 1, &error);
    if (!line) return;  // no 1954h: the port is not served
    // A port that is already open keeps its line and buffers, and 04h answers the same either way.
    ports_[r.dx].line = std::move(line);
  }
  r.ax = fossil::kInitialised;
  // With level 5 this is BX 051Bh: the level in the high byte and the number of function 1Bh in
  // the low.
  r.bx = static_cast<uint16_t>(kConventionLevel << 8 | fossil::kDriverInfo);
}

void LineFossilService::set_speed(Port* p, FossilRegisters& r) {
  if (p != nullptr) {
    const uint8_t al = r.al();
    // The code is extended only when BX and CX both equal the marker, as FossilDriver sets them.
    const bool extended = r.bx == kExtendedSpeedMarker && r.cx == kExtendedSpeedMarker;
    static constexpr char kParity[4] = {'N', 'O', 'N', 'E'};
    // Traced for AL 83h: 1200 bit/s, 5+3 = 8 data bits, parity index 0 giving 'N', and bit 2 clear
    // giving one stop bit.
    p->line->set_line(rate_for_code(al, extended), 5 + (al & 0x03), kParity[(al >> 3) & 0x03],
                      (al & 0x04) != 0 ? 2 : 1);
    p->speed_code = al;
  }
  // The status is reported even for an unserved port, which then gets AX 0008h.
  r.ax = status(p, true);
}

void LineFossilService::receive_waiting(Port* p, FossilRegisters& r) {
  if (p == nullptr) {
    r.ax = 0x8000;  // time-out: the port is not served
    return;
  }
  pull(*p);
  // Waits in 100 ms polls on the input descriptor until a byte comes, giving up only when the line
  // reports no carrier. The carrier is asked again each round.
  while (p->received.empty()) {
    if (!p->line->carrier()) {
      r.ax = 0x8000;  // nothing will ever come
      return;
    }
    struct pollfd readable {
      p->line->input_fd(), POLLIN, 0
    };
    ::poll(&readable, 1, kReceiveWaitMs);
    pull(*p);
  }
  // AH is 0 and AL is the oldest byte.
  r.ax = p->received.front();
  p->received.pop_front();
}

// As much of the block as the output buffer holds is taken, and sent at once.
void LineFossilService::write_block(Port* p, FossilRegisters& r) {
  if (p == nullptr) {
    r.ax = 0;
    return;
  }
  // Pushing first empties the buffer, so a block that does not fit beside the gathered bytes can
  // take up to the whole 2048. With CX 5000 and 10 bytes gathered, those 10 are pushed, then 2048
  // are taken.
  if (p->outgoing.size() + r.cx > kBufferSize) push(*p);
  const auto taken =
      static_cast<uint16_t>(std::min<std::size_t>(r.cx, kBufferSize - p->outgoing.size()));
  for (uint16_t i = 0; i < taken; ++i)
    p->outgoing += static_cast<char>(memory_.read(r.es, static_cast<uint16_t>(r.di + i)));
  // The block and anything gathered leave in this one write before AX reports the count.
  push(*p);
  r.ax = taken;
}

void LineFossilService::driver_info(Port* p, FossilRegisters& r) {
  // The block holds the size, level and revision at 0 to 3, and the far pointer to the
  // identification at 4 to 7. At 8 to 15 are the input and then the output buffer, each as its
  // size followed by its free space; byte 18 is the last speed code set.
  uint8_t block[fossil::kInfoSize] = {};
  auto put_word = [&block](int at, std::size_t value) {
    block[at] = static_cast<uint8_t>(value & 0xFF);
    block[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  };
  put_word(0, fossil::kInfoSize);
  block[2] = kConventionLevel;
  block[3] = kRevision;
  put_word(fossil::kInfoIdentOffset, 0);
  put_word(fossil::kInfoIdentOffset + 2, kResidentSegment);
  put_word(8, kBufferSize);
  put_word(10, p != nullptr ? kBufferSize - p->received.size() : kBufferSize);
  put_word(12, kBufferSize);
  put_word(14, p != nullptr ? kBufferSize - p->outgoing.size() : kBufferSize);
  block[16] = 80;
  block[17] = 25;
  block[18] = p != nullptr ? p->speed_code : 0;
  // The caller's CX bounds the copy: CX 4 gets only the size, level and revision. AX reports the
  // count written.
  const uint16_t count = std::min<uint16_t>(r.cx, fossil::kInfoSize);
  for (uint16_t i = 0; i < count; ++i)
    memory_.write(r.es, static_cast<uint16_t>(r.di + i), block[i]);
  r.ax = count;
}

int LineFossilService::readiness_fd(uint16_t dx) const {
  const auto found = ports_.find(dx);
  // Returns -1 for a port that is not open.
  return found == ports_.end() ? -1 : found->second.line->input_fd();
}

}  // namespace mox
