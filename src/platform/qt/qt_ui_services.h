// The UI services on Qt: QMessageBox, QApplication::beep, QFileDialog and
// QDesktopServices. Installed by main() for the program's whole run.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/core/ui_services.h"

namespace kd {

class QtUiServices final : public UiServices {
 public:
  // Dialogs are centred on `parent` while it lives (non-owning).
  void setParentWidget(QWidget* parent) { m_parent = parent; }

  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void beep(unsigned type) override;
  std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& request) override;
  std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& request) override;
  bool openUrl(const std::string& url) override;

 private:
  std::optional<FileDialogResult> runFileDialog(const FileDialogRequest& request, bool save);
  QPointer<QWidget> m_parent;
};

// "Projekte|*.kdr;*.kdv" -> "Projekte (*.kdr *.kdv)" for each entry.
QStringList toQtNameFilters(const std::string& filter);

}  // namespace kd
