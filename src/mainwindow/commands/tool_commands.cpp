// The tool commands over a sheet (ToolCommands): the current-path
// descriptions ("Strompfadbezeichnung bearbeiten", "Pfadbezeichnung"), a
// placed symbol's own alternative texts and parameters and its choices
// ("Alternativtext", "Parameter", the choice, page and option entries of the
// sheet menu), the text generator ("Textgenerator") and the busbar
// assistant ("Sammelschienenassistent"). The model work is the dialogs'
// logic and the library's table helpers; this shows the dialogs through the
// window's dialog runner and hands their answers on.
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>

#include "controls/input/marker.h"
#include "controls/table/icon_tab.h"
#include "dialogs/logic/busbar_assistant.h"
#include "dialogs/logic/path_descriptions.h"
#include "dialogs/logic/symbol_choice.h"
#include "dialogs/pfad_dialog.h"
#include "dialogs/text_abfrage.h"
#include "dialogs/titel_dialog.h"
#include "library/alternative_table_view.h"
#include "mainwindow/commands/placed_symbol_texts.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/editor/sheet_menus.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "model/graph_data.h"
#include "platform/core/ui_services.h"

namespace kd {

// --- current-path descriptions ---

void ToolCommands::Pfadbezeichnung1Click() {
  if (m_pfadDialog == nullptr) m_pfadDialog = new TPfadDialog(&m_window);
  EditorState& state = m_window.editor();
  Anlagendefinition* installation = state.currentInstallation;
  Blattdefinition* sheet = state.currentSheet;
  if (installation == nullptr || sheet == nullptr) return;
  m_pfadDialog->Fill(sheet, installation->currentPathCount, (installation->pathFlags & 1) != 0);
  m_pfadDialog->Grenze->setChecked((sheet->flags & SheetFlag::SeparatorLines) != 0);
  CentreOnWindow(*m_pfadDialog, &m_window);
  if (m_window.runDialog(*m_pfadDialog) != QDialog::Accepted) return;
  ApplyPathDescriptions(state, *sheet, m_pfadDialog->descriptions(), m_pfadDialog->Grenze->isChecked());
  m_window.RequestRepaint();
}

// --- alternative texts and parameters ---

void ToolCommands::Alternativtext1Click(int tag) {
  const bool changed = EditPlacedSymbolTexts(
      m_window.editor(), tag, [this](const TextAbfrage& query) { return ShowTextAbfrage(query, false); });
  if (changed) m_window.RequestRepaint();
}

bool ToolCommands::ShowTextAbfrage(const TextAbfrage& query, bool flag) {
  if (m_textAbfrage == nullptr) m_textAbfrage = new TTextAbfrage(&m_window);
  const bool texts = query.mode == kAltTableTexts;
  if ((texts ? query.altTexts == nullptr : query.values == nullptr) || query.keys.empty()) return false;
  m_textAbfrage->setWindowTitle(texts ? QStringLiteral("Alternativtextabfrage") : QStringLiteral("Parameterabfrage"));
  AlternativTabelle record;
  record.kind = query.mode;
  record.altTexts = texts ? *query.altTexts : nullptr;
  record.values = texts ? nullptr : *query.values;
  record.keys = query.keys;
  FillAlternativTabelle(*m_textAbfrage->Tab, record, flag);
  const QScreen* shownOn = m_window.screen() != nullptr ? m_window.screen() : QGuiApplication::primaryScreen();
  const QSize screenSize = shownOn != nullptr ? shownOn->size() : QSize(1024, 768);
  const QRect main = m_window.frameGeometry();
  const DialogOrigin origin =
      CentredOnMainWindow(main.left(), main.top(), main.width(), main.height(), m_textAbfrage->width(),
                          m_textAbfrage->height(), screenSize.width(), screenSize.height());
  m_textAbfrage->move(origin.left, origin.top);
  m_textAbfrage->FormShow();
  if (m_window.runDialog(*m_textAbfrage) != QDialog::Accepted) return false;
  // The list the query names is rewritten whole; the caller swaps it in
  // and marks the project modified.
  if (texts) {
    ReadAlternativTabelle(m_window.editor(), *m_textAbfrage->Tab, query.altTexts, flag, query.keys);
  } else {
    ReadParameterTabelle(m_window.editor(), *m_textAbfrage->Tab, query.values, query.keys);
  }
  return true;
}

// --- text generator ---

void ToolCommands::createTextGenerator() {
  if (Titel == nullptr) Titel = new TTitel(m_window.editor(), &m_window);
}

void ToolCommands::showTextGenerator() {
  createTextGenerator();
  Titel->WTitel->setChecked(true);
  if (!Titel->isVisible()) CentreOnWindow(*Titel, &m_window);
  Titel->show();
  Titel->raise();
  // Shown, it takes the keys, also when it was open behind the main window.
  Titel->activateWindow();
}

// --- busbar assistant ---

void ToolCommands::Sammelschienenassistent1Click() {
  SmallWindows& forms = m_window.smallWindows();
  if (forms.S_Assi == nullptr) forms.S_Assi = new TS_Assi(&m_window);
  TS_Assi& assistant = *forms.S_Assi;
  for (TMarker* marker : assistant.Marker) marker->setChecked(true);
  const EditorState& state = m_window.editor();
  if (state.currentSheet == nullptr || state.currentInstallation == nullptr ||
      state.currentSheet->kind != SheetKind::Schaltplan) {
    currentUiServices().messageBox("Sammelschienen k\xC3\xB6nnen hier nicht eingef\xC3\xBCgt werden", "Achtung",
                                   MB_OK | MB_ICONINFORMATION);
    return;
  }
  CentreOnWindow(assistant, &m_window);
  if (m_window.runDialog(assistant) != QDialog::Accepted) return;
  std::uint8_t mask = 0;
  for (std::size_t index = 0; index < kBusbarConductors.size(); ++index) {
    if (assistant.Marker[index]->isChecked()) mask |= static_cast<std::uint8_t>(1U << index);
  }
  if (mask == 0) {
    currentUiServices().messageBox("Keine Sammelschiene zum erzeugen ausgew\xC3\xA4hlt!", "Auswahl",
                                   MB_OK | MB_ICONINFORMATION);
    return;
  }
  PlaceAssistantBusbars(m_window.editor(), mask);
}

}  // namespace kd
