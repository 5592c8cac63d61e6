// The graphic-element property grid of the frame `Zeichen1` (class
// `TZeichen`), shown for a graphic element of every kind but text boxes,
// pictures and tables: how the fill builds its four tables from the clicked
// element (or from the fields several selected elements share), the grid's
// four event handlers, the colour-name step of the dialog's FormShow, and
// the write-back of the edited cells into every selected element through
// the undo history.
//
// Rows are recognised by the first letters of their visible names, never by
// position, both here and in the write-back; the hidden columns are the only
// channel between the handlers and the write-back.
//
// Works on the dialog's ElementGrid (element_grid_table.h) and the editor
// state. Plain functions, no Qt; the Qt frame (dialogs/zeichen_frame.h)
// forwards the table control's events here. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/logic/element_grid_table.h"
#include "dialogs/logic/object_properties_state.h"
#include "platform/core/colorref.h"

namespace kd {

struct GraphElement;
struct GraphListNode;
struct GraphDaten;
struct Stiftdefinition;
struct Optionsdefinition;
class EditorState;

// The grid's texts of the program's string table (ids 1000 to 4141 and 3001
// to 3003); null for an id without text. `ProgramString` answers them too.
const char* ElementGridString(int id);

// The tables of the grid.
inline constexpr int kCoordinateTable = 0;
inline constexpr int kPropertyTable = 1;
inline constexpr int kPageTable = 2;
inline constexpr int kOptionTable = 3;

// Title colours: blue for titles, red for a selection of different kinds.
inline constexpr COLORREF kGridTitleBlue = 0xFF0000;
inline constexpr COLORREF kGridTitleRed = 0x0000FF;

// `DifferenceMask` bits (a set bit: the selected elements disagree).
struct DifferenceBits {
  enum : int {
    Point1X = 0,  // points 1 to 4: x at 2i, y at 2i + 1
    Fixed = 8,
    Alignment = 9,
    Angle = 10,
    Colour = 11,
    Text = 12,
    FontSize = 13,
    Flag0 = 16,  // 16 to 19: the low four bits of the kind's flag word
    Width = 21,
    Height = 22,
    KindAboveSix = 23,
    KindsDiffer = 24,
    PageOffsetX = 25,
    PageOffsetY = 26,
    Pen = 27,
    Page = 28,
    Comparison = 29,
    Mask1 = 30,
    Mask2 = 31,
  };
};

// The multi-selection test: several elements are selected (`selectedCount`
// above 1, a sheet current) and the clicked element is not a group header
// selected as a whole with its members.
bool IsElementMultiSelection(const GraphElement& clicked, int selectedCount, bool sheetCurrent);

// The mask for the clicked element against the other selected nodes of a
// graphic list (from `first`); 0 when `several` is false.
std::uint32_t DifferenceMask(const GraphElement& clicked, const GraphListNode* clickedNode, const GraphListNode* first,
                             bool several);

// A coordinate-format text: `value` tenths right-aligned in `width`
// characters with one decimal and a decimal comma; a value that needs more
// characters gets as many as it needs, so reading it back gives `value`.
std::string GridNumberText(std::int32_t value, int width, int decimals);

// The pens shown for pen keys above 3 and offered in the pen choice: the
// pens of the definition being edited on a symbol-editing sheet (kind 97),
// the project's pens on every other sheet.
Stiftdefinition* GridPenList(const EditorState& editor);
// The drawing of the definition edited in the current sheet tab, or null.
GraphDaten* EditedDefinitionDrawing(const EditorState& editor);
// The options offered there: the edit record's own list once it has one,
// else the edited definition's; null on other tabs.
const Optionsdefinition* EditedDefinitionOptions(const EditorState& editor);

// The frame's fill, FormShow step and write-back (FrameDefinition functions).
bool FillElementGrid(FrameContext& context);
void ElementGridFormShow(FrameContext& context);
void WriteBackElementGrid(FrameContext& context, WriteBackResult& result);

// `Zeichen1TabCellChange`: a committed cell of `table` (the one with the
// cursor). Normalises typed numbers in `text` and stores the hidden number
// of a chosen entry (`index` >= 0; -1 for typed text). `chooseColour` runs
// the dialog's colour dialog (nullopt: cancelled). False when the typed
// text is refused: a cell read as a number (a coordinate, "Drehung",
// "Breite", "Höhe") given a text that is no number keeps its value.
using ColourPicker = std::function<std::optional<COLORREF>(COLORREF initial)>;
bool Zeichen1TabCellChange(FrameContext& context, int table, int row, int col, std::string& text, int index,
                           const ColourPicker& chooseColour);
// Whether a typed cell text is a number: blanks around it, an optional
// leading "-", digits with at most one "," or "." among or after them.
bool IsGridNumberText(const std::string& text);

// `Zeichen1TabGetFilter`: what a cell offers. A shared list is one of the
// dialog's lists; a built list belongs to the table control.
struct GridFilter {
  enum class List : std::uint8_t { None, YesNo, Colour, Align, Compare, State, Built };
  List list = List::None;
  std::vector<std::string> built;  // the entries of a built list
  int entryIndex = -1;             // 19 for the colour list
};
GridFilter Zeichen1TabGetFilter(FrameContext& context, int table, int row, int col);

// `Zeichen1TabUserDraw`: the swatch of a colour row's value cell, from the
// row's name and hidden number; nothing for other cells.
struct GridSwatch {
  bool draw = false;
  bool hollow = false;  // the value "0": no colour
  COLORREF colour = 0;
};
GridSwatch Zeichen1TabUserDraw(int table, int col, std::string_view rowName, std::string_view hidden);

// The frame's definition for the catalogue (no controls of the table kind:
// the Qt frame adds the grid itself).
FrameDefinition ElementGridFrameDefinition();

}  // namespace kd
