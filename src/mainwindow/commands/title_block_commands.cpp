// The title-block commands (DefinitionCommands, WindowCommands): they make
// the dialogs, centre and run them through the window's dialog runner and
// hand their answers to the editor state (assigning, choosing) or to the write-back of
// the title-block settings (dialogs/logic/title_block_forms.*).
#include "dialogs/title_block_dialogs.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "model/undo_history.h"

namespace kd {

void WindowCommands::Schriftfeld1Click() {
  m_window.editor().Schriftfeld1Click(
      [this](const EditorState::TitleBlockChoices& targets) -> std::optional<EditorState::TitleBlockAssignment> {
        // Made for this use and gone with it, so each use starts afresh.
        TForm10 form(&m_window);
        form.FormShow(targets);
        CentreOnWindow(form, &m_window);
        if (m_window.runDialog(form) != QDialog::Accepted) return std::nullopt;
        return form.assignment();
      });
}

int DefinitionCommands::chooseTitleBlock(const EditorState::TitleBlockChoices& choices) {
  TSFWahl form(&m_window);
  form.fill(choices);
  CentreOnWindow(form, &m_window);
  if (m_window.runDialog(form) != QDialog::Accepted) return -1;
  return form.chosen();
}

void DefinitionCommands::Schriftfeldbearbeiten1Click() {
  m_window.editor().Schriftfeldbearbeiten1Click(
      [this](const EditorState::TitleBlockChoices& choices) { return chooseTitleBlock(choices); });
}

void DefinitionCommands::EditSchriftfeldSettings() {
  EditorState& state = m_window.editor();
  if (state.Tab == nullptr || state.undoHistory == nullptr) return;
  Ansichtsdefinition* view = state.Tab->TabView(state.Tab->SelectedTab());
  if (view == nullptr || view->editing == nullptr || view->editing->titleBlock == nullptr || view->sheet == nullptr ||
      view->sheet->kind != SheetKind::TitleBlockEditing) {
    return;
  }
  if (m_schriftfeld == nullptr) m_schriftfeld = new TSchriftfeld(&m_window);
  m_schriftfeld->load(FillTitleBlockSettings(*view->editing->titleBlock));
  CentreOnWindow(*m_schriftfeld, &m_window);
  if (m_window.runDialog(*m_schriftfeld) != QDialog::Accepted) return;
  const TitleBlockEdit edit{view->editing->titleBlock, view->installation, view->sheet};
  if (!ApplyTitleBlockSettings(*state.undoHistory, edit, m_schriftfeld->settings())) return;
  // The edit sheet may have a new height: the fit zoom follows it.
  m_window.FormResize();
  m_window.RequestRepaint();
}

}  // namespace kd
