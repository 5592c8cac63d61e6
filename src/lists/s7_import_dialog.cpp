// The dialog "Importparameter" (see s7_import_dialog.h).
#include "lists/s7_import_dialog.h"

#include <QLabel>

#include "controls/input/auswahl.h"
#include "controls/input/taste.h"

namespace kd {

namespace {

// The caption sits 3 lower than the field to line up with its text. The field ends at 60 + 165 =
// 225, 8 short of the dialog's width of 233.
TAuswahl* choice(QWidget* parent, const char* name, const char* label, int y) {
  auto* caption = new QLabel(QString::fromLatin1(label), parent);
  caption->setGeometry(8, y + 3, 50, 16);
  auto* field = new TAuswahl(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setGeometry(60, y, 165, 21);
  return field;
}

}  // namespace

TS7Import::TS7Import(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("S7Import"));
  setWindowTitle(QStringLiteral("Importparameter"));
  setWindowFlags(Qt::Tool);
  setFixedSize(233, 117);
  Station = choice(this, "Station", "Station", 8);
  Spalte = choice(this, "Spalte", "Spalte", 38);
  // The order of the entries matters: apply hands back the bare index as the column.
  for (const char* text : kS7ColumnTexts) Spalte->addDaten(text, nullptr, false);
  Spalte->setIndex(0);
  Taste1 = makeButton(this, "Taste1", "OK", 70, 80);
  Taste2 = makeButton(this, "Taste2", "Abbruch", 150, 80);
  Taste1->onClick = [this](InputControl&) { Taste1Click(); };
  Taste2->onClick = [this](InputControl&) { Taste2Click(); };
}

void TS7Import::load(const TS7ImportState& state) {
  // The dialog is kept between imports, so the old stations must go first or they would pile up.
  // The index is set only after filling, when its entry exists.
  Station->delListe(-1);
  for (const std::string& text : state.stations) Station->addDaten(text, nullptr, false);
  Station->setIndex(state.station);
  Station->setEnabled(state.stationEnabled);
  if (Spalte->getIndex() < 0) Spalte->setIndex(state.column);
}

void TS7Import::apply(TS7ImportState& state) const {
  // No selection is a negative index and becomes 0, so the state gets no negative values, but 0
  // also for an empty station list.
  state.station = Station->getIndex() < 0 ? 0 : Station->getIndex();
  state.column = Spalte->getIndex() < 0 ? 0 : Spalte->getIndex();
}

}  // namespace kd
