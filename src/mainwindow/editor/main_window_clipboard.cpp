// Copy, cut and paste on the main window: the actions "Kopieren",
// "Ausschneiden" and "Einfügen" (Ctrl+C, Ctrl+X, Ctrl+V through their
// shortcuts) run the sheet editor's commands over the system clipboard, and
// "Einfügen" follows the clipboard's offer whenever the application becomes
// active or the clipboard changes.
#include <QClipboard>
#include <QGuiApplication>

#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "platform/qt/qt_clipboard.h"

namespace kd {

void Form1::wireClipboard() {
  m_clipboard = std::make_unique<QtClipboardPort>();
  m_sheetEditor->services().clipboard = m_clipboard.get();
  applicationActivated = [this] { m_sheetEditor->ApplicationActivate(); };
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    connect(clipboard, &QClipboard::dataChanged, this, [this] {
      if (applicationActivated) applicationActivated();
    });
  }
}

}  // namespace kd
