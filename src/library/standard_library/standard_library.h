// The standard library the program ships: the common symbols of circuit
// diagrams (after IEC 60617, designations after EN 81346) in sub-groups of
// the standard area, and a few components with their symbols, drawn here in
// code. `make_standard_library` writes them as the library backup file
// "Standardbibliothek.dbs" that a new library is filled from, and the demo
// project of a motor starter built from them.
//
// Everything is fixed: IDs and change dates do not depend on the clock, so
// the generator writes the same bytes every time. Pins lie on the 2.5 mm
// grid around the reference point (0, 0); each symbol with a designation
// has a title "-<letter>%C".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/library_backup.h"

class QImage;

namespace kd {

class EditorState;
struct Blattdefinition;
struct Bauteildefinition;
struct Gruppendefinition;
struct Symboldefinition;

// The change date of every entry (1 January 2026) and the first ID handed
// out: the bit pattern of that date, so that the entries sort before what a
// user makes later.
inline constexpr double kStandardLibraryDate = 46023.0;

class StandardLibrary {
 public:
  StandardLibrary();
  ~StandardLibrary();
  StandardLibrary(const StandardLibrary&) = delete;
  StandardLibrary& operator=(const StandardLibrary&) = delete;

  LibraryLists lists() const { return {m_groups, m_symbols, m_components}; }
  const Gruppendefinition* groups() const { return m_groups; }
  Symboldefinition* symbols() const { return m_symbols; }
  const Bauteildefinition* components() const { return m_components; }
  // The symbol of that name (Windows-1252), or null.
  const Symboldefinition* symbol(const std::string& name) const;

  // The backup file's bytes ("DB01" and the chunks).
  std::vector<std::uint8_t> backupBytes() const;

 private:
  Gruppendefinition* m_groups = nullptr;
  Symboldefinition* m_symbols = nullptr;
  Bauteildefinition* m_components = nullptr;
};

// The grid every pin lies on: 2.5 mm in tenths of a millimetre.
inline constexpr std::int32_t kStandardPinGrid = 25;

// Builds the demo project of a motor starter from the library's symbols
// into `editor` (a new project): main circuit with circuit breaker,
// contactor, overload relay, terminal strip and motor, control circuit
// with fuse, overload contact, stop and start buttons, coil, holding
// contact and lamp, the contactor's contact mirror, and the strip's
// terminal plan sheet. The connections are left to be routed when drawn.
void BuildMotorStarterDemo(EditorState& editor, const StandardLibrary& library);

// Places every symbol of the library on the first sheet of `editor`'s new
// project (made A3), nine a row, each with its name as its value.
void BuildSymbolOverview(EditorState& editor, const StandardLibrary& library);

// Draws the sheet fitted into the image through the program's sheet
// renderer (routing what waits for a route, numbering the designations).
void RenderSheetPicture(EditorState& editor, Blattdefinition* sheet, QImage& image);

}  // namespace kd
