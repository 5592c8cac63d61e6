// The UI services on Qt: QMessageBox, QApplication::beep, QFileDialog, a
// check-list dialog and QDesktopServices. Installed by main() for the
// program's whole run.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <string_view>

#include "platform/core/ui_services.h"

class QListWidget;

namespace kd {

// A message text meant to be UTF-8 that may still carry Windows-1252 bytes
// (the model's texts): UTF-8 when it is valid UTF-8, else read as
// Windows-1252, so that no German character ever shows as a broken one.
QString fromUtf8OrCp1252(std::string_view text);

class QtUiServices final : public UiServices {
 public:
  // Dialogs are centred on `parent` while it lives (non-owning).
  void setParentWidget(QWidget* parent) { m_parent = parent; }

  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void beep(unsigned type) override;
  std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& request) override;
  std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& request) override;
  std::optional<std::vector<std::string>> openFilesDialog(const FileDialogRequest& request) override;
  bool openUrl(const std::string& url) override;
  std::optional<std::vector<bool>> checkListChoice(const CheckListRequest& request) override;
  // QColorDialog; the custom colours go into and come back from its 16 slots.
  std::optional<COLORREF> chooseColour(COLORREF initial, std::vector<COLORREF>* customColours) override;
  std::optional<FontChoice> chooseFont(const FontChoice& initial) override;

 private:
  std::optional<FileDialogResult> runFileDialog(const FileDialogRequest& request, bool save);
  QPointer<QWidget> m_parent;
};

// The modal check-list choice `TWahl`: the heading, one check box line per
// item and the buttons "Abbruch", "OK" and "Alle/Keine" (every line takes
// the opposite of the first line's state).
class CheckListDialog final : public QDialog {
 public:
  CheckListDialog(const CheckListRequest& request, QWidget* parent);
  void toggleAll();
  std::vector<bool> checkedFlags() const;
  QListWidget* list() const { return m_list; }

 private:
  QListWidget* m_list = nullptr;
};

// "Projekte|*.kdr;*.kdv" -> "Projekte (*.kdr *.kdv)" for each entry.
QStringList toQtNameFilters(const std::string& filter);

}  // namespace kd
