// The main window's side of the library manager: "Extras" /
// "Bibliotheksverwaltung" shows `TBiblio` (made on first use and kept),
// its group prompts run through the window's text prompt, and an OK that
// changed groups raises `LibraryChangeCounter`.
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/library_manager_window.h"
#include "mainwindow/windows/small_windows.h"

namespace kd {

namespace {

// The group prompts through `TTextchange`: mode 3 ("Gruppenname", with the
// check mark) and mode 0 ("Texteigenschaft").
class TextchangePrompts final : public LibraryManagerPrompts {
 public:
  explicit TextchangePrompts(Form1& window) : m_window(window) {}

  bool askGroupName(std::string& name, const std::string& markCaption, bool markEnabled, bool& mark) override {
    TTextchange* prompt = m_window.smallWindows().Textchange;
    if (prompt == nullptr) return false;
    prompt->mode = 3;
    prompt->Edit1->setValue(name, false);
    prompt->Merker->setCaption(markCaption);
    prompt->Merker->setEnabled(markEnabled);
    prompt->Merker->setChecked(mark);
    if (m_window.runDialog(*prompt) != QDialog::Accepted) return false;
    name = prompt->Edit1->text();
    mark = prompt->Merker->isChecked();
    return true;
  }

  bool askText(std::string& text) override {
    TTextchange* prompt = m_window.smallWindows().Textchange;
    if (prompt == nullptr) return false;
    prompt->mode = 0;
    prompt->Edit1->setValue(text, false);
    if (m_window.runDialog(*prompt) != QDialog::Accepted) return false;
    text = prompt->Edit1->text();
    return true;
  }

 private:
  Form1& m_window;
};

}  // namespace

LibraryCommands::LibraryCommands(Form1& window) : WindowFeature(window) {}

LibraryCommands::~LibraryCommands() = default;

void LibraryCommands::Biblitheksverwaltung1Click() {
  if (m_biblio == nullptr) {
    m_biblio = new TBiblio(m_window.library(), m_window.editor().window, &m_window);
    m_biblioPrompts = std::make_unique<TextchangePrompts>(m_window);
    m_biblio->prompts = m_biblioPrompts.get();
  }
  m_biblio->fill();
  CentreOnWindow(*m_biblio, &m_window);
  const bool ok = m_window.runDialog(*m_biblio) == QDialog::Accepted;
  if (m_biblio->finish(ok)) m_window.raiseLibraryChangeCounter();
}

void Form1::raiseLibraryChangeCounter() {
  ++LibraryChangeCounter;
  if (libraryGroupsChanged) libraryGroupsChanged();
}

}  // namespace kd
