/*
 * Matches a sheet's linked list of path descriptions to numbered rows, both to show them and to
 * write edited texts back. Reading and writing share the same row count and matching rule, so a
 * text goes back to the entry it was shown from as long as the list is in row order. Write-back
 * first converts each cell to the stored line-break form, then changes, adds or unlinks entries
 * through the undo history inside one change set. The sheet's line count is derived last, from the
 * list as it then stands.
 */
#include "dialogs/logic/path_descriptions.h"

#include <algorithm>
#include <cstring>

#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/sheet_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// A negative count on the sheet means "use the installation's"; 0 is a real value and gives no
// rows. The final clamp covers a negative installation count, which would otherwise reach reserve
// as a huge size.
std::int32_t pathCountOf(const Blattdefinition& sheet, std::int32_t installationPaths) {
  const std::int32_t count = sheet.currentPathCount < 0 ? installationPaths : sheet.currentPathCount;
  return std::max<std::int32_t>(count, 0);
}

std::string textOf(const Pfadbeschreibungsdefinition& entry) {
  if (entry.text == nullptr || entry.textLength <= 0) return {};
  // The stored length is only an upper bound: strnlen stops at an earlier terminator, and a text
  // without one is not read past textLength.
  return std::string(entry.text.get(), strnlen(entry.text.get(), static_cast<std::size_t>(entry.textLength)));
}

// Number -1 fits whatever row is being looked at, so such an entry takes the first row that
// reaches it.
bool matchesRow(const Pfadbeschreibungsdefinition* entry, std::int32_t row) {
  return entry != nullptr && (entry->pathNumber == row || entry->pathNumber == -1);
}

// Sets an entry's text and length through the history; true when it changed.
bool setDescription(TUndo& undo, Pfadbeschreibungsdefinition& entry, const std::string& text) {
  if (textOf(entry) == text) return false;
  // An empty text is stored as a null pointer with length 0, which textOf reads back as empty.
  // Pointer and length are recorded together because textOf needs both to agree after an undo.
  undo.RecordCString(&entry.text, text.empty() ? nullptr : text.c_str());
  undo.SetInt(&entry.textLength, static_cast<std::int32_t>(text.size()));
  return true;
}

}  // namespace

std::vector<PathRow> PathDescriptionRows(const Blattdefinition* sheet, std::int32_t installationPaths,
                                         bool pathsFromZero) {
  std::vector<PathRow> rows;
  if (sheet == nullptr) return rows;
  const std::int32_t count = pathCountOf(*sheet, installationPaths);
  rows.reserve(static_cast<std::size_t>(count));
  // The cursor moves on only when its entry is used. With entries numbered 2 and -1 and three
  // rows, row 1 stays empty, row 2 takes the first entry and row 3 the second.
  const Pfadbeschreibungsdefinition* cursor = sheet->pathDescriptions;
  for (std::int32_t row = 1; row <= count; ++row) {
    PathRow line;
    // Only the number shown shifts when paths count from 0; matching still uses the 1-based row.
    line.number = pathsFromZero ? row - 1 : row;
    if (matchesRow(cursor, row)) {
      line.text = textOf(*cursor);
      cursor = cursor->next;
    }
    rows.push_back(std::move(line));
  }
  return rows;
}

int CountDescriptionLines(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  int lines = 1;
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at != '\r') continue;
    // Steps onto the LF so that CR LF counts as one break; the next test then looks at what
    // follows the whole break. "a\r\nb" gives 2 lines, "a\r\n" gives 1.
    if (at[1] == '\n') ++at;
    if (at[1] != '\0') ++lines;
  }
  return lines;
}

std::string StoredDescription(const std::string& typed) {
  std::string stored;
  stored.reserve(typed.size() + 8);
  for (std::size_t index = 0; index < typed.size(); ++index) {
    const char c = typed[index];
    if (c == '\r' || c == '\n') {
      stored += "\r\n";
      // Skips the LF of a CR LF pair already written as one break. The reverse order, LF then CR,
      // counts as two breaks.
      if (c == '\r' && index + 1 < typed.size() && typed[index + 1] == '\n') ++index;
    } else {
      stored += c;
    }
  }
  return stored;
}

// Needs an undo history in the state, as it is dereferenced without a test. The position in texts
// decides the row: texts[0] is row 1, whatever number the dialog shows for it.
void ApplyPathDescriptions(EditorState& state, Blattdefinition& sheet, const std::vector<std::string>& texts,
                           bool boundaryLines) {
  TUndo& undo = *state.undoHistory;
  UndoChangeSet changes(undo);
  // Only this flag: the orientation and the sheet's other flags change
  // outside the history, and an undo must not put them back.
  undo.SetFlagBits41(&sheet.flags, SheetFlag::SeparatorLines, boundaryLines);

  // The descriptions as they were: whatever no row claims goes at the end.
  std::vector<Pfadbeschreibungsdefinition*> unmatched;
  for (Pfadbeschreibungsdefinition* entry = sheet.pathDescriptions; entry != nullptr; entry = entry->next) {
    unmatched.push_back(entry);
  }
  bool textsChanged = false;
  Pfadbeschreibungsdefinition* cursor = sheet.pathDescriptions;
  for (std::size_t index = 0; index < texts.size(); ++index) {
    const auto row = static_cast<std::int32_t>(index + 1);
    // A description numbered below this row can match no later row; passing
    // it keeps the rows after it matched (it is dropped with the rest).
    while (cursor != nullptr && cursor->pathNumber != -1 && cursor->pathNumber < row) cursor = cursor->next;
    // Converted before the comparison in setDescription, so a cell that differs from the model
    // only in the form of its breaks does not count as changed.
    const std::string text = StoredDescription(texts[index]);
    if (matchesRow(cursor, row)) {
      textsChanged |= setDescription(undo, *cursor, text);
      // A matched entry leaves the removal list even when its text is now empty, so clearing a
      // cell keeps the entry.
      std::erase(unmatched, cursor);
      cursor = cursor->next;
    } else if (!text.empty()) {
      // The removal list was filled before this loop, so an entry added here cannot end up in it.
      Pfadbeschreibungsdefinition* added = SetPfadbeschreibung(&sheet.pathDescriptions, text.c_str(), row);
      undo.RecordInsertDelete(added, false);
      textsChanged = true;
    }
  }
  for (Pfadbeschreibungsdefinition* entry : unmatched) {
    // The entry is still handed to the history after being unlinked, so this call must leave it
    // alive.
    state.DeletePfadbezeichnung(&sheet.pathDescriptions, entry, false);
    undo.RecordInsertDelete(entry, true);
  }
  if (textsChanged) {
    int lines = 0;
    // Runs after the removals, so a dropped description no longer counts towards the largest line
    // number.
    for (const Pfadbeschreibungsdefinition* entry = sheet.pathDescriptions; entry != nullptr; entry = entry->next) {
      lines = std::max(lines, CountDescriptionLines(textOf(*entry).c_str()));
    }
    undo.SetInt(&sheet.descriptionLines, lines);
  }
  changes.commit();
}

}  // namespace kd
