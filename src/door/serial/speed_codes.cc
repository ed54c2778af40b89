/*
 * Maps a line speed or character format to the values the FOSSIL speed call and the 8250's divisor
 * and line control registers take. Every function is a pure calculation and touches no port.
 */
#include "door/serial/speed_codes.h"

#include <algorithm>

namespace mox {

FossilSpeedCode fossil_speed_code(int32_t s, bool extended_form) {
  // Speeds above 38400 have no code of their own: the standard form reuses
  // the codes of 1200 and 300, the extended form names them with the marker.
  if (extended_form) {
    if (s > 57600) return {0x83, true};
    if (s > 38400) return {0x63, true};
  } else {
    if (s > 76800) return {0x83, false};
    if (s > 57600) return {0x63, false};
    if (s > 38400) return {0x43, false};
  }
  switch (s) {
    case 300:
      return {0x43, false};
    case 600:
      return {0x63, false};
    case 1200:
      return {0x83, false};
    case 2400:
      return {0xA3, false};
    case 4800:
      return {0xC3, false};
    case 9600:
      return {0xE3, false};
    default:
      break;
  }
  // Unlisted speeds between table entries round up to the next code: 14400 gets 19200's 03h, 28800
  // gets 38400's 23h. Anything else unlisted, such as 110, falls to 03h.
  if (s > 9600 && s <= 19200) return {0x03, false};
  if (s > 19200 && s <= 38400) return {0x23, false};
  return {0x03, false};
}

uint16_t uart_divisor(int32_t bits_per_second) {
  const int32_t speed = std::clamp<int32_t>(bits_per_second, 300, kUartBaseRate);
  // Rounds to the nearest divisor: 9600 gives (115200 + 4800) / 9600 = 12, and 56000 gives 143200
  // / 56000 = 2.
  return static_cast<uint16_t>((kUartBaseRate + speed / 2) / speed);
}

uint8_t line_control_value(int data_bits, char parity, int stop_bits) {
  uint8_t value = 0;
  switch (parity) {
    case 'O':
      value = 0x08;
      break;
    case 'E':
      value = 0x18;
      break;
    case 'M':
      value = 0x28;
      break;
    case 'S':
      value = 0x38;
      break;
    default:
      break;
  }
  if (stop_bits == 2) value |= 0x04;
  // The word length code sits in bits 1-0: 8 data bits give 3, 7 give 2.
  value |= data_bits >= 5 && data_bits <= 8 ? static_cast<uint8_t>(data_bits - 5) : 3;
  return value;
}

}  // namespace mox
