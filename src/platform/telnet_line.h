// The telnet protocol on a caller's raw telnet connection, for boards that
// hand the door the socket itself. At the start the door offers to echo and
// to suppress go-ahead (the client then sends each key as it is typed and
// leaves the echo to the door) and asks for 8-bit data both ways.
//
// Out: every 0xFF is doubled; while the client refuses binary data a CR not
// followed by LF goes out as CR NUL. In: commands and option negotiations
// (sub-negotiations up to IAC SE included) are taken out, also when a read
// ends inside one; IAC IAC is one 0xFF; CR NUL and CR LF are one CR, the
// Enter key. Requests for options the door does not know are refused; a
// refused offer leaves a working line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/line_layer.h"

namespace mox {

namespace telnet {
inline constexpr uint8_t kSe = 240;
inline constexpr uint8_t kNop = 241;
inline constexpr uint8_t kSb = 250;
inline constexpr uint8_t kWill = 251;
inline constexpr uint8_t kWont = 252;
inline constexpr uint8_t kDo = 253;
inline constexpr uint8_t kDont = 254;
inline constexpr uint8_t kIac = 255;

inline constexpr uint8_t kBinary = 0;
inline constexpr uint8_t kEcho = 1;
inline constexpr uint8_t kSuppressGoAhead = 3;
}  // namespace telnet

class TelnetLine : public LineLayer {
 public:
  // Sends the door's offers at once.
  explicit TelnetLine(std::unique_ptr<LineDevice> inner);

  int read_available(uint8_t* buffer, int size) override;
  bool write_all(const std::string& bytes) override;

  // The client has answered the offers that make it send each key as it is
  // typed and leave the echo to the door (echo, suppress go-ahead).
  bool offers_answered() const {
    return ours_[telnet::kEcho] != Option::kAsked &&
           ours_[telnet::kSuppressGoAhead] != Option::kAsked;
  }

 private:
  enum class State { kData, kCommand, kOption, kSub, kSubCommand };
  // Where an option stands on one side of the connection.
  enum class Option : uint8_t { kOff, kAsked, kOn };

  // Filters `size` received bytes in place; returns how many are the caller's.
  int filter(uint8_t* bytes, int size);
  void command(uint8_t byte);
  void negotiate(uint8_t verb, uint8_t option);
  void reply(uint8_t verb, uint8_t option);

  State state_ = State::kData;
  uint8_t verb_ = 0;
  bool after_cr_ = false;             // the last byte in was CR: a LF or NUL after it is dropped
  bool cr_pending_ = false;           // the last byte out was a CR not yet known to be a line end
  std::array<Option, 256> ours_{};    // options the door performs (WILL/WONT)
  std::array<Option, 256> theirs_{};  // options the client performs (DO/DONT)
};

}  // namespace mox
