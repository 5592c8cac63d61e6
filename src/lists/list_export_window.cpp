// The "Listen Export" window (list_export_window.h).
#include "lists/list_export_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"

namespace kd {

// The order of the steps counts. The table exists before the logic that keeps a reference to it,
// and the logic before the combo box that takes its texts. Signals are connected last, because
// adding the first text moves the combo box from index -1 to 0 and would otherwise fill the table
// during construction.
ListExportWindow::ListExportWindow(EditorState& state, ManufacturerLookup manufacturer, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Listen Export"));
  m_choice = new QComboBox(this);
  m_choice->setObjectName(QStringLiteral("Auswahl1"));
  m_choice->setToolTip(QStringLiteral("Auswahl"));
  m_table = new TIconTab(this);
  m_table->setObjectName(QStringLiteral("Liste"));
  m_table->AutoBreite = true;
  // Each column is at least as wide as its title ("Anzahl" over one-digit counts).
  m_table->MitUeberschrift = true;
  m_logic = std::make_unique<ListExport>(
      state, *m_table, [this](const std::string& path, int kind) { m_table->Export(path, kind); },
      std::move(manufacturer));
  for (const std::string& text : m_logic->choices()) m_choice->addItem(QString::fromStdString(text));
  TTaste* exportButton = makeButton(this, "Taste1", "Export", 0, 0);
  TTaste* closeButton = makeButton(this, "Taste2", "Beenden", 0, 0);
  exportButton->setMinimumSize(75, 25);
  closeButton->setMinimumSize(75, 25);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_choice, 1);
  buttons->addWidget(exportButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_table, 1);
  resize(720, 480);

  connect(m_choice, &QComboBox::currentIndexChanged, this, [this](int index) { m_logic->selectChoice(index); });
  exportButton->onClick = [this](InputControl&) { Taste1Click(); };
  closeButton->onClick = [this](InputControl&) { Taste2Click(); };
}

// The members go before the QDialog base, which deletes the child widgets. ListExport is therefore
// gone before the table it refers to.
ListExportWindow::~ListExportWindow() = default;

// The first fill happens here, not in the constructor, and takes the index from the combo box.
// Showing the window again fills the table anew from the model as it then stands.
void ListExportWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  m_logic->selectChoice(m_choice->currentIndex());
}

}  // namespace kd
