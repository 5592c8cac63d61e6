// Taking a definition edit over: the drawing on an edit sheet becomes a
// symbol definition, a title block or a component again, in the current
// project or in the library and its database, and the placed instances
// follow. One routine takes over the edit of a tab by its kind (97 symbol,
// 98 title block, 99 component) and closes the tab; the take-over button
// and the question about open edits before the project is closed or
// replaced both use it. Also the renumbering of a drawing's text fields,
// its text block, and the deep copies of option and parameter lists.
//
// Decides over the editor state, its sheet tabs, the edit records and the
// library client; questions go through the UI services, text measuring and
// the symbol properties dialog through the window (EditViewPort and the
// hook below), so no QtWidgets header is needed. Holds references to the
// editor state and the port, which outlive it, and a non-owning pointer to
// the library (may be null). Library rows are written before the library
// record in memory changes: a refused row leaves record, trees and row as
// they were. Called by the main window's command and its closing sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/editor_state.h"

namespace kd {

class EditViewPort;
class LibraryDatabase;

// Walks the sheet's graphic list up to the first node without element and
// numbers the text elements (texts, title and value positions) whose text
// number is not 0 as 1, 2, 3 ...; entries of the alternative-text lists (by
// their head cells; a null cell is skipped) and contacts that named an old
// number name the new one. Entries naming a number no text has are deleted,
// and contacts naming one name no text (0). Numbers 0 stay 0.
void RenumberTextFields(EditorState& state, Blattdefinition& sheet,
                        const std::vector<Alternativtextdefinition**>& altTextLists);

// The text block of a graphic list: for the same elements in the same
// order, each element's text (or nothing) followed by one NUL, so that text
// number n names the n-th string. Empty without numbered texts.
std::vector<char> CollectFieldTexts(const GraphListNode* graphics);

// Replace the destination list by a deep copy of the source: options by
// text with the source's flag byte and bit mask, parameters by their two
// texts with the source's number. Nothing when either pointer is null.
void CopyOptionen(EditorState& state, const Optionsdefinition* source, Optionsdefinition** destination);
void CopyParameter(EditorState& state, const Parameterdefinition* source, Parameterdefinition** destination);

// The name of a new symbol made from a placed symbol of `name`: a name
// ending in "_" and a number n other than 0 ends in "_" and n + 1, any other
// gets "_1"; cut to 39 characters. A name of 39 characters stays.
std::string NumberedSymbolName(const std::string& name);

// What taking over the editing tabs before a close left behind.
struct EditTabsTakeOver {
  bool cancelled = false;             // Cancel, or an edit that could not be taken over
  bool projectEditTakenOver = false;  // an edit of the project (not the library) went in
};

class EditTakeOver {
 public:
  EditTakeOver(EditorState& state, EditViewPort& view);

  // The library whose symbols and components library edits write, and
  // whose symbols new components bring into the project; null: none.
  LibraryDatabase* library = nullptr;
  // Runs the symbol properties dialog on the edit (its tab made current
  // first); false when cancelled. Unset: a new symbol cannot be taken over.
  std::function<bool(Bearbeitungsdefinition& editing)> editSymbolProperties;

  // `Button8Click`: takes the current tab's edit over and closes the tab,
  // unless the take-over was cancelled or refused.
  void Button8Click();
  // The editing tabs' share of `TakeOverEdits`: one question about every
  // changed edit, then, with Yes, each taken over and closed.
  EditTabsTakeOver TakeOverEditingTabs();
  // The one take-over of the edit on tab `tab` by its kind, the component
  // follow-up and the close. False when the tab stays open (the take-over
  // was cancelled or a library row refused). `projectEdit`: set when an
  // edit of the project (origin other than 2) was taken over.
  bool TakeOverTab(int tab, bool* projectEdit = nullptr);

  // False when the user cancelled or the library refused the row; true
  // also when there was nothing to take over.
  bool TakeOverSymbol(Blattdefinition& editSheet, Bearbeitungsdefinition& editing);
  // Scales the edit sheet back with the edit sheet's own installation.
  void TakeOverSchriftfeld(Blattdefinition& editSheet, const Anlagendefinition& installation,
                           Bearbeitungsdefinition& editing);
  // False when the library refused the row or is not bound (the library
  // entry is then unchanged).
  bool TakeOverBauteil(Blattdefinition& editSheet, Bearbeitungsdefinition& editing);

 private:
  bool commitLibrarySymbol(Symboldefinition& target, Symboldefinition& staged, bool groupChanged);
  bool commitLibraryComponent(Bauteildefinition& target, Bauteildefinition& staged, bool refile);
  void importComponentSymbol(const Bauteildefinition& component);
  void removeWorkingCopy(Bearbeitungsdefinition& editing);

  EditorState& m_state;
  EditViewPort& m_view;
};

}  // namespace kd
