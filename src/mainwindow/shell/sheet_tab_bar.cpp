/*
 * Keeps a list of view records in step with the tabs of a QTabBar, so that one index serves for
 * both. Inserting, removing and selecting by program set a shared flag while Qt reports the change
 * of the current tab, and the handler then stays silent; what remains are the user's own changes.
 * Each new way of altering the tabs has to set that flag and update both lists.
 */
#include "mainwindow/shell/sheet_tab_bar.h"

#include <QMouseEvent>
#include <algorithm>

#include "platform/qt/qt_text.h"

namespace kd {

SheetTabBar::SheetTabBar(QWidget* parent) : QTabBar(parent) {
  setObjectName(QStringLiteral("Tab"));
  setShape(QTabBar::RoundedSouth);
  setExpanding(false);
  setDrawBase(false);
  connect(this, &QTabBar::currentChanged, this, [this](int) {
    if (!m_selecting && onChange) onChange();
  });
}

SheetTabBar::~SheetTabBar() = default;

Ansichtsdefinition* SheetTabBar::TabView(int index) const {
  if (index < 0 || index >= TabCount()) return nullptr;
  return m_views[static_cast<std::size_t>(index)].get();
}

std::string SheetTabBar::TabCaption(int index) const {
  if (index < 0 || index >= TabCount()) return {};
  return toCp1252(fromCaption(tabText(index)));
}

int SheetTabBar::InsertTab(int position, std::string caption, std::unique_ptr<Ansichtsdefinition> view) {
  // Positions out of range are pulled in: 10 with three tabs appends at 3, and -1 inserts at 0.
  const int at = std::clamp(position, 0, TabCount());
  // The record goes in before the tab, as Qt may signal a new current tab from within insertTab.
  m_views.insert(m_views.begin() + at, std::move(view));
  m_selecting = true;
  const int index = insertTab(at, asCaption(fromCp1252(caption)));
  m_selecting = false;
  return index;
}

void SheetTabBar::CloseSheetTabs(int index) {
  m_selecting = true;
  // A negative index closes all tabs; one past the end closes none.
  if (index < 0) {
    while (count() > 0) removeTab(count() - 1);
    m_views.clear();
  } else if (index < TabCount()) {
    removeTab(index);
    m_views.erase(m_views.begin() + index);
  }
  m_selecting = false;
}

std::unique_ptr<Ansichtsdefinition> SheetTabBar::TakeTab(int index) {
  if (index < 0 || index >= TabCount()) return nullptr;
  // The record is moved out first, so its slot is null until the erase below, and the caller
  // becomes the owner.
  std::unique_ptr<Ansichtsdefinition> view = std::move(m_views[static_cast<std::size_t>(index)]);
  m_selecting = true;
  removeTab(index);
  m_selecting = false;
  m_views.erase(m_views.begin() + index);
  return view;
}

void SheetTabBar::SetTabCaption(int index, std::string caption) {
  if (index >= 0 && index < TabCount()) setTabText(index, asCaption(fromCp1252(caption)));
}

void SheetTabBar::mousePressEvent(QMouseEvent* event) {
  if (onPress) onPress();
  // A middle press is used up here and does not reach QTabBar, so it does not select the tab.
  if (event->button() == Qt::MiddleButton) {
    const int index = tabAt(event->position().toPoint());
    if (index >= 0 && onMiddleClick) onMiddleClick(index);
    event->accept();
    return;
  }
  QTabBar::mousePressEvent(event);
}

void SheetTabBar::SelectTab(int index) {
  m_selecting = true;
  setCurrentIndex(index);
  m_selecting = false;
}

}  // namespace kd
