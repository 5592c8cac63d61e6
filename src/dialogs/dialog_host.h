// DialogHost: the services of the main window that the properties dialog
// and the other dialogs call. The main window sits above the dialogs (it
// links them, they never link it, nor the library or the lists), so
// whatever a dialog needs of the window, the library or the lists reaches
// it through this interface. Every service has a harmless default, so a
// host overrides only what it offers; tests use a recording fake.
//
// Adding a service: one virtual with a default that does nothing (or
// answers "cancelled"/"not available"), documented here, implemented by the
// main window's host (mainwindow/dialog_host_impl.*) and, where a test
// needs it, by the recording fake in tests/dialogs.
//
// Plain C++ (the dialog it places is only named), so the Qt-free dialog
// logic may call it too. Texts are Windows-1252 bytes. Not owned by the
// dialogs: the host outlives every dialog it serves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace kd {

class TAuswahl;
class TObjekt_Eigenschaften;
class TableModel;
struct Klemmendefinition;
struct Symboldefinition;

// Columns of a library symbol row an update writes.
inline constexpr std::uint32_t kSymbolColumnName = 2;     // "Name"
inline constexpr std::uint32_t kSymbolColumnSymbol = 64;  // "Symbol", the definition's summary
struct Bilddefinition;

// Result codes of a modal run (also kDialogOk ... of the main window's port).
inline constexpr int kModalOk = 1;
inline constexpr int kModalClosed = 2;
inline constexpr int kModalCancel = 3;

// The rows of a tab-separated text file: a row per line, a cell per selected
// column in column order (Windows-1252 bytes; none where the line gave
// nothing for that column).
using TextTableCells = std::vector<std::vector<std::optional<std::string>>>;

// A group of the library as the component frame offers it: its ID, its
// name (Windows-1252) and its Art (1 component group, 2 manufacturer).
struct LibraryGroupEntry {
  std::uint64_t id = 0;
  std::string name;
  std::uint8_t art = 0;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;

  // The program's one properties dialog, made on first use and kept until
  // the host goes; null when it cannot be made.
  virtual TObjekt_Eigenschaften* applicationDialog() { return nullptr; }

  // The main window's one-line text prompt `TTextchange` in a mode (1
  // "Symboltitel", 2 "Symbolwert", ...), proposing `text`; runs it
  // modally. On OK (kModalOk) `text` holds the answer.
  virtual int promptText(int /*mode*/, std::string& /*text*/) { return kModalClosed; }

  // Erases the inverted hover outline from the sheet when it is drawn.
  virtual void eraseHoverOutline() {}

  // Centres a dialog on the mouse cursor, inside the screen (`PlaceDialog`).
  virtual void placeAtCursor(QWidget& /*dialog*/) {}

  // Whether the tree panel shows the project tree (else the library tree).
  virtual bool projectTreeVisible() const { return true; }

  // Sets the main window's library-changed flag: a library symbol or
  // component (`kind`, `object`; null when not known) was changed through
  // the dialog. A library component is stored in the library at once.
  virtual void setLibraryChanged(std::uint8_t /*kind*/, void* /*object*/) {}

  // The main window's new-pen command run from the wire-type frame of the
  // open dialog (`ToolButton7Click` without a sender): a second dialog asks
  // for the pen; on OK the project gets it and the wire-type frame of the
  // application-wide dialog chooses it.
  virtual void newPenForWireType() {}

  // The main window's new-wire-type command run from the connection frame
  // of the open dialog (`NeueLeitung1Click` without a sender): a second
  // dialog asks for the wire type; on OK the project gets it and the
  // frame's `L_Verbindung` appends and chooses it.
  virtual void newWireTypeForConnection() {}

  // Fills `table` with the usage of a terminal strip: the heading "Klemme",
  // "Verwendung auf Blatt" and a row per terminal in plan order
  // (`FillKlemmenTabelle`, which belongs to the lists). Leaves the table
  // alone by default.
  virtual void fillTerminalUsage(TableModel& /*table*/, Klemmendefinition* /*strip*/) {}

  // The captions of the symbol editor's page tabs `SymTab`, in tab order;
  // empty while the bar shows none.
  virtual std::vector<std::string> symbolPageCaptions() const { return {}; }
  // Updates exactly the `columns` (kSymbolColumn...) of a library symbol's
  // row in the database, as an update, not a favourite.
  virtual void saveSymbolToDatabase(const Symboldefinition& /*definition*/, std::uint32_t /*columns*/) {}
  // The component list of the current selection (`ShowBauteilliste` with no
  // given list).
  virtual void showComponentList() {}
  // The main window's busbar command run from the busbar-point frame of the
  // open dialog (`NeueSammelschine1Click`): edits the busbar chosen in its
  // `SListe` (`editChosen`, sender -1), else makes a new one, which the
  // command adds to `SListe` and chooses.
  virtual void busbarFromPointFrame(bool /*editChosen*/) {}
  // `TForm1::LoadJpegPicture`: asks for a JPEG file and adds it to the
  // project's pictures, named after the file. Null when nothing was chosen
  // or the file could not be read (the project is then unchanged).
  virtual Bilddefinition* loadJpegPicture() { return nullptr; }

  // `TForm1::ReadTextTable` of the lists: the rows of the file at `path`
  // (TAB ends a cell, LF a row, CR is dropped), with the columns whose bits
  // are set in `columnMask` (0 to 31) and blanks dropped from those set in
  // `blankMask`. No rows when the file cannot be read. The caller owns the
  // rows; releasing the value is `FreeTableRows`.
  virtual TextTableCells readTextTable(const std::string& /*path*/, std::uint32_t /*columnMask*/,
                                       std::uint32_t /*blankMask*/) {
    return {};
  }

  // The library's groups in the order of its group list (`Gruppendefinition`);
  // none without a library.
  virtual std::vector<LibraryGroupEntry> libraryGroups() const { return {}; }
  // `LibraryChangeCounter`: raised each time the library manager changed
  // the library's groups; never negative.
  virtual int libraryChangeCounter() const { return 0; }
  // `LoadSymbolFromDatabase` for a symbol that has no drawing yet; the
  // symbol keeps none when the library cannot give it.
  virtual void loadSymbolDrawing(Symboldefinition& /*symbol*/) {}

  // "Liste laden" of the placeholder-group frame: asks for a Step7 project,
  // a Step7 symbol list or a text file and fills `table` (the frame's
  // `Liste`: a title row, the records, the new-entry row) from it. False
  // when nothing was loaded; by default nothing is offered.
  virtual bool importPlaceholderTable(TableModel& /*table*/) { return false; }

  // The name of the sheet canvas's font (what a text box without a font
  // name of its own is drawn in); empty when there is no sheet view.
  virtual std::string sheetFontName() const { return {}; }

  // Runs a tool dialog modally, centred on the main window; QDialog's
  // result code (0, rejected, when it cannot be shown).
  virtual int runToolDialog(QDialog& /*dialog*/) { return 0; }
  // The main window's grid choice `Raster`, whose list the options dialog
  // shows; null without one, or while it holds the symbol editor's steps.
  virtual TAuswahl* gridChoice() { return nullptr; }
  // Renders the current sheet anew and shows it (`PaintBox1Paint` with no sender).
  virtual void repaintSheet() {}
};

}  // namespace kd
