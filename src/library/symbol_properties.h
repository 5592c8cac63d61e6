// The settings of a symbol edit: its pages and options added from the edit
// bar ("Neue Seite", "Neue Option"), and the content of the symbol
// properties dialog "Symboleigenschaften" (name, group, release flags and
// the tables of pages, options, pens and parameters), filled from the edit
// record (`Bearbeitungsdefinition`) and written back into it.
//
// Everything changed goes into the edit record of the tab, never into the
// definition; taking the edit over moves it there. The tables are the data
// side of the dialog's table controls (TableModel); the dialog builds the
// widgets and forwards cell changes, so this module needs no QtWidgets
// header. Texts are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "controls/table/table_model.h"
#include "library/alternative_table.h"
#include "model/editor_observers.h"

namespace kd {

class EditorState;

// --- edit bar: new page and new option ---

// The name proposed for a new page: "Seite " + (page tabs + 1).
std::string NewPageProposal(int pageTabs);
// Appends a page name; an empty list first gets "Standard", the page every
// symbol has.
void AppendEditPage(Bearbeitungsdefinition& editing, const std::string& name);
// The options the edit shows: the record's once they replace the
// definition's, else the definition's (with a drawing), else the record's.
const Optionsdefinition* ShownEditOptions(const Bearbeitungsdefinition& editing);
// When the record's options-changed flag is clear and the edit has a
// definition with a drawing: copies its options (text, flag, mask) into the
// record and sets the flag.
void TakeOverDefinitionOptions(Bearbeitungsdefinition& editing);
// "Option " + (options of the record + 1).
std::string NewOptionProposal(const Bearbeitungsdefinition& editing);

// --- the properties dialog ---

// Colours of the pen table by index: name and TColor value; the last entry,
// "Benutzerdefiniert", asks for a colour of one's own.
struct PenColour {
  const char* name;
  std::uint32_t value;
};
inline constexpr int kPenColourCount = 19;
extern const PenColour kPenColours[kPenColourCount];
inline constexpr int kCustomColour = kPenColourCount - 1;
// The first entry with that value among all 19; "Benutzerdefiniert" when
// none has it.
std::string PenColourName(std::uint32_t value);
// Pen styles by style number; option combinations by flag ("Ja", "Nein", "Bedingt").
extern const char* const kPenStyles[4];
extern const char* const kOptionCombinations[3];

// The fields and the four tables of the dialog (the dialog's table
// controls, not owned). `changed` are the change marks (TabID) in the order
// pages, options, pens, parameters; only marked tables are read back.
struct SymbolPropertiesTables {
  SymbolPropertiesTables(TableModel& pageTable, TableModel& optionTable, TableModel& penTable,
                         TableModel& parameterTable)
      : pages(pageTable), options(optionTable), pens(penTable), parameters(parameterTable) {}
  std::string name;
  std::int64_t groupKey = 0;
  bool crossReferences = false;  // FRG_Quer
  bool fuseOverview = false;     // FRG_Fuse
  TableModel& pages;
  TableModel& options;
  TableModel& pens;
  TableModel& parameters;
  int changed[4]{};
};
enum SymbolTable : int { kPagesTable = 0, kOptionsTable = 1, kPensTable = 2, kParametersTable = 3 };

// Fills fields and tables from the record (steps 1 and 4 to 7 of showing
// the dialog) and shows colour and style names of the pen rows; resets the
// change marks.
void LoadSymbolProperties(const Bearbeitungsdefinition& editing, SymbolPropertiesTables& form);

// What writing back needs beyond the record.
struct SymbolPropertiesPort {
  ChoiceList* optionChoice = nullptr;  // SymOption of the edit bar
  ChoiceList* penChoice = nullptr;     // SymStifte of the edit bar
  // The edit sheet's graphic list: its elements drop their conditions on
  // options the edit no longer has.
  GraphListNode* elements = nullptr;
  std::function<void(const std::string& text, const std::string& caption)> message;
  std::function<void()> markModified;  // the edit document is changed
};
// What writing back changed beyond the record.
struct SymbolPropertiesResult {
  bool changed = false;
  bool pagesChanged = false;    // the page bar is to be rebuilt
  bool optionsChanged = false;  // the option button state is to be refreshed
};
// Writes the fields and the marked tables back (name, group, release flags,
// pages, options, pens, parameters), each changing step marking the edit
// document modified. An element's condition on an option that is gone is
// dropped, so the element is shown whatever the options, as a new one is.
SymbolPropertiesResult ApplySymbolProperties(EditorState& state, Bearbeitungsdefinition& editing,
                                             SymbolPropertiesTables& form, const SymbolPropertiesPort& port);

// Cell changes of the pen table: a text typed into the last row fills the
// other cells with a new pen's defaults; a style or colour chosen writes its
// hidden column. `colourDialog` asks for a custom colour (false: cancelled).
void PenCellChanged(TableModel& pens, int row, int col, const std::string& text,
                    const std::function<bool(std::uint32_t& colour)>& colourDialog);
// A text typed into a table's last row appends a new empty last row.
void EntryRowTyped(TableModel& table, int row, const std::string& text);

// --- the alternative texts ---

// The texts of the edit sheet that may be replaced: every text element up
// to the first empty node released for alternative texts (bit 0 of its text
// flags) with a text number above 0, its text and number.
AltTextKeys EditSheetAltTextKeys(const Blattdefinition& sheet);
// The record's list once it replaces the definition's, else the
// definition's (with a drawing), else the record's.
const Alternativtextdefinition* ShownEditAltTexts(const Bearbeitungsdefinition& editing);
// A text typed into the last column ("Neue Wahl") of the alternative-text
// table: that column is headed "Wahl <index>" and a new "Neue Wahl" follows.
void AlterCellChanged(TableModel& alter, int col);
// The caption of `Button5`: the heading of the second-to-last column and
// " L\xF6schen"; empty (the button disabled) with fewer than 3 columns.
std::string WahlButtonCaption(TableModel& alter);
// `Button5Click`: deletes the second-to-last column when there are more
// than 2. True when one was deleted.
bool DeleteWahlColumn(TableModel& alter);

// Deleting the selected row of a table: the first page refuses (false);
// the last row is emptied, any other removed.
bool DeleteTableRow(TableModel& table, SymbolTable which, int row);
inline constexpr const char* kFirstPageMessage =
    "Die erste Seite ist eine Standardseite\n und kann nicht gel\xF6scht werden!";
inline constexpr const char* kTooManyOptionsMessage =
    "Zu viele Optionen definiert!\n Es werden nur 32 Optionen zur Bearbeitung freigegeben!";

}  // namespace kd
