// The plain values of one properties frame's controls, addressed by the
// control names the frames were given ("Blatt_Name", "SListe", ...). The Qt
// frame (dialogs/property_frame.h) builds its widgets from the frame's
// control table, pushes these values into them before the dialog shows and
// pulls what the user did back after every event; the fill, start-up,
// event and write-back functions of a frame work on these values only, so
// they are tested without widgets.
//
// Texts are Windows-1252 bytes; memo texts keep their lines ended by CR LF.
// No Qt. Owned by the dialog instance's ObjectPropertiesState.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/logic/cell_grid.h"
#include "model/editor_observers.h"
#include "platform/core/colorref.h"

namespace kd {

struct RgbImage;

// What kind of widget a control is.
enum class ControlKind : std::uint8_t {
  In,        // TIn: text, grey default text; mixed while its text is empty
  Marker,    // TMarker: checked, mixed (its default state)
  Choice,    // TAuswahl: entries, index, mixed (the default flag of its entry)
  Button,    // TTaste: caption
  Label,     // QLabel: text
  Combo,     // QComboBox: entries (names only) and index
  Tabs,      // QTabBar: tabs (names only) and the chosen tab's index
  Memo,      // QPlainTextEdit: text, lines ended by CR LF
  Colour,    // a panel showing `colour`
  GroupBox,  // QGroupBox: caption; the parent of the controls placed in it
  Grid,      // TIconTab with one table: `grid` (its width the layout's)
  // TIconTab with one table of records: `grid` holds its title row (row 0)
  // and its data rows; the control adds the empty new-entry row after them,
  // and a text typed there makes a new data row (brought back with the rest).
  RecordTable,
  Picture,  // a preview of `picture`, centred and scaled to fit, keeping its proportions
};

// How a frame lays out and names a control. Captions are UTF-8 in the
// source; the frame turns them into Windows-1252 for our own controls.
struct ControlLayout {
  ControlKind kind = ControlKind::In;
  const char* name = "";
  const char* caption = "";
  int x = 0;  // pixels, relative to the parent
  int y = 0;
  int width = 0;
  int height = 0;
  int tabOrder = 0;
  int captionWidth = 0;     // TIn: room for the caption; 0 keeps the control's default
  int decimals = -1;        // TIn: a numeric field with that many decimals; -1 a text field
  const char* parent = "";  // a group box's name; empty: the frame itself
  int maxLength = 0;        // TIn: at most this many characters; 0 no limit
  const char* hint = "";    // the tooltip, UTF-8; empty: none
};

// The value of one control. Which fields mean something depends on its kind.
struct ControlState {
  ControlKind kind = ControlKind::In;
  std::string text;         // In, Label, Memo, Combo and Tabs (the shown text), Button and GroupBox caption
  std::string defaultText;  // In: the grey default shown while text is empty
  bool checked = false;     // Marker
  bool mixed = false;       // Marker, Choice: the default (mixed) state
  COLORREF colour = 0;      // Colour
  ChoiceEntries choice;     // Choice, Combo and Tabs: entries (name, data) and the chosen index
  bool enabled = true;
  bool visible = true;
  int tabOrder = 0;
  std::string parent;                       // a group box's name, empty for the frame itself
  int tag = 0;                              // the control's Tag (what its frame notes in it)
  CellGrid grid;                            // Grid, RecordTable
  std::shared_ptr<const RgbImage> picture;  // Picture; null shows nothing

  // The text, or the default text while the text is empty (`TIn::FGetValue`).
  const std::string& value() const { return text.empty() ? defaultText : text; }
  // `TIn::SetValue`: with `asDefault` an empty text and `text` as the grey
  // default (the mixed state of a multi-selection), else the text without a
  // default.
  void setValue(std::string value, bool asDefault);
  // Whether the control still shows the mixed state: a TIn without a text
  // of its own, a marker or choice in its default state.
  bool isMixed() const;
};

// The controls of one frame, its visibility in the dialog and its `Tag`.
class FrameState {
 public:
  // Adds the controls of a frame's table (again: replaces them).
  void declare(const std::vector<ControlLayout>& layouts);
  void declare(const ControlLayout& layout);

  // The named control. Asking for a control the frame lacks is a
  // programming error: it asserts, and in a release build answers a spare
  // control that nothing reads.
  ControlState& operator[](std::string_view name);
  const ControlState& operator[](std::string_view name) const;
  ControlState* find(std::string_view name);
  const ControlState* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }

  const std::map<std::string, ControlState, std::less<>>& controls() const { return m_controls; }
  std::map<std::string, ControlState, std::less<>>& controls() { return m_controls; }

  bool visible = false;
  int tag = 0;

 private:
  std::map<std::string, ControlState, std::less<>> m_controls;
  mutable ControlState m_spare;
};

}  // namespace kd
