// The "Listen Export" window (list_export_window.h).
#include "lists/list_export_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/qt/qt_text.h"

namespace kd {

ListExportWindow::ListExportWindow(EditorState& state, ManufacturerLookup manufacturer, QWidget* parent)
    : QDialog(parent), m_logic(state, std::move(manufacturer)) {
  setWindowTitle(QStringLiteral("Listen Export"));
  m_choice = new QComboBox(this);
  m_choice->setObjectName(QStringLiteral("Auswahl1"));
  m_choice->setToolTip(QStringLiteral("Auswahl"));
  for (const std::string& text : m_logic.choices()) m_choice->addItem(QString::fromStdString(text));
  m_table = new QTableWidget(this);
  m_table->setObjectName(QStringLiteral("Liste"));
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->horizontalHeader()->setVisible(false);
  m_table->verticalHeader()->setVisible(false);
  auto* exportButton = new QPushButton(QStringLiteral("Export"), this);
  exportButton->setObjectName(QStringLiteral("Taste1"));
  auto* closeButton = new QPushButton(QStringLiteral("Beenden"), this);
  closeButton->setObjectName(QStringLiteral("Taste2"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_choice, 1);
  buttons->addWidget(exportButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_table, 1);
  resize(720, 480);

  connect(m_choice, &QComboBox::currentIndexChanged, this, [this](int index) { choiceChanged(index); });
  connect(exportButton, &QPushButton::clicked, this, [this] { m_logic.exportClicked(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { done(m_logic.closeClicked()); });
}

void ListExportWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  choiceChanged(m_choice->currentIndex());
}

void ListExportWindow::choiceChanged(int index) {
  m_logic.selectChoice(index);
  showRows();
}

// The rows as a grid; the first row is the list's header row.
void ListExportWindow::showRows() {
  m_table->setUpdatesEnabled(false);
  m_table->clear();
  int rowCount = 0;
  int columnCount = 0;
  for (const ListenZeile* row = m_logic.rows(); row != nullptr; row = row->next) {
    ++rowCount;
    int cells = 0;
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next) ++cells;
    columnCount = std::max(columnCount, cells);
  }
  m_table->setRowCount(rowCount);
  m_table->setColumnCount(columnCount);
  int r = 0;
  for (const ListenZeile* row = m_logic.rows(); row != nullptr; row = row->next, ++r) {
    int c = 0;
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next, ++c) {
      if (cell->text == nullptr) continue;
      m_table->setItem(r, c,
                       new QTableWidgetItem(fromCp1252({cell->text.get(), static_cast<std::size_t>(cell->length)})));
    }
  }
  m_table->setUpdatesEnabled(true);
}

}  // namespace kd
