// The export plug-in in the main window: its binding at start-up, the
// items of "Datei" / "Export" made from its captions, and the export
// command (ListCommands) with the project list `TPExport`. The logic is
// export_plugin_binding.h's; this makes the items and the window.
#include <QAction>
#include <QMenu>

#include "controls/table/icon_tab.h"
#include "lists/export_plugin_binding.h"
#include "lists/project_export_window.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/editor/sheet_menus.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "model/project_records.h"
#include "render/render_context.h"
#include "render/sheet_content_layers.h"

namespace kd {

void Form1::LoadExportPlugin(const std::string& folder, const std::function<void()>& showLabels) {
  if (m_exportPlugin != nullptr) return;
  m_exportPlugin = std::make_unique<ExportPlugin>(*m_editor, *m_metrics, m_listHooks);
  if (!m_exportPlugin->LoadExportPlugin(folder, showLabels)) return;
  QAction* exportItem = findItem(QStringLiteral("Export1"));
  if (exportItem == nullptr || exportItem->menu() == nullptr) return;
  exportItem->setVisible(true);
  int tag = 0;
  for (const std::string& caption : m_exportPlugin->captions()) {
    QAction* item = runtimeItem(exportItem->menu(), MenuItemValues{true, true, false, caption, tag}, "Export", false);
    item->setObjectName(QStringLiteral("Export1_%1").arg(tag));
    ++tag;
  }
}

void ListCommands::Export(int index) {
  ExportPlugin* plugin = m_window.exportPlugin();
  if (plugin == nullptr) return;
  m_window.numberRunningCodes();
  if (m_pExport == nullptr) m_pExport = new TPExport(&m_window);
  plugin->Export(
      index, *m_pExport->Liste,
      [this] {
        CentreOnWindow(*m_pExport, &m_window);
        return m_window.runDialog(*m_pExport) == QDialog::Accepted;
      },
      // A project read for the export was never drawn: its numbers come from the same rules.
      [this](Projektdefinition& read) { m_window.numberRunningCodes(&read); });
}

// The plug-in reads the running numbers ("%C") the placed symbols carry,
// which a render writes. A sheet not drawn since its symbols were placed
// gets them here, from the window's table by the same rules as a render of
// that sheet, so the export reads what view and print show.
void Form1::numberRunningCodes(Projektdefinition* project) {
  if (project == nullptr) project = m_editor->project.get();
  if (project == nullptr || m_ownLayers == nullptr) return;
  for (Anlagendefinition* installation = project->installations; installation != nullptr;
       installation = installation->next) {
    for (Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      if (!isDrawingSheetKind(sheet->kind)) continue;
      RenderContext context;
      InitRenderContext(&context, nullptr, sheet, installation, project);
      for (auto& counter : m_titleCounters) counter.second = 0;
      m_ownLayers->numberPlacedSymbols(context);
    }
  }
  // The titles kept for the last sheet numbered are a render's; a project read for the export is freed after it.
  m_ownLayers->forgetTitles();
}

}  // namespace kd
