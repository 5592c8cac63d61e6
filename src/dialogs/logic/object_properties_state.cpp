// The Qt-free state of the properties dialog (see object_properties_state.h).
#include "dialogs/logic/object_properties_state.h"

#include "dialogs/logic/colour_choices.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

using namespace cp1252;

// The position in this table is the numeric value of the FrameSlot, so the order here must match
// the enum: "Stift1" at position 3 is FrameSlot::Stift1. A new slot needs its name at the same
// place and a raised kFrameSlotCount.
constexpr std::array<const char*, kFrameSlotCount> kFrameNames = {
    "Blatt1",    "SammelS1", "SSchiene1", "Stift1",       "Symbol1",   "Zeichen1",    "Potential1",
    "KLeiste1",  "Leitung1", "Anlage1",   "Bild1",        "Grafik1",   "Textbox1",    "SKlemme1",
    "SVerweis1", "STab1",    "SOwner1",   "SVerbindung1", "SBauteil1", "STextListe1",
};

}  // namespace

const char* frameName(FrameSlot slot) {
  return kFrameNames[static_cast<std::size_t>(slot)];
}

// Exact, case-sensitive search through kFrameNames. `slot` may be null for a pure existence test
// and keeps its old value when no name matches.
bool frameSlotByName(std::string_view name, FrameSlot* slot) {
  for (std::size_t position = 0; position < kFrameNames.size(); ++position) {
    if (name == kFrameNames[position]) {
      if (slot != nullptr) *slot = static_cast<FrameSlot>(position);
      return true;
    }
  }
  return false;
}

ObjectPropertiesState::ObjectPropertiesState() {
  FillColourChoices(ColourChoices);
  AlignChoices = {"Links", "Mittig", "Rechts"};
  YesNoChoices = {"Nein", "Ja"};
  StateChoices = {"Inaktiv", "Oder", "Und", std::string("Gelöscht"_w1252)};
  CompareChoices = {"=", ">=", "<="};
  LO_Align.AddDaten("Links", 0, false);
  LO_Align.AddDaten("Mittig", 1, false);
  LO_Align.AddDaten("Rechts", 2, false);
  // The rotation code of a placed symbol: 270 degrees is 4, not 3.
  LO_Drehung.AddDaten("0°"_w1252, 0, false);
  LO_Drehung.AddDaten("90°"_w1252, 1, false);
  LO_Drehung.AddDaten("180°"_w1252, 2, false);
  LO_Drehung.AddDaten("270°"_w1252, 4, false);
  // The component frame's Tag is the library change count its key lists
  // were built for: none yet, a value the count never takes.
  frame(FrameSlot::SBauteil1).tag = -1;
}

// Only the pointer is kept, so the definition must outlive this state. A second definition for the
// same slot replaces the first.
void ObjectPropertiesState::setDefinition(const FrameDefinition* definition) {
  if (definition == nullptr) return;
  const auto position = static_cast<std::size_t>(definition->slot);
  m_definitions[position] = definition;
  m_frames[position].declare(definition->controls);
}

// With several frames visible the lowest slot wins; showOnly leaves exactly one visible, so the
// order then does not matter.
bool ObjectPropertiesState::visibleFrame(FrameSlot* slot) const {
  for (std::size_t position = 0; position < m_frames.size(); ++position) {
    if (m_frames[position].visible) {
      if (slot != nullptr) *slot = static_cast<FrameSlot>(position);
      return true;
    }
  }
  return false;
}

void ObjectPropertiesState::showOnly(FrameSlot slot) {
  hideAll();
  frame(slot).visible = true;
}

void ObjectPropertiesState::hideAll() {
  for (FrameState& state : m_frames) state.visible = false;
}

// An entry that holds an empty std::function counts as no handler, because calling it would throw.
// The map's std::less<> lets find take the string_view without building a std::string.
bool RunFrameHandler(FrameContext& context, FrameSlot slot, std::string_view control) {
  const FrameDefinition* definition = context.dialog.definition(slot);
  if (definition == nullptr) return false;
  auto handler = definition->handlers.find(control);
  if (handler == definition->handlers.end() || !handler->second) return false;
  handler->second(context);
  return true;
}

}  // namespace kd
