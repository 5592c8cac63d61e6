// The main window's object commands: new wire types, potentials, terminal
// strips, busbars, pens and busbar points through the properties dialog, a
// new project picture from a JPEG file, the owner commands of a placed
// symbol, the properties of the selection, sending a project symbol or
// component to the library, opening a symbol for editing, flipping a busbar
// point and the preview options of an editing tab.
//
// The window's core, without widgets: it works on the editor state, the
// dialog port (object_dialog_port.h), the UI services and hooks that later
// parts of the program fill (the library import, the symbol editor, the
// contact mirror, the text generator). A hook left empty leaves its command
// without effect, and a command that needs one waits for it (disabled).
//
// Holds non-owning references to the editor state and the port (each
// outlives it); owns nothing else. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/logic/properties_dispatch.h"
#include "mainwindow/commands/object_dialog_port.h"
#include "mainwindow/shell/command_table.h"
#include "model/editor_state.h"
#include "model/jpeg_picture.h"

namespace kd {

class JpegPicture;

// Library root groups.
inline constexpr int kLibraryUserArea = 200;
inline constexpr int kLibraryStandardArea = 300;

struct ObjectCommandHooks {
  // Whether the library database is bound (`TForm1::DatabaseAvailable`).
  std::function<bool()> databaseAvailable;
  // Stores a project symbol (`component` false) or component into the
  // library's group (`TForm1::ImportToLibrary`).
  std::function<void(void* record, int targetGroup, bool component)> importToLibrary;
  // Opens an editing tab on a symbol definition (`TForm1::EditSymbol`):
  // origin 0 from a placed symbol (passed on), 1 project, 2 library.
  std::function<void(Symboldefinition* symbol, std::uint8_t origin, SymbolListendefinition* placed)> editSymbol;
  // Attaches a library symbol's drawing from the database; unset, or when
  // the stored drawing cannot be read, the symbol keeps none.
  std::function<void(Symboldefinition* symbol)> loadLibrarySymbol;
  // Opens the contact-mirror window on a contact mirror.
  std::function<void(Blattobjekt* mirror)> showKontaktspiegel;
  // Shows the text generator, not modal.
  std::function<void()> showTextGenerator;
  // The pen list of an editing tab's record (for "Neuer Stift" of the
  // editing bar); null when the record keeps none.
  std::function<Stiftdefinition**(Bearbeitungsdefinition& editing)> editingPens;
  // Sets the editing bar's option button `Button10` down or up.
  std::function<void(bool down)> setOptionButtonDown;
};

class ObjectCommands final : public CommandFeature {
 public:
  // `port` may be null: the commands that need the dialog then do nothing.
  ObjectCommands(EditorState& state, ObjectDialogPort* port) : m_state(state), m_port(port) {}

  // The object commands below. Those that fill a frame of the properties
  // dialog wait for a port with that frame, "Textgenerator" for its hook.
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  ObjectDialogPort* port() const { return m_port; }
  void setPort(ObjectDialogPort* port) { m_port = port; }

  ObjectCommandHooks hooks;
  // The editing bar's option choice `SymOption` (entries: option text, bit
  // mask); not owned, may be null.
  ChoiceList* SymOption = nullptr;
  // The last symbol name taken by "Symbol bearbeiten" (Windows-1252).
  std::string ScratchText;

  // --- created through the dialog (global dialog, `EditObjectProperties`) ---
  // New wire type; `fromDialog`: from the wire-type choice of the open
  // dialog's connection frame (a temporary dialog with the frame "Leitung1").
  void NeueLeitung1Click(bool fromDialog = false);
  void ToolButton3Click();   // new potential
  void ToolButton15Click();  // new terminal strip of the current installation

  // New or edited busbar: from the menu, or from the busbar-point frame of
  // the open dialog (a new busbar, or the one chosen there).
  enum class BusbarRequest { Menu, NewFromPointFrame, EditChosen };
  void NeueSammelschine1Click(BusbarRequest request = BusbarRequest::Menu);

  // New pen: tool button or tree menu (project pen), the editing bar's
  // `Button4`, or the wire-type frame's pen button of the open dialog.
  enum class PenRequest { ToolButton, EditingBar, FromWireFrame };
  void ToolButton7Click(PenRequest request = PenRequest::ToolButton);

  // New busbar point on the current "Schaltplan" sheet: one undo step.
  void ToolButton18Click();

  // "Hinzufügen" / "Platzhaltergruppe" and the tree menu's "Neue
  // Platzhaltergruppe": a group with the default name and no tree entry,
  // filled in the dialog's frame `STextListe1`; "OK" lists it under the
  // project tree's placeholder-group folder and marks the project
  // modified, anything else deletes it again.
  void Textersetzungsliste1Click();

  // --- pictures ---
  // Asks for a JPEG file and makes a project picture of it, named after the
  // file. Null when nothing was chosen or the picture is empty. A file that
  // cannot be read or decoded throws std::runtime_error with the reason and
  // creates nothing.
  Bilddefinition* LoadJpegPicture();
  // LoadJpegPicture, and the project counts as modified when it made one.
  void NeueGrafik1Click();

  // --- library and symbol editing ---
  enum class TreeMenuTarget { PListe, BListe, Other };
  // "In Bibliothek" / "Standardbereich" or "Benutzerbereich" on the marked
  // node of the tree the menu was opened on.
  void InBibliothek1Click(TreeMenuTarget tree, int targetGroup);
  // "Symbol bearbeiten" from the tree menu (on that tree's marked node) or,
  // with `fromSheetMenu`, for the selection.
  void Bearbeiten2Click(bool fromSheetMenu, TreeMenuTarget tree = TreeMenuTarget::Other);

  // --- selection ---
  // Sheet menu "Sammelschiene" / "Nach Unten" (`hide` false) or the hidden
  // "Ausblenden".
  void NachUnten1Click(bool hide = false);
  void Eigentmer1Click();
  void Suchen2Click();
  // The properties of the selection; `fromTabMenu` first selects the sheet.
  void Eigenschaften2Click(bool fromTabMenu = false);
  void Titelgenerator1Click();

  // --- preview options of an editing tab ---
  void ToolButton53Click();
  void SymOptionChange();

 private:
  // Runs `EditObjectProperties` on the global dialog for a new record; the
  // selection pair names the record meanwhile and is restored after Cancel.
  bool confirmNewRecord(ObjectDialog& dialog, std::uint8_t kind, void* record);
  void runBusbarDialog(ObjectDialog& dialog, BusbarRequest request, Schienendefinition* edited,
                       ObjectDialogFrame* pointFrame);
  void runPenDialog(ObjectDialog& dialog, PenRequest request);
  Ansichtsdefinition* selectedEditingView() const;
  // Which of the trees the tree menu was opened on.
  TreeMenuTarget menuTarget(const TreeControl* tree) const;
  void repaint();
  void markModified();

  EditorState& m_state;
  ObjectDialogPort* m_port;
};

// A decimal number as the dialogs show it ("1,00"; a '.' is accepted too)
// times `scale`, rounded; 0 when the text is no number.
std::int32_t ScaledDecimal(const std::string& text, int scale);

}  // namespace kd
