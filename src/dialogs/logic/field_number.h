// The numbers of the frames' numeric input fields as plain text: a value
// kept as a scaled integer (tenths of a millimetre, hundredths of a mm²,
// thousandths of a volt) written with a decimal comma, and such a text read
// back. These are the conversions of the input field `TIn` with its
// `Kommastellen`, so the Qt-free frame logic fills and reads the field
// values exactly as the widget shows and reads them (the dialogs' suite
// checks the two against each other).
//
// Plain functions; no Qt. Texts are Windows-1252 bytes (digits only).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

// `value` divided by 10^decimals with a ',' before the decimals, at least
// one digit before it ("0,2" for 2 with one decimal, "24,000" for 24000
// with three); decimals 0 writes a whole number.
std::string FieldNumberText(std::int32_t value, int decimals);

// The text read as a number scaled by 10^decimals: digits accumulate, the
// first ',' or '.' starts the decimals (with 0 decimals it ends the
// number, as does a second mark), a '-' makes the value negative (a second
// one ends it), other characters are skipped; reading ends after
// `decimals` decimals or 16 characters; missing decimals are made up.
// Wraps in 32 bits as the stored numbers do. An empty text reads 0.
std::int32_t FieldNumberValue(std::string_view text, int decimals);

}  // namespace kd
