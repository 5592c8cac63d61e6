// The table control's construction, properties, message map and focus.
// Layout and scrolling are in icon_tab_layout.cpp, painting in
// icon_tab_paint.cpp, mouse and keys in icon_tab_mouse.cpp and
// icon_tab_keys.cpp.
#include "controls/table/icon_tab.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include "controls/input/date_time_field.h"
#include "platform/qt/composed_text.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_text.h"

namespace kd {
namespace {

constexpr int kInitialSize = 100;

// Keys the control handles itself, before Qt's focus chain and shortcuts.
bool isControlKey(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

}  // namespace

TIconTab::TIconTab(QWidget* parent, const TextMetrics& metrics)
    : BackImageWidget(CanvasRole::Other, parent),
      TableModel(metrics),
      m_clientCanvas(&m_clientImage, CanvasRole::Other, metrics.pixelsPerInch(), metrics) {
  canvas().setTextMetrics(metrics);
  acceptComposedText(*this);
  // The bars lie inside the frame; both start hidden with an empty range.
  m_hBar = new QScrollBar(Qt::Horizontal, this);
  m_vBar = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {m_hBar, m_vBar}) {
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setRange(0, 0);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->hide();
  }
  connect(m_hBar, &QScrollBar::actionTriggered, this, [this](int action) { onBarAction(false, action); });
  connect(m_vBar, &QScrollBar::actionTriggered, this, [this](int action) { onBarAction(true, action); });
  connect(m_hBar, &QScrollBar::sliderReleased, this,
          [this] { Hor_Change(SB_THUMBPOSITION, m_hBar->sliderPosition()); });
  connect(m_vBar, &QScrollBar::sliderReleased, this,
          [this] { Ver_Change(SB_THUMBPOSITION, m_vBar->sliderPosition()); });

  setObserver(this);
  RowSelected = true;
  SetTabStop(true);
  StdFixedRows = 1;
  DefaultRowHeight = 18;
  DefaultColWidth = 40;
  DefaultAnzeige = A_Tabelle;
  KeineAngaben = true;
  setMouseTracking(true);
  takeDrops();
  setBackgroundColor(toQColor(m_color));
  resize(kInitialSize, kInitialSize);
  buildDefaultMenu(m_defaultMenu);
}

TIconTab::~TIconTab() {
  DragManager::instance().forget(*this);
  SetSuchelement(nullptr);
  Editor.reset();
  if (StatusTimer != nullptr) StatusTimer->stop();
  for (TZeit* field : {VonZeit, BisZeit})
    if (field != nullptr) field->OnChange = nullptr;
  // The tables go without asking the half-destroyed widget to repaint.
  setObserver(nullptr);
  ListColWidths.clear();
  ClearTabs(-1);
  m_clientCanvas.flush();
}

// ---------------------------------------------------------------- properties

void TIconTab::SetDefaultMenu(bool on) {
  if (m_defaultMenu == on) return;
  m_defaultMenu = on;
  buildDefaultMenu(on);
}

void TIconTab::SetTitelColor(TColor colour) {
  if (m_titelColor == colour) return;
  m_titelColor = colour;
  for (TZeit* field : {VonZeit, BisZeit})
    if (field != nullptr) field->SetTitelColor(colour);
  if (CaptionHeight != 0) invalidate();
}

void TIconTab::SetH_Abstand(int pixels) {
  if (pixels >= 0) m_hAbstand = pixels;
  invalidate();
}

void TIconTab::SetV_Abstand(int pixels) {
  if (pixels >= 0) m_vAbstand = pixels;
  invalidate();
}

void TIconTab::SetCaption(std::string_view text) {
  if (!text.empty()) {
    Font bold(font());
    bold.setSize(10);
    bold.setStyle(bold.style() | kFontBold);
    CaptionHeight = m_clientCanvas.textMetrics().cp1252Extent(bold, "A").cy + 5;
    // The date fields need their height in the strip.
    if (m_zeitbereich != zaKein)
      for (TZeit* field : {VonZeit, BisZeit})
        if (field != nullptr) CaptionHeight = std::max(CaptionHeight, field->height() + 1);
  } else if (m_zeitbereich == zaKein) {
    CaptionHeight = 0;
  }
  m_caption = std::string(text);
  if (Updating) return;
  if (CurTab != nullptr && CurTab->Anzeige == A_Icon && Detailfenster) Errechne_Fenster(CurTab);
  SetGroesse(-1, -1, -1);
  invalidate();
}

void TIconTab::SetSuchelement(SearchContract* panel) {
  if (!rebindSearchContract(m_search, panel, this, *this)) return;
  HasSuchelement = panel != nullptr;
  invalidate();
}

void TIconTab::searchContractGone(SearchContract& panel) {
  if (m_search != &panel) return;
  m_search = nullptr;
  HasSuchelement = false;
}

void TIconTab::SetIcons(const TreeIcons* icons) {
  m_icons = icons;
  invalidate();
}

void TIconTab::SetColor(TColor colour) {
  if (m_color == colour) return;
  m_color = colour;
  setBackgroundColor(toQColor(colour));
  invalidate();
}

bool TIconTab::TabStop() const {
  return (focusPolicy() & Qt::TabFocus) != 0;
}

void TIconTab::SetTabStop(bool on) {
  // A click focuses the control in any case; only the Tab part changes.
  setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---------------------------------------------------------------- message map

bool TIconTab::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && !ShowHint) return true;
  if (event->type() == QEvent::ShortcutOverride) {
    if (isControlKey(static_cast<QKeyEvent*>(event)->key())) {
      event->accept();
      return true;
    }
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return BackImageWidget::event(event);
}

void TIconTab::resizeEvent(QResizeEvent* event) {
  BackImageWidget::resizeEvent(event);
  placeBars();
  EvGroesse();
  invalidate();
}

void TIconTab::backImageResized() {
  m_dirty = true;
}

void TIconTab::focusInEvent(QFocusEvent* event) {
  BackImageWidget::focusInEvent(event);
  if (m_focused) return;
  m_focused = true;
  EvActivate();
}

void TIconTab::focusOutEvent(QFocusEvent* event) {
  BackImageWidget::focusOutEvent(event);
  // The editor's menu takes the focus while it is shown; its command acts on the open editor (see runEditMenu).
  if (m_inEditMenu) return;
  if (!m_focused) return;
  m_focused = false;
  EvKillFocus();
}

void TIconTab::keyPressEvent(QKeyEvent* event) {
  EvKeyDown(*event);
  // Delete carries the DEL character on some platforms; it is a key, not a
  // character to type or search for.
  if (!event->text().isEmpty() && event->text() != QString(QChar(0x7F))) EvKeyChar(*event);
}

void TIconTab::inputMethodEvent(QInputMethodEvent* event) {
  pressCommittedText(*event, [this](QKeyEvent& key) { keyPressEvent(&key); });
}

void TIconTab::keyReleaseEvent(QKeyEvent* event) {
  EvKeyUp(*event);
}

void TIconTab::mouseMoveEvent(QMouseEvent* event) {
  EvMove(*event);
}

void TIconTab::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) EvButton(*event);
}

