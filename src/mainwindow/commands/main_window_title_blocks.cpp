// The main window's side of the title-block commands: it makes the dialogs,
// centres and runs them through the window's dialog runner and hands their
// answers to the editor state (assigning, choosing) or to the write-back of
// the title-block settings (dialogs/logic/title_block_forms.*).
#include "dialogs/title_block_dialogs.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "model/undo_history.h"

namespace kd {

void Form1::Schriftfeld1Click() {
  m_editor->Schriftfeld1Click(
      [this](const EditorState::TitleBlockChoices& targets) -> std::optional<EditorState::TitleBlockAssignment> {
        // Made for this use and gone with it, so each use starts afresh.
        TForm10 form(this);
        form.FormShow(targets);
        CentreOnWindow(form, this);
        if (runDialog(form) != QDialog::Accepted) return std::nullopt;
        return form.assignment();
      });
}

int Form1::chooseTitleBlock(const EditorState::TitleBlockChoices& choices) {
  TSFWahl form(this);
  form.fill(choices);
  CentreOnWindow(form, this);
  if (runDialog(form) != QDialog::Accepted) return -1;
  return form.chosen();
}

void Form1::Schriftfeldbearbeiten1Click() {
  m_editor->Schriftfeldbearbeiten1Click(
      [this](const EditorState::TitleBlockChoices& choices) { return chooseTitleBlock(choices); });
}

void Form1::EditSchriftfeldSettings() {
  EditorState& state = *m_editor;
  if (state.Tab == nullptr || state.undoHistory == nullptr) return;
  Ansichtsdefinition* view = state.Tab->TabView(state.Tab->SelectedTab());
  if (view == nullptr || view->editing == nullptr || view->editing->titleBlock == nullptr ||
      view->sheet == nullptr || view->sheet->kind != SheetKind::TitleBlockEditing) {
    return;
  }
  if (m_schriftfeld == nullptr) m_schriftfeld = new TSchriftfeld(this);
  m_schriftfeld->load(FillTitleBlockSettings(*view->editing->titleBlock));
  CentreOnWindow(*m_schriftfeld, this);
  if (runDialog(*m_schriftfeld) != QDialog::Accepted) return;
  const TitleBlockEdit edit{view->editing->titleBlock, view->installation, view->sheet};
  if (!ApplyTitleBlockSettings(*state.undoHistory, edit, m_schriftfeld->settings())) return;
  // The edit sheet may have a new height: the fit zoom follows it.
  FormResize();
  RequestRepaint();
}

}  // namespace kd
