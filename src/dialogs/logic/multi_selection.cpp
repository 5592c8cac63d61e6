// Multi-selection helpers of the properties frames (see multi_selection.h).
#include "dialogs/logic/multi_selection.h"

#include <cstring>

#include "model/text_field.h"

namespace kd {

// strcmp must not get a null pointer, so absent texts are settled first. An absent text and an
// empty one count as different.
bool SameText(const char* first, const char* second) {
  if (first == nullptr || second == nullptr) return first == second;
  return std::strcmp(first, second) == 0;
}

bool SameText(const TextField& first, const TextField& second) {
  const bool firstPresent = first.text != nullptr;
  const bool secondPresent = second.text != nullptr;
  if (!firstPresent || !secondPresent) return firstPresent == secondPresent;
  return first.view() == second.view();
}

void ShowFieldText(ControlState& control, std::string clickedValue, bool shared) {
  // An unshared value goes in as the grey default, leaving `text` empty, which is what isMixed()
  // tests.
  control.setValue(std::move(clickedValue), !shared);
}

void ShowFieldChecked(ControlState& control, bool clickedValue, bool shared) {
  control.checked = clickedValue;
  // The clicked object's value stays in `checked` even when mixed; ReachesOthers() goes by the
  // flag.
  control.mixed = !shared;
}

void ShowFieldChoice(ControlState& control, int clickedIndex, bool shared) {
  control.choice.SetIndex(clickedIndex);
  control.mixed = !shared;
}

}  // namespace kd