void TIconTab::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) EvButton(*event);
}

// The lens of the picture view goes when the mouse leaves the control.
void TIconTab::leaveEvent(QEvent* event) {
  BackImageWidget::leaveEvent(event);
  hideLens();
}

void TIconTab::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) EvDoppelK();
}

void TIconTab::wheelEvent(QWheelEvent* event) {
  // One step per event whatever the delta's size; its sign is the direction.
  const int delta = event->angleDelta().y();
  if (delta != 0) MouseRad(delta);
  event->accept();
}

// The key and mouse handlers proper are in icon_tab_keys.cpp and
// icon_tab_mouse.cpp.

void TIconTab::EvDoppelK() {
  DoubleClicked = true;
  PressPending = true;
}

// ---------------------------------------------------------------- focus

void TIconTab::EvActivate() {
  if (m_search != nullptr && tableCount() > 0) {
    const Tabdefinition& last = *tableAt(tableCount() - 1);
    m_search->Set_Suche(this, [this](char code) { Suche(code); });
    m_search->Set_Spalte(-1);
    if (last.FixedRows > 0) {
      const std::size_t first = static_cast<std::size_t>(last.FixedRows - 1) * static_cast<std::size_t>(last.RealCols);
      for (int col = 0; col < last.TableCols && first + static_cast<std::size_t>(col) < last.Cells.count(); ++col)
        m_search->Set_Spalten_Name(last.Cells[first + static_cast<std::size_t>(col)], col);
      if (last.Cells.count() > static_cast<std::size_t>(SearchCol)) m_search->Set_Spalte(SearchCol);
    }
  }
  invalidate();
  ShiftDown = false;
}

void TIconTab::runEditMenu() {
  m_inEditMenu = true;
  editContextMenu(*Editor, Editor->hasSelection() ? 31u : 20u);
  m_inEditMenu = false;
  // The focus went elsewhere meanwhile (the menu closed by a click outside the table): the editor closes now.
  if (m_focused && !hasFocus()) {
    m_focused = false;
    EvKillFocus();
  }
}

void TIconTab::EvKillFocus() {
  if (EditorOpen && Editor) {
    Editor->hideCaret();
    EditorOpen = false;
    Editor->closeList();
    if (Editor->changed()) Editor->TextChange();
    if (QWidget::mouseGrabber() == this) releaseMouse();
  }
  TypeAhead.clear();
  invalidate();
  if (m_search != nullptr) m_search->NotFund(0);
}

// ---------------------------------------------------------------- model observer

void TIconTab::paintNow() {
  if (Updating) return;
  m_dirty = true;
  repaint();
}

void TIconTab::hintChanged(const std::string& hint) {
  setToolTip(fromCp1252(hint));
}

void TIconTab::scrollChanged() {
  const QSignalBlocker hBlock(m_hBar);
  const QSignalBlocker vBlock(m_vBar);
  m_hBar->setValue(HScrollPos);
  m_vBar->setValue(VScrollPos);
}

void TIconTab::searchBind() {
  if (m_search == nullptr || m_search->hasClient()) return;
  m_search->Set_Suche(this, [this](char code) { Suche(code); });
  m_search->Set_Spalte(-1);
}

void TIconTab::searchColumnName(int col, std::string_view name) {
  if (m_search != nullptr) m_search->Set_Spalten_Name(std::string(name), col);
}

void TIconTab::searchShowColumn(int col) {
  if (m_search != nullptr) m_search->Set_Spalte(col);
}

}  // namespace kd
