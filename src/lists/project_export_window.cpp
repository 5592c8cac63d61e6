// The project list of the export command (project_export_window.h).
#include "lists/project_export_window.h"

#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "lists/export_plugin_binding.h"
#include "platform/core/cp1252.h"

namespace kd {

TPExport::TPExport(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PExport"));
  setWindowTitle(QStringLiteral("Exporteinstellung"));
  setWindowFlags(Qt::Tool);
  // Fixed because the children are placed by absolute coordinates: the table takes the full width
  // down to 280 and the buttons begin at 292. The last button runs from 280 to 370, which leaves
  // the same margin of 8 as on the left.
  setFixedSize(378, 325);
  Liste = new TIconTab(this);
  Liste->setObjectName(QStringLiteral("Liste"));
  Liste->setGeometry(0, 0, 378, 280);
  Liste->SetCaption("Projektliste");
  Liste->StdFixedRows = 0;
  Liste->NeuerDatensatz = true;
  Liste->AutoBreite = true;
  // The umlaut makes this label go through _w1252; the others are plain ASCII.
  Plus = makeButton(this, "Plus", std::string("Hinzufügen"_w1252), 8, 292, 90);
  Loeschen = makeButton(this, "Loeschen", "Entfernen", 106, 292, 90);
  Start = makeButton(this, "Start", "Start", 280, 292, 90);
  Plus->onClick = [this](InputControl&) { PlusClick(); };
  Loeschen->onClick = [this](InputControl&) { LoeschenClick(); };
  Start->onClick = [this](InputControl&) { StartClick(); };
}

void TPExport::PlusClick() {
  AddExportProjects(*Liste);
}

void TPExport::LoeschenClick() {
  RemoveExportProject(*Liste);
}

}  // namespace kd
