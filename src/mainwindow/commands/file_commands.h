// The file commands of the main window's core: new project, opening a
// project or template (menu, tool button, recent items, a dropped file),
// the question that saves first, saving as a project or template, the two
// sheet-file commands and the project half of taking edits over before the
// project is closed or replaced.
//
// Decides over the editor state and asks the user through the installed UI
// services; no QtWidgets here. Holds a reference to the editor state, which
// outlives it (the main window owns both). Called by the window's binding
// table, its drop handler, its closing sequence and, through the editor
// state's window observer, by "Speichern".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "mainwindow/shell/command_table.h"
#include "model/editor_state.h"

namespace kd {

// What the question about open editing tabs (the definition editors') left
// behind: Cancel, or whether an edit of the project was taken over (the
// project is then saved without asking).
struct EditingTabsOutcome {
  bool cancelled = false;
  bool projectEditTakenOver = false;
};

// `TForm1::SaveProjectAs` results.
inline constexpr int kSaveAsFailed = 0;
inline constexpr int kSaveAsSaved = 1;
inline constexpr int kSaveAsCancelled = 2;

class FileCommands final : public CommandFeature {
 public:
  explicit FileCommands(EditorState& state);

  // The project and file commands of "Datei" and `ToolBar2`.
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  // The editing tabs' share of `TakeOverEdits`, filled by the definition
  // editors; unset, no editing tab asks anything.
  std::function<EditingTabsOutcome()> takeOverEditingTabs;

  // --- commands ---
  void Projekt1Click();
  // "Projekt öffnen" (false) and "Vorlage öffnen" (true).
  void Projektffnen1Click(bool asTemplate);
  void ToolButton5Click();
  // A recent item; `tag` is the entry it opens (0 to 4).
  void Open1Click(int tag);
  void ProjektSpeichernals1Click() { SaveProjectAs(false); }
  void Vorlagespeichern1Click() { SaveProjectAs(true); }
  // The sheet-file commands "Speichern als" and "Öffnen".
  void Speichernals1Click();
  void ffnen1Click();
  // A file dropped on the window: only the first path counts.
  void DropProjectFile(const std::string& path);

  // --- operations ---
  // kSaveAsSaved when the chosen file was written, kSaveAsCancelled when the
  // dialog was cancelled, kSaveAsFailed when the write failed (the writer
  // has said why; path and caption stay as they were).
  int SaveProjectAs(bool asTemplate);
  // The question about open edits and the unsaved project before the project
  // is closed or replaced; false when the user cancelled or the save did not
  // happen.
  bool TakeOverEdits();
  // Before an open: the question about open edits (as TakeOverEdits asks
  // it), then "Geänderte Daten Speichern?"; true when the open may go on.
  bool SaveFirst();

  // 2 when the text from the path's last "." on is exactly ".kdv", else 0.
  static int ProjectFileKind(std::string_view path);
  // The drop-name check on a file name (no folder): DropName::Ignored for a
  // name of four characters or fewer, Project when its fourth character
  // from the end is "." and its last three read "KDR" in any letter case,
  // Other otherwise.
  enum class DropName { Ignored, Project, Other };
  static DropName ClassifyDropName(std::string_view fileName);

 private:
  // Saves the current project to its path, or through the save-as dialog;
  // false when the save failed or its dialog was cancelled.
  bool saveCurrentProject();
  bool modified() const;

  EditorState& m_state;
};

}  // namespace kd
