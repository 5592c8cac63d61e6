// The export plug-in in the main window: its binding at start-up, the
// items of "Datei" / "Export" made from its captions, and the export
// command with the project list `TPExport`. The logic is
// export_plugin_binding.h's; this makes the items and the window.
#include <QAction>
#include <QMenu>

#include "controls/table/icon_tab.h"
#include "lists/export_plugin_binding.h"
#include "lists/project_export_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/sheet_menus.h"
#include "mainwindow/small_windows.h"

namespace kd {

void Form1::LoadExportPlugin(const std::string& folder, const std::function<void()>& showLabels) {
  if (m_exportPlugin != nullptr) return;
  m_exportPlugin = std::make_unique<ExportPlugin>(*m_editor, *m_metrics, m_listHooks);
  if (!m_exportPlugin->LoadExportPlugin(folder, showLabels)) return;
  QAction* exportItem = findItem(QStringLiteral("Export1"));
  if (exportItem == nullptr || exportItem->menu() == nullptr) return;
  m_bindings.bind("Export", [this](const CommandSender& sender) { Export(sender.tag); });
  exportItem->setVisible(true);
  int tag = 0;
  for (const std::string& caption : m_exportPlugin->captions()) {
    QAction* item = runtimeItem(exportItem->menu(), MenuItemValues{true, true, false, caption, tag}, "Export", false);
    item->setObjectName(QStringLiteral("Export1_%1").arg(tag));
    ++tag;
  }
}

void Form1::Export(int index) {
  if (m_exportPlugin == nullptr) return;
  if (m_pExport == nullptr) m_pExport = new TPExport(this);
  m_exportPlugin->Export(index, *m_pExport->Liste, [this] {
    CentreOnWindow(*m_pExport, this);
    return runDialog(*m_pExport) == QDialog::Accepted;
  });
}

}  // namespace kd
