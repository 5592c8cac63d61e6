// Sheet numbers: main number x 256 + sub-number. Numbers from 256 up are
// written "main" or "main.sub"; numbers below 256 (no main number) in letter
// form: "a" to "z", then a digit and a letter ("1a" = 27).
//
// Plain functions without state; used by sheet tabs, title-block variables,
// cross-reference texts, lists and the print range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kd {

// The text form of a sheet number. Numbers 27 * d + 26 have no letter and
// come out as the digit and a backquote, which does not parse back.
std::string FormatBlattNummer(std::uint32_t number);

// Reads a sheet-number text: "3.1" and "3,1" give 769, "a" 1, "1a" 27; the
// empty or null text gives 0. Trailing blanks are ignored and upper-case
// letters read as lower-case ones. Not a sheet number (nullopt): any other
// character, a main number above 0xFFFFFF or a sub-number above 255.
std::optional<std::uint32_t> ParseBlattNummer(const char* text);

}  // namespace kd
