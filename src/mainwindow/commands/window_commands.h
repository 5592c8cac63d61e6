// The command features of the window side: each declares the handler names
// it serves and binds them when it is added to the window's bindings
// (command_table.h). Those over dialogs make the dialogs they show (children
// of the window, kept once made) and reach the window's services through
// it; the edit commands need only the editor.
#pragma once

#include <functional>
#include <memory>

#include "mainwindow/shell/command_table.h"
#include "model/editor_state.h"

namespace kd {

class EditorState;
class Form1;
class LibraryManagerPrompts;
class PrintDevice;
class SheetEditor;
class TBiblio;
class TBlattIndex;
class TForm3;
class TPExport;
class TPfadDialog;
class TSSpiegel;
class TSchriftfeld;
class TSymEigenschaften;
class TTextAbfrage;
class TTitel;
struct TextAbfrage;

// Undo, redo, save, group, ungroup, turn and mirror over the current sheet.
class EditCommands final : public CommandFeature {
 public:
  // `afterUndo` runs after every undo and redo (the component panel shows
  // the edit's values again).
  EditCommands(EditorState& state, SheetEditor& editor, std::function<void()> afterUndo)
      : m_state(state), m_editor(editor), m_afterUndo(std::move(afterUndo)) {}

  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

 private:
  EditorState& m_state;
  SheetEditor& m_editor;
  std::function<void()> m_afterUndo;
};

// A feature over dialogs and windows of the main window: it parents them to
// the window and runs them through the window's dialog runner.
class WindowFeature : public CommandFeature {
 public:
  explicit WindowFeature(Form1& window) : m_window(window) {}

 protected:
  Form1& m_window;
};

// The window's own dialogs and windows: printing, options, the project
// properties and information, assigning a title block, the alignment
// window, the renumbering dialog, the pictures, the trees' selection and
// the closing.
class WindowCommands final : public WindowFeature {
 public:
  // The program's tables print on the window's printer while it lives.
  explicit WindowCommands(Form1& window);
  ~WindowCommands() override;
  WindowCommands(const WindowCommands&) = delete;
  WindowCommands& operator=(const WindowCommands&) = delete;
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  // "Drucken": the print dialog `TForm3` (made on first use and kept), then
  // the chosen sheets on the chosen printer.
  void Drucken1Click();
  TForm3* printDialog() const { return m_printForm; }
  // "Extras" / "Option": the options dialog made by the start-up window.
  void Option1Click();
  // "Beenden": closes the window (the closing sequence may keep it open).
  void Beenden1Click();
  // "Projekt" / "Eigenschaften", "Projekt" / "Info" and "Hilfe" / "Info".
  void Eigenschaften4Click();
  void Info2Click();
  void Info1Click();
  // "Tools" / "Ausrichtung": shows the alignment window (made with the window).
  void AusrichtenVertikal1Click();
  // "Tools" / "Blattnummerierung": the renumbering dialog (made on first
  // use and kept) over the project's installations; null before.
  void Blattnummerierung1Click();
  TBlattIndex* blattIndex() const { return m_blattIndex; }
  // "Hinzufügen" / "Schriftfeld": "Neues Schriftfeld" (made for this use),
  // then the title block assigned and the sheet repainted.
  void Schriftfeld1Click();

 private:
  // A table's print job on the program's printer: the PDF target asks for
  // its file as the print command does; null when there is nothing to print on.
  std::unique_ptr<PrintDevice> tablePrintDevice();

  // Children of the window, made on first use.
  TForm3* m_printForm = nullptr;
  TBlattIndex* m_blattIndex = nullptr;
};

// The tools over a sheet and their dialogs: the path descriptions, a placed
// symbol's alternative texts and parameters, the text generator and the
// busbar assistant.
class ToolCommands final : public WindowFeature {
 public:
  using WindowFeature::WindowFeature;
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  // "Strompfadbezeichnung bearbeiten" and the sheet menu's "Pfadbezeichnung":
  // the descriptions of the current sheet's paths in "Pfadbeschreibungen"
  // (made on first use and kept), written back as one undo step on "OK".
  void Pfadbezeichnung1Click();
  TPfadDialog* pfadDialog() const { return m_pfadDialog; }
  // The sheet menu's "Alternativtext" (Tag -1), "Parameter" (other negative
  // Tags) and the choices under "Alternativtext" (Tag 0 and up) for the
  // selected placed symbol.
  void Alternativtext1Click(int tag);
  // Runs the query dialog (made on first use and kept) for the query record
  // (placed_symbol_texts.h); on a confirmed change the list is rebuilt from
  // its table, outside the undo history. True when the list was replaced.
  bool ShowTextAbfrage(const TextAbfrage& query, bool flag);
  TTextAbfrage* textAbfrage() const { return m_textAbfrage; }
  // The text generator `TTitel`: made once (by the start-up window's
  // CreateForms, or on first use), a child of the window; "Textgenerator"
  // checks "Titel" and shows it, not modal.
  TTitel* Titel = nullptr;
  void createTextGenerator();
  void showTextGenerator();
  // "Sammelschienenassistent": on a "Schaltplan" sheet, `TS_Assi` asks which
  // busbars to place; one undo step for their points.
  void Sammelschienenassistent1Click();

