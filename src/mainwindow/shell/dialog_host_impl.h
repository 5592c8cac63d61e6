// The main window's side of the dialogs: the DialogHost services (the text
// prompt, the hover outline, placing a dialog at the cursor, the visible
// tree page, the library-changed flag) and the object commands' dialog port
// over the real properties dialog `TObjekt_Eigenschaften`.
//
// The port's frames are the dialog's registered frames: a frame the
// catalogue lacks is reported missing (hasFrame), so the commands that need
// it wait. Texts cross the port as
// Windows-1252 bytes and land in the frames' control values; a write
// reaches the widgets at once, so a command run from inside the open
// dialog shows its result there.
//
// Owned by the main window; owns the application-wide dialog (made on
// first use, a child of the window) and the adapters of the port. Holds a
// non-owning reference to the window and to the frame catalogue, which
// outlive it. User-interface thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/object_properties_state.h"
#include "mainwindow/commands/object_dialog_port.h"

namespace kd {

class Form1;
class FrameCatalogue;
class PlaceholderListImport;
class PropertiesDialogAdapter;
class TS7Import;

class MainWindowDialogHost final : public DialogHost, public ObjectDialogPort {
 public:
  explicit MainWindowDialogHost(Form1& window);
  ~MainWindowDialogHost() override;

  // The frames the dialogs are made with (the program's catalogue unless a
  // test gives another before the first dialog is made).
  void setFrameCatalogue(const FrameCatalogue& catalogue) { m_catalogue = &catalogue; }

  // Whether the program's properties dialog is running (shown modally).
  bool propertiesDialogShown() const;

  // --- DialogHost ---
  TObjekt_Eigenschaften* applicationDialog() override;
  int promptText(int mode, std::string& text) override;
  void eraseHoverOutline() override;
  void placeAtCursor(QWidget& dialog) override;
  bool projectTreeVisible() const override;
  void setLibraryChanged(std::uint8_t kind, void* object) override;
  std::vector<std::string> symbolPageCaptions() const override;
  void newPenForWireType() override;
  void newWireTypeForConnection() override;
  void busbarFromPointFrame(bool editChosen) override;
  void fillTerminalUsage(TableModel& table, Klemmendefinition* strip) override;
  void saveSymbolToDatabase(const Symboldefinition& definition, std::uint32_t columns) override;
  Bilddefinition* loadJpegPicture() override;
  void showComponentList() override;
  TextTableCells readTextTable(const std::string& path, std::uint32_t columnMask, std::uint32_t blankMask) override;
  std::string sheetFontName() const override;
  int runToolDialog(QDialog& dialog) override;
  TAuswahl* gridChoice() override;
  void repaintSheet() override;
  std::vector<LibraryGroupEntry> libraryGroups() const override;
  int libraryChangeCounter() const override;
  void loadSymbolDrawing(Symboldefinition& symbol) override;
  // "Liste laden": the Step7 and text-list import (step7_import.h) with the
  // dialog `TS7Import`, both made on first use and kept. True once a file
  // was chosen (the table was emptied and filled from it).
  bool importPlaceholderTable(TableModel& table) override;
  // `TS7Import`, null before the first Step7 import asked its questions.
  TS7Import* s7Import() const { return m_s7Import.get(); }

  // --- ObjectDialogPort ---
  ObjectDialog* globalDialog() override;
  std::unique_ptr<ObjectDialog> temporaryDialog() override;
  int EditObjectProperties(ObjectDialog& dialog, std::uint8_t selectionKind, void* selectionObject) override;
  int EditLibraryObjectProperties(ObjectDialog& dialog, std::uint8_t selectionKind, void* selectionObject) override;
  bool hasFrame(std::string_view name) const override;

 private:
  std::unique_ptr<TObjekt_Eigenschaften> makeDialog();
  int editProperties(ObjectDialog& dialog, std::uint8_t selectionKind, void* selectionObject, ObjectOrigin origin);

  Form1& m_window;
  const FrameCatalogue* m_catalogue;
  std::unique_ptr<TObjekt_Eigenschaften> m_dialog;
  std::unique_ptr<PropertiesDialogAdapter> m_globalAdapter;
  std::unique_ptr<PlaceholderListImport> m_placeholderImport;
  std::unique_ptr<TS7Import> m_s7Import;  // its parent is the window; it goes with the host
};

}  // namespace kd
