// The main window's side of drops from the trees onto the sheet view: the
// sheet view as a target of the drag manager, the drag manager's calls as
// the drop's plain values, what the drop needs of this window (drawing
// services, the preview layer, the library, the variant picker, the
// keyboard focus) and the trees' selection handler.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "controls/input/drag_manager.h"
#include "controls/input/t_baum.h"
#include "library/library_database.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/variant_popup.h"
#include "platform/qt/back_image_widget.h"

namespace kd {

class Form1::DropHost final : public SheetDropHost {
 public:
  explicit DropHost(Form1& window) : m_window(window) {}

  const ElementDrawServices& drawServices() const override { return m_window.m_drawServices; }
  void erasePreview() override { m_window.PaintBox1->clearPreview(); }
  bool autoConnectButtonDown() const override {
    const QAction* button = m_window.action("AutoVerb");
    return button != nullptr && button->isChecked();
  }
  void dragEntered() override {
    // No tree keeps the keyboard focus during the drag.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QCoreApplication::processEvents();
  }
  Symboldefinition* loadLibrarySymbol(Symboldefinition* symbol) override {
    return m_window.m_library->LoadSymbolFromDatabase(symbol, symbol->objectId);
  }
  Bauteildefinition* loadLibraryComponent(Bauteildefinition* component) override {
    return m_window.m_library->LoadComponentFromDatabase(component, component->objectId);
  }
  int chooseVariant(Symboldefinition& symbol, int x, int y) override {
    if (m_window.SetPlatz == nullptr) {
      m_window.SetPlatz = new TSetPlatz(&m_window, m_window.m_drawServices, *m_window.m_metrics);
      // The window's key-up handler takes the releases (the held keys and
      // Shift's snapping flag).
      m_window.SetPlatz->keyReleased = [this](QKeyEvent* event) { m_window.FormKeyUp(event); };
    }
    return m_window.SetPlatz->choose(symbol, m_window.m_editor->project.get(),
                                     m_window.PaintBox1->mapToGlobal(QPoint(x, y)));
  }

 private:
  Form1& m_window;
};

DragTree Form1::dragTreeOf(const QObject* source) const {
  if (source == nullptr) return DragTree::None;
  if (source == PListe) return DragTree::PListe;
  if (source == BListe) return DragTree::BListe;
  if (source == TeilListe) return DragTree::TeilListe;
  return DragTree::None;
}

void Form1::wireSheetDrop() {
  m_dropHost = std::make_unique<DropHost>(*this);
  m_sheetDrop = std::make_unique<SheetDrop>(*m_sheetEditor, *m_dropHost);
  DragManager::instance().registerTarget(
      *PaintBox1, DropHandlers{[this](QWidget* source, int x, int y, DragState state, bool& accept) {
                                 const DragPhase phase = state == DragState::Enter  ? DragPhase::Enter
                                                         : state == DragState::Move ? DragPhase::Move
                                                                                    : DragPhase::Leave;
                                 accept = m_sheetDrop->PaintBox1DragOver(dragTreeOf(source), x, y, phase);
                               },
                               [this](QWidget* source, int x, int y) {
                                 const DragManager& manager = DragManager::instance();
                                 DropKeys keys;
                                 keys.rightButtonHeld = (manager.dropButtons() & Qt::RightButton) != 0;
                                 keys.ctrl = (manager.dropModifiers() & Qt::ControlModifier) != 0;
                                 m_sheetDrop->PaintBox1DragDrop(dragTreeOf(source), x, y, keys);
                               }});
  m_bindings.bind("PListeSelect", [this](const CommandSender& sender) {
    const DragTree tree = sender.tree == BListe      ? DragTree::BListe
                          : sender.tree == TeilListe ? DragTree::TeilListe
                                                     : DragTree::PListe;
    const TBaum* source = tree == DragTree::BListe ? BListe : tree == DragTree::TeilListe ? TeilListe : PListe;
    m_sheetDrop->PListeSelect(tree, static_cast<TreeElement*>(sender.detail),
                              source == nullptr || !source->selectingByRightButton());
  });
}

}  // namespace kd
