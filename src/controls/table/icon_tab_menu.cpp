// The table control's built-in pop-up menu: its five items and the print
// command's title. Showing the menu belongs to the mouse handling.
#include <QAction>

#include "controls/table/icon_tab.h"
#include "platform/core/date_time.h"
#include "platform/qt/qt_text.h"

namespace kd {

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
      {"Tabelle Drucken", &TIconTab::OnDrucken},
      {"Zelle Kopieren", &TIconTab::OnZellKopie},
      {"Tabelle Kopieren", &TIconTab::OnTabKopie},
      {"Tabelle Exportieren", &TIconTab::OnExport},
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
  // The caption strip has no date fields yet, so the title is the caption
  // alone whatever Zeitbereich says.
  Print(PrintTitle(Caption(), zaKein, -1.0, -1.0));
}

}  // namespace kd
