/*
 * Shows path descriptions in a two-column table and hands the typed texts back. Fill turns the
 * rows from PathDescriptionRows into cells below a title row; descriptions reads the second column
 * in the same order, so a caller matches texts to paths by position alone.
 */
#include "dialogs/pfad_dialog.h"

#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "dialogs/logic/path_descriptions.h"

namespace kd {

namespace {
constexpr unsigned kDescriptionColumn = 1;
}  // namespace

TPfadDialog::TPfadDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PfadDialog"));
  setWindowTitle(QStringLiteral("Pfadbeschreibungen"));
  setWindowFlag(Qt::Tool);
  setFixedSize(354, 376);
  Liste = new TIconTab(this);
  Liste->setObjectName(QStringLiteral("Liste"));
  Liste->AutoBreite = true;
  Liste->MitUeberschrift = true;
  Liste->setGeometry(8, 8, 338, 322);
  Grenze = new TMarker(this);
  Grenze->setObjectName(QStringLiteral("Grenze"));
  Grenze->setCaption("Begrenzungslinien");
  Grenze->setGeometry(8, 342, 150, 21);
  Taste1 = makeButton(this, "Taste1", "OK", 190, 340, 75);
  Taste2 = makeButton(this, "Taste2", "Abbruch", 271, 340, 75);
  Taste1->onClick = [this](InputControl&) { Taste1Click(); };
  Taste2->onClick = [this](InputControl&) { Taste2Click(); };
}

int TPfadDialog::Fill(const Blattdefinition* sheet, std::int32_t installationPaths, bool pathsFromZero) {
  const std::vector<PathRow> rows = PathDescriptionRows(sheet, installationPaths, pathsFromZero);
  // Without a sheet one blank row remains, and the edit mask 0 leaves no column open for typing.
  if (sheet == nullptr) {
    Liste->SetTabelle(1, 2, 2, 0);
    Liste->FEndUpdate(false);
    Liste->SetEditCol(0, -1);
    return 1;
  }
  // The title row counts too: three descriptions give four table rows, with rows[0] in table row
  // 1.
  Liste->SetTabelle(static_cast<unsigned>(rows.size() + 1), 2, 2, 0);
  Liste->SetCell(0, 0, "Pfade");
  Liste->SetCell(0, kDescriptionColumn, "Bezeichnung");
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const auto row = static_cast<unsigned>(index + 1);
    Liste->SetCell(row, 0, std::to_string(rows[index].number));
    Liste->SetCell(row, kDescriptionColumn, rows[index].text);
  }
  Liste->FEndUpdate(false);
  // 1 << 1 = 2 opens column 1 only, so the path numbers cannot be typed over.
  Liste->SetEditCol(1U << kDescriptionColumn, -1);
  return static_cast<int>(rows.size() + 1);
}

std::vector<std::string> TPfadDialog::descriptions() {
  std::vector<std::string> texts;
  const int rows = Liste->GetRowCount(true, 0);
  // Row 0 is the title; a table with nothing below it gives an empty list.
  for (int row = 1; row < rows; ++row) texts.push_back(Liste->GetCell(kDescriptionColumn, row, 0));
  return texts;
}

}  // namespace kd
