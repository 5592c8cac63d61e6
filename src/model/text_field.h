// The two kinds of text a record holds: fixed character arrays of
// Windows-1252 text (filled with CopyFixedText) and the variable-length
// TextField (a length and an owned heap copy with a terminating NUL, set with
// SetTextField). Also the small text helpers the model rests on: the default
// names of new records, a length-limited comparison, the n-th string of a
// block of NUL-separated strings and a bit test on a flag byte.
//
// Plain functions on caller-owned storage; no state, no undo history. Used by
// the records, factories, readers, dialogs and the renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kd {

// A variable-length text: `length` characters without the NUL, `text` a heap
// copy with the NUL. Length 0 goes with a null text, except that an empty
// source may leave an emptied block in place (see SetTextField).
struct TextField {
  std::int32_t length = 0;
  std::unique_ptr<char[]> text;

  bool hasText() const { return text != nullptr && length > 0; }
  // The text, or "" when there is none.
  const char* c_str() const { return text ? text.get() : ""; }
  std::string_view view() const {
    return text ? std::string_view(text.get(), static_cast<std::size_t>(length)) : std::string_view();
  }
};

// Sets a text pointer (with its length field, or none) to a copy of `source`.
// Returns the source's length; 0 and nothing changed when `text` or `source`
// is null. The present block is reused when the length is unchanged (with no
// length field the present length counts as 0); otherwise it is released and,
// for a non-empty source, a new one allocated. With `crlfToBlank` each CR and
// LF becomes a blank.
std::int32_t SetTextField(std::unique_ptr<char[]>* text, const char* source, std::int32_t* length, bool crlfToBlank);
inline std::int32_t SetTextField(TextField* field, const char* source, bool crlfToBlank = false) {
  if (field == nullptr) return 0;
  return SetTextField(&field->text, source, &field->length, crlfToBlank);
}

// Copies a C string into a fixed field of `size` characters and zero-fills
// the rest. Without `fullWidth` the last position is always NUL (at most
// size - 1 characters); with it all `size` positions may hold characters and
// the field then has no NUL. A null source clears the field.
void CopyFixedText(const char* source, char* field, bool fullWidth, std::size_t size);
template <std::size_t Size>
void CopyFixedText(const char* source, char (&field)[Size], bool fullWidth = false) {
  CopyFixedText(source, field, fullWidth, Size);
}

// The text of a fixed field up to its first NUL, never past the field.
template <std::size_t Size>
std::string_view fixedText(const char (&field)[Size]) {
  std::size_t length = 0;
  while (length < Size && field[length] != '\0') ++length;
  return std::string_view(field, length);
}

// prefix + number (only with `withNumber`; "-" for negatives) + suffix; null
// prefix or suffix count as empty. "Anlage " + 3 gives "Anlage 3".
std::string MakeDefaultName(const char* prefix, int number, bool withNumber, const char* suffix);

// Result of StrCompare.
inline constexpr std::uint8_t kStrLess = 1;
inline constexpr std::uint8_t kStrEqual = 2;
inline constexpr std::uint8_t kStrGreater = 3;

// Compares a with b: 1 a less, 2 equal, 3 a greater. `limit` < 0 means no
// limit; otherwise a counts as cut after max(limit, 1) characters. The first
// differing bytes (signed) decide between strings of equal length; otherwise
// the string that ends first is the lesser. Null counts as empty.
std::uint8_t StrCompare(const char* a, const char* b, int limit);

// The start of the n-th (1-based) NUL-separated string of a block of
// `length` bytes, or null when the block ends before it (or is null).
const char* NthString(const char* buffer, int length, int n);

// Bit n (0 to 3) of the first flag byte; 0 for any other n or null flags.
int TestFlagBit(const std::uint8_t* flags, int n);

}  // namespace kd
