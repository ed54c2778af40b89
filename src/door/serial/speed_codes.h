// How a line speed and character format are told to the serial hardware: the
// FOSSIL speed code of function 00h (in the standard form and in the extended
// form some FOSSILs take for fast lines), and the 8250 UART's divisor and line
// control value. Kept apart from the drivers so the rules read as tables.
#pragma once

#include <cstdint>

namespace mox {

// BX and CX both hold this marker when a speed code is meant in the extended form.
inline constexpr uint16_t kExtendedSpeedMarker = 0x69DC;

struct FossilSpeedCode {
  uint8_t al = 0x03;      // speed in bits 7-5; 03h in the low bits is 8N1
  bool extended = false;  // BX = CX = kExtendedSpeedMarker go with it
};

// `extended_form` when the FOSSIL's identification says it takes the extended form.
FossilSpeedCode fossil_speed_code(int32_t bits_per_second, bool extended_form);

// The UART's clock divided by 16 is 115200 bit/s; speeds outside 300-115200
// are clamped, and the divisor is the nearest whole number.
inline constexpr int32_t kUartBaseRate = 115200;
uint16_t uart_divisor(int32_t bits_per_second);

// The line control register for data bits 5-8 (others mean 8), parity N, O, E,
// M or S (others mean N) and 1 or 2 stop bits.
uint8_t line_control_value(int data_bits, char parity, int stop_bits);

}  // namespace mox
