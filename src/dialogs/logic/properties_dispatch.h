// The driver's tables of the properties dialog: which frame a selection
// opens, under which recorder state its values are written back, and the
// sheet-number check of the OK button while the sheet frame shows. Pure
// functions over plain values (and thin readers of the records), no Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/logic/object_properties_state.h"

namespace kd {

struct Blattdefinition;

// `SelectionKind` values (the whole program's meaning; 23 is the title
// block under the mouse, which opens nothing).
struct SelectionKinds {
  enum : std::uint8_t {
    CurrentSheet = 0,
    PlacedSymbol = 1,
    Connection = 2,
    SymbolDefinition = 3,
    SheetObject = 4,
    Label = 5,
    GraphicElement = 6,
    Busbar = 7,
    Potential = 8,
    Sheet = 10,
    Pen = 11,
    TerminalStrip = 12,
    WireType = 13,
    Installation = 15,
    ProjectPicture = 16,
    Owner = 19,
    Component = 21,
    PlaceholderGroup = 22,
    TitleBlock = 23,
  };
};

// What the driver does for a selection: show a frame for an object, run
// the label prompt (kind 5), or nothing.
struct FrameDispatch {
  enum class Action : std::uint8_t { None, Frame, LabelPrompt };
  Action action = Action::None;
  FrameSlot slot = FrameSlot::Blatt1;
  void* object = nullptr;  // what the frame is filled from (kind 0: the current sheet)
};

// The table itself, over plain values: `objectType` is a sheet object's
// type (kind 4), `elementKind` a graphic element's ElementKind (kind 6),
// `currentSheetKind` the current sheet's kind (-1 without a current sheet).
std::optional<FrameSlot> FrameOfKind(std::uint8_t kind, std::uint8_t objectType, std::uint8_t elementKind,
                                     int currentSheetKind);
// The same reading type and kind from the selected object (a Blattobjekt
// for kind 4, a graphic-list node for kind 6). A null object with a kind
// other than 0 dispatches to nothing.
FrameDispatch DispatchSelection(std::uint8_t kind, void* object, Blattdefinition* currentSheet);

// The state of the undo recorder while a kind's values are written back.
enum class RecorderPolicy : std::uint8_t {
  Recording,  // each change is an undo entry
  Suspended,  // changes mark the project modified, no entry
  Disabled,   // no entry, nothing marked modified
  Direct,     // no setters: the write-back changes lists itself; the project is marked modified
};
RecorderPolicy RecorderPolicyOf(std::uint8_t kind, ObjectOrigin origin);

// The check `Button1Click` runs while the sheet frame shows, over the
// values of "Blatt_Nummer" and "Subindex" (their text, or their default
// text when empty; decimal) and the chosen sheet kind. A refusal keeps the
// dialog open and shows `message` (UTF-8) with caption "Achtung".
struct SheetNumberCheck {
  bool accepted = true;
  std::string message;
};
SheetNumberCheck CheckSheetNumber(const std::string& number, const std::string& subindex, int sheetKind);
inline constexpr const char* kSheetNumberCaption = "Achtung";

}  // namespace kd
