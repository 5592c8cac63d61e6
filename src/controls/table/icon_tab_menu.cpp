// The table control's built-in pop-up menu: its five items, the print
// command's title and showing it, alone or behind the owner's menu, through
// the replaceable menu runner.
#include <QAction>
#include <QPointer>

#include "controls/input/date_time_field.h"
#include "controls/table/icon_tab.h"
#include "platform/core/date_time.h"
#include "platform/qt/qt_text.h"

namespace kd {
namespace {

TIconTab::MenuRunner& installedMenuRunner() {
  static TIconTab::MenuRunner runner;
  return runner;
}

}  // namespace

TIconTab::MenuRunner TIconTab::installMenuRunner(MenuRunner runner) {
  MenuRunner previous = std::move(installedMenuRunner());
  installedMenuRunner() = std::move(runner);
  return previous;
}

void TIconTab::runMenu(QMenu& menu, const QPoint& screen) {
  if (const MenuRunner& runner = installedMenuRunner())
    runner(menu, screen);
  else
    menu.exec(screen);
}

// The menu of a right release on a data row: the owner's menu with the
// built-in items lent to it behind a separator, or the built-in menu alone.
void TIconTab::showDataMenu(const QPoint& screen) {
  QMenu* builtIn = m_builtInMenu.get();
  if (PopupMenu == nullptr && builtIn == nullptr) return;
  QList<QAction*> items;
  if (builtIn != nullptr) {
    items = builtIn->actions();
    const bool vector = ClickTab != nullptr && ClickTab->Anzeige == A_Vektor;
    for (int index = 0; index < items.size(); ++index) {
      QAction* item = items[index];
      if (index == 0) item->setText(fromCp1252(vector ? "Grafik Drucken" : "Tabelle Drucken"));
      if (index == 1) item->setVisible(ClickRow >= 0 && !vector);
      if (index >= 2) item->setVisible(!vector);
    }
  }
  if (PopupMenu == nullptr) {
    builtIn->setProperty(kPopupComponent, QVariant::fromValue<QObject*>(this));
    runMenu(*builtIn, screen);
    return;
  }
  // The owner's menu may go while it is shown (an item closes the form).
  const QPointer<QMenu> owner(PopupMenu);
  QAction* separator = owner->addSeparator();
  for (QAction* item : items) {
    builtIn->removeAction(item);
    owner->addAction(item);
  }
  owner->setProperty(kPopupComponent, QVariant::fromValue<QObject*>(this));
  runMenu(*owner, screen);
  for (QAction* item : items) {
    if (!owner.isNull()) owner->removeAction(item);
    if (m_builtInMenu) m_builtInMenu->addAction(item);
  }
  if (owner.isNull()) return;
  owner->removeAction(separator);
  delete separator;
}

void TIconTab::buildDefaultMenu(bool on) {
  if (!on) {
    m_builtInMenu.reset();
    return;
  }
  if (m_builtInMenu) return;
  // No parent: the control owns the menu through m_builtInMenu.
  auto menu = std::make_unique<QMenu>();
  const struct {
    const char* caption;
    void (TIconTab::*handler)();
  } items[] = {
      {"Tabelle Drucken", &TIconTab::OnDrucken},       {"Zelle Kopieren", &TIconTab::OnZellKopie},
      {"Tabelle Kopieren", &TIconTab::OnTabKopie},     {"Tabelle Exportieren", &TIconTab::OnExport},
      {"Tabelle Senden (E-Mail)", &TIconTab::OnEMail},
  };
  for (const auto& item : items) {
    QAction* action = menu->addAction(fromCp1252(item.caption));
    const auto handler = item.handler;
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  }
  m_builtInMenu = std::move(menu);
}

std::string TIconTab::PrintTitle(std::string_view caption, TBereichStyle style, double von, double bis) {
  std::string title(caption);
  if ((style & zaVon) != 0) title += " vom " + formatDate(von);
  if ((style & zaBis) != 0 && style != zaAm)
    title += " bis " + formatDate(bis);
  else if (style == zaAm)
    title += " am " + formatDate(bis);
  return title;
}

void TIconTab::OnDrucken() {
  if (OnDruck) {
    OnDruck(*this);
    return;
  }
  const double von = VonZeit != nullptr ? VonZeit->GetValue() : 0.0;
  const double bis = BisZeit != nullptr ? BisZeit->GetValue() : 0.0;
  Print(PrintTitle(Caption(), Zeitbereich(), von, bis));
}

}  // namespace kd
