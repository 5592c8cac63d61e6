// The two decimal text helpers of the editor and its dialogs: reading a
// number with a decimal comma (or point) into a scaled integer, and writing
// a scaled integer right-aligned into a fixed character buffer with a decimal
// comma. Sheet positions are kept in tenths of a millimetre and shown as
// millimetres with one decimal through these.
//
// Plain functions on caller-owned text; no state. No Qt. Used by the sheet
// editor's status bar and by the properties, options and tool dialogs.
#pragma once

#include <cstdint>
#include <string>

namespace kd {

// Reads at most 20 characters of `text` (NUL-terminated; null reads as
// empty) as a number scaled by 10^decimals: digits accumulate, ',' and '.'
// are both the decimal mark, the first '-' anywhere makes the result
// negative, any other character is skipped. Reading stops at the end of the
// text, after `decimals` digits behind the mark (decimals > 0), at a second
// mark, at a mark when decimals <= 0 and at a second '-'. Missing decimals
// are made up by multiplying by 10. The value saturates at the 64-bit
// bounds instead of overflowing.
std::int64_t ParseFixedPoint(const char* text, int decimals);

// Writes |value| right-aligned into buffer[0, length) and a NUL at
// buffer[length] (the buffer holds length + 1 characters), with a ',' at
// `decimals` places from the right end when decimals > 0. A value other than
// 0 with decimals forces `pad`; with pad, zeros stand from the lowest digit
// up to the place before the comma, so a 0 always stands before it. A '-'
// precedes the first digit of a negative value; the rest is blanks. Digits
// (and the sign) that do not fit are cut at the left; nothing is written
// outside the buffer. Returns 0. A length below 1 writes only the NUL (when
// length is 0) or nothing.
int FormatFixedPoint(std::int32_t value, char* buffer, int length, int decimals, bool pad);

// FormatFixedPoint into a string of `length` characters.
std::string FormatFixedPoint(std::int32_t value, int length, int decimals, bool pad);

}  // namespace kd