 private:
  // Children of the window, made on first use.
  TPfadDialog* m_pfadDialog = nullptr;
  TTextAbfrage* m_textAbfrage = nullptr;
};

// The definition editors: symbol, title block and component edits, their
// pages, options and settings, taking edits over.
class DefinitionCommands final : public WindowFeature {
 public:
  using WindowFeature::WindowFeature;
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  // "Tools" / "Schriftfeld bearbeiten": "Schriftfeldauswahl" where there is
  // a choice, then the chosen title block handed to EditSchriftfeld.
  void Schriftfeldbearbeiten1Click();
  // The edit bar's "Neue Seite" and "Neue Option" on a symbol edit.
  void ToolButton46Click();
  void ToolButton47Click();
  // The edit bar's settings button: the symbol properties on a symbol edit,
  // the title-block settings on a title-block edit.
  void ToolButton50Click();
  // The symbol properties dialog over the current edit; true after OK.
  bool EditSymbolProperties();
  TSymEigenschaften* symEigenschaften() const { return m_symEigenschaften; }
  // Runs "Schriftfeldauswahl" (made for this use) over the model's list:
  // the chosen entry, or -1 when cancelled.
  int chooseTitleBlock(const EditorState::TitleBlockChoices& choices);
  // The settings of the title block edited in the current tab
  // ("Schriftfeldeigenschaften", made on first use and kept; null before):
  // nothing on another tab; "OK" writes them back as one undo step.
  void EditSchriftfeldSettings();
  TSchriftfeld* schriftfeld() const { return m_schriftfeld; }

 private:
  // Children of the window, made on first use.
  TSchriftfeld* m_schriftfeld = nullptr;
  TSymEigenschaften* m_symEigenschaften = nullptr;
};

// The library windows: the library manager and the favourites.
class LibraryCommands final : public WindowFeature {
 public:
  explicit LibraryCommands(Form1& window);
  ~LibraryCommands() override;
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  // "Extras" / "Bibliotheksverwaltung": `TBiblio` (made on first use and
  // kept; null before), refilled at every opening; OK writes back.
  void Biblitheksverwaltung1Click();
  TBiblio* biblio() const { return m_biblio; }

 private:
  TBiblio* m_biblio = nullptr;  // child of the window
  std::unique_ptr<LibraryManagerPrompts> m_biblioPrompts;
};

// The lists: DXF import, list export, the sheet picture, the export
// plug-in's items (once it takes part).
class ListCommands final : public WindowFeature {
 public:
  using WindowFeature::WindowFeature;
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  // `TForm1::Export`: the command of the plug-in's items for export index
  // `index`; `TPExport` is made on first use and kept.
  void Export(int index);
  TPExport* pExport() const { return m_pExport; }

 private:
  TPExport* m_pExport = nullptr;  // child of the window
};

// The contact-mirror and component-list window `TSSpiegel` and its commands.
class ContactMirrorCommands final : public WindowFeature {
 public:
  using WindowFeature::WindowFeature;
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  // The one window `TSSpiegel`, made on first use (a child of the window).
  TSSpiegel* SSpiegel = nullptr;
  TSSpiegel& spiegel();
  // "Kontaktspiegel hinzufügen": a new contact mirror of the selected device.
  void Kontaktspiegelhinzufgen1Click();
  // The window in contact-mirror mode (null: a new mirror); not modal.
  bool ShowKontaktspiegel(Blattobjekt* mirror);
  // The window in component-list mode (null: the selection's list); modal
  // while the properties dialog is shown.
  void ShowBauteilliste(IdListendefinition** list);
  // The window, shown beside the main window, closes as with "Abbruch" when
  // what it shows has gone (deleted, or freed with its sheet) or, with
  // `projectGoing`, when the project is about to be freed: its edit has
  // nowhere to go, and OK would drop it without a word.
  void closeIfGone(bool projectGoing);
  // "Bauteilliste" / "Bearbeiten" and "Loeschen".
  void Bauteilliste1Click();
  void Loeschen1Click();
};

}  // namespace kd
