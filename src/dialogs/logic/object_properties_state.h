// The Qt-free side of the properties dialog `TObjekt_Eigenschaften`: its 20
// frame slots with their control values, the choice lists its constructor
// builds, its per-instance fields, and how a frame is registered.
//
// REGISTERING A FRAME (what the kind frames add):
//   1. Describe it in a FrameDefinition: `slot`, the control table
//      `controls` (kind, name as given, caption, geometry, tab order; the Qt
//      frame builds the widgets from it), and its functions:
//        fill(context)              model -> frame.  The driver has made the
//                                   frame visible first; return false when
//                                   nothing can be shown (the call ends).
//        startUp(context)           the frame's part of `FormShow` (run once
//                                   per showing, after the fill).
//        writeBack(context, result) frame -> model after OK, inside the open
//                                   undo group under the kind's recorder
//                                   policy; set result.changed when a value
//                                   changed, result.renumberTerminals to ask
//                                   for one terminal renumbering.
//        handlers[control]          the frame's event handlers by control
//                                   name (a choice's or field's change, a
//                                   marker's or button's click).
//      Each function sees a FrameContext: the editor state, the host, the
//      dialog instance, this frame's controls, the edited kind and object.
//   2. Add the definition to the program's catalogue in
//      dialogs/frame_catalogue.cpp (registerStandardFrames), with a widget
//      factory only when the frame needs widgets beyond the control table.
// Every fill sets every control it relies on: frames keep their values
// between calls.
//
// Owned by its dialog instance; several instances are independent. No Qt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/logic/element_grid_table.h"
#include "dialogs/logic/frame_state.h"

namespace kd {

class DialogHost;
class EditorState;
struct SelectionState;

// The frames of the dialog, in the order the form declares them.
enum class FrameSlot : std::uint8_t {
  Blatt1,
  SammelS1,
  SSchiene1,
  Stift1,
  Symbol1,
  Zeichen1,
  Potential1,
  KLeiste1,
  Leitung1,
  Anlage1,
  Bild1,
  Grafik1,
  Textbox1,
  SKlemme1,
  SVerweis1,
  STab1,
  SOwner1,
  SVerbindung1,
  SBauteil1,
  STextListe1,
};
inline constexpr int kFrameSlotCount = 20;
// The frame's name ("Blatt1", ...).
const char* frameName(FrameSlot slot);
// The slot of a frame name; false when there is no such frame.
bool frameSlotByName(std::string_view name, FrameSlot* slot);

// Where the edited object of kinds 3 and 21 comes from: the project's
// catalogue or the library. The caller sets it from the tree it acted on.
enum class ObjectOrigin : std::uint8_t { Project, Library };

class ObjectPropertiesState;

struct FrameContext {
  EditorState& editor;
  DialogHost& host;
  ObjectPropertiesState& dialog;
  FrameState& frame;
  std::uint8_t kind = 0;   // the selection kind being edited (0 when filled outside the driver)
  void* object = nullptr;  // the edited record (for kind 0 the current sheet)
  ObjectOrigin origin = ObjectOrigin::Project;
  // The main window's selection (counts of the multi-selection); null when
  // the frame was filled outside the driver.
  const SelectionState* selection = nullptr;
};

struct WriteBackResult {
  bool changed = false;            // some value of the model changed
  bool renumberTerminals = false;  // renumber the current installation's terminals once
};

struct FrameDefinition {
  FrameSlot slot = FrameSlot::Blatt1;
  std::vector<ControlLayout> controls;
  std::function<bool(FrameContext&)> fill;
  std::function<void(FrameContext&)> startUp;
  std::function<void(FrameContext&, WriteBackResult&)> writeBack;
  std::map<std::string, std::function<void(FrameContext&)>, std::less<>> handlers;
  // Run by OK before the dialog closes: a message (caption "Achtung") that
  // keeps the dialog open, or null. May be empty.
  std::function<const char*(FrameContext&)> refuse;
};

// The named colours of the dialogs, `Farbtabelle`: string-table ids 100 to
// 119 of the program's strings (dialogs/logic/colour_choices.h).
class ObjectPropertiesState {
 public:
  ObjectPropertiesState();

  FrameState& frame(FrameSlot slot) { return m_frames[static_cast<std::size_t>(slot)]; }
  const FrameState& frame(FrameSlot slot) const { return m_frames[static_cast<std::size_t>(slot)]; }
  // The registered definition of a slot; null while no frame of that kind
  // is registered (the dialog then shows nothing for it).
  const FrameDefinition* definition(FrameSlot slot) const { return m_definitions[static_cast<std::size_t>(slot)]; }
  // Registers a frame: its controls are declared in the slot's state.
  void setDefinition(const FrameDefinition* definition);
  // The visible frame, false when none is.
  bool visibleFrame(FrameSlot* slot) const;
  // Shows only `slot` (hides the others).
  void showOnly(FrameSlot slot);
  void hideAll();

  // Choice lists made by the constructor. `ColourChoices`: the
  // `Farbtabelle` (name, colour value); entry 0's text is set when shown.
  ChoiceEntries ColourChoices;
  std::vector<std::string> AlignChoices;    // "Links", "Mittig", "Rechts"
  std::vector<std::string> YesNoChoices;    // "Nein", "Ja"
  std::vector<std::string> StateChoices;    // "Inaktiv", "Oder", "Und", "Gelöscht"
  std::vector<std::string> CompareChoices;  // "=", ">=", "<="
  // Master lists of the symbol frame that other frames show: alignment
  // (data 0 to 2) and rotation (data 0, 1, 2 and 4: the rotation code).
  ChoiceEntries LO_Align;
  ChoiceEntries LO_Drehung;

  // Per-instance fields the frames share.
  void* EditedObject = nullptr;  // the marker (kind 4, type 2) or placed symbol (19) being edited
  std::uint64_t ComponentGroupKey = 0;
  std::uint64_t ComponentMakerKey = 0;
  std::int32_t UserPaperWidth = 0;  // 0.1 mm, while Anlage1 shows
  std::int32_t UserPaperHeight = 0;
  std::uint8_t EditedElementKind = 0;  // ElementKind shown in Zeichen1
  // The colour last chosen in this instance's colour dialog `Color`, where
  // it opens next (the pen and wire-type panels).
  COLORREF LastChosenColour = 0;
  // The cells of Zeichen1's grid `Tab` (dialogs/logic/element_grid.h).
  ElementGrid elementGrid;
  std::string ShownScale;  // the text Symbol1's scale field was filled with
  // Moved whenever Symbol1's preview `Bild` is to be drawn again (a fill
  // of a symbol definition, a page tab); its widget draws on a change.
  std::uint32_t SymbolPreviewGeneration = 0;

 private:
  std::array<FrameState, kFrameSlotCount> m_frames;
  std::array<const FrameDefinition*, kFrameSlotCount> m_definitions{};
};

// What a frame's widgets are bound to: the instance whose control values
// they show and the context their handlers run in. The properties dialog
// is one; the component editor's panel of the main window is another.
class FrameBinding {
 public:
  virtual ObjectPropertiesState& frameStates() = 0;
  virtual FrameContext frameContext(FrameSlot slot) = 0;

 protected:
  ~FrameBinding() = default;
};

// Runs a frame's event handler for a control of the visible frame, when
// the frame registered one. False when there was none.
bool RunFrameHandler(FrameContext& context, FrameSlot slot, std::string_view control);

}  // namespace kd
