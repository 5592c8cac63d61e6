// The multi-selection rule of the properties frames (placed symbols,
// connections, terminal points, graphic elements). The fill computes which
// fields every selected object shares: a mask with one bit per field starts
// full and each other selected object clears the bits of the fields in
// which it differs from the clicked one (the walk ends when no bit is
// left). A field that is not shared shows its control's mixed state. On OK
// the clicked object is written first, noting which fields changed; every
// other selected object then receives a field only when it changed on the
// clicked object or its control left the mixed state. A field left mixed
// keeps each object's own value, so a mixed text cannot be emptied for all.
//
// Plain helpers over frame states; the frames supply the per-field
// comparisons and writes. No Qt.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/logic/frame_state.h"

namespace kd {

struct TextField;

// Every field bit set for `fieldCount` fields (at most 32).
constexpr std::uint32_t AllFields(int fieldCount) {
  return fieldCount >= 32 ? 0xFFFFFFFFu : ((1u << fieldCount) - 1u);
}
constexpr std::uint32_t FieldBit(int field) {
  return 1u << field;
}

// The mask walk: `others` is a range of the other selected objects,
// `differing(other)` the bits of the fields in which one differs from the
// clicked object. Stops as soon as no bit is left.
template <class Range, class Differing>
std::uint32_t CommonFieldMask(std::uint32_t fields, const Range& others, Differing differing) {
  for (const auto& other : others) {
    if (fields == 0) break;
    fields &= ~differing(other);
  }
  return fields;
}

// Two texts are equal when both are absent, or both present with the same
// characters.
bool SameText(const char* first, const char* second);
bool SameText(const TextField& first, const TextField& second);

// Shows the clicked object's value of a field in its control: as the value
// when the field is shared, else in the mixed state (a TIn: grey default
// and empty text; a marker or choice: its default state).
void ShowFieldText(ControlState& control, std::string clickedValue, bool shared);
void ShowFieldChecked(ControlState& control, bool clickedValue, bool shared);
void ShowFieldChoice(ControlState& control, int clickedIndex, bool shared);

// Which fields changed when the clicked object was written.
class ChangedFields {
 public:
  void note(int field, bool changed) {
    if (changed) m_bits |= FieldBit(field);
  }
  bool has(int field) const { return (m_bits & FieldBit(field)) != 0; }
  std::uint32_t bits() const { return m_bits; }

 private:
  std::uint32_t m_bits = 0;
};

// Whether a field reaches the other selected objects.
inline bool ReachesOthers(const ControlState& control, bool changedOnClicked) {
  return changedOnClicked || !control.isMixed();
}

}  // namespace kd
