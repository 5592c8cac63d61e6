/*
 * Collects an installation, a range of sheet numbers and a new start and step, and passes them as
 * one request to the editor state. The choice of installation drives the defaults of the range,
 * both when it changes and when `FormShow` runs. The dialog checks no entry itself: the result of
 * `RenumberSheets` alone decides whether OK closes it.
 */
#include "mainwindow/windows/sheet_numbering_dialog.h"

#include <QGroupBox>
#include <QLabel>

#include "model/sheet_number.h"

namespace kd {

namespace {

// Positions count from the group box passed as parent, not from the dialog; the caption takes 60
// of the 150 pixels.
TIn* entry(QWidget* parent, const char* name, const char* caption, int x, int y) {
  auto* field = new TIn(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setGeometry(x, y, 150, 21);
  field->setCaption(caption);
  field->setCaptionWidth(60);
  return field;
}

}  // namespace

TBlattIndex::TBlattIndex(EditorState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_anlagen(*new TAuswahl(this)) {
  setObjectName(QStringLiteral("BlattIndex"));
  setWindowTitle(QStringLiteral("Blattnummerierung"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setFixedSize(358, 200);
  auto* anlageLabel = new QLabel(QStringLiteral("Anlage"), this);
  anlageLabel->setGeometry(8, 10, 60, 16);
  Anlage = &m_anlagen.field();
  Anlage->setObjectName(QStringLiteral("Anlage"));
  Anlage->setGeometry(70, 8, 280, 21);
  Anlage->onChange = [this](InputControl&) { AnlageChange(); };
  auto* range = new QGroupBox(QStringLiteral("Blattauswahl"), this);
  range->setGeometry(8, 38, 166, 110);
  Von = entry(range, "Von", "Von", 8, 24);
  Bis = entry(range, "Bis", "Bis", 8, 56);
  auto* numbering = new QGroupBox(QStringLiteral("Neue Nummerierung"), this);
  numbering->setGeometry(184, 38, 166, 110);
  Ab = entry(numbering, "Ab", "Von", 8, 24);
  Plus = entry(numbering, "Plus", "Abstand", 8, 56);
  // The step's default is fixed here, while those of `Von` and `Bis` follow the chosen
  // installation.
  Plus->setDefault("1");
  Button1 = makeButton(this, "Button1", "OK", 194, 164);
  Button2 = makeButton(this, "Button2", "Abbruch", 276, 164);
  Button1->onClick = [this](InputControl&) { Button1Click(); };
  Button2->onClick = [this](InputControl&) { reject(); };
}

void TBlattIndex::AnlageChange() {
  // The cast relies on whoever fills `anlagen()` storing the address of an `Anlagendefinition`
  // with each entry.
  const auto* installation = reinterpret_cast<const Anlagendefinition*>(m_anlagen.GetIndexZeiger());
  if (installation == nullptr || installation->sheets == nullptr) return;
  Von->setDefault(FormatBlattNummer(installation->sheets->number));
  // Checked on its own: without a last sheet, `Von` gets its new default while `Bis` keeps the
  // previous one.
  if (installation->lastSheet != nullptr) Bis->setDefault(FormatBlattNummer(installation->lastSheet->number));
}

void TBlattIndex::FormShow() {
  AnlageChange();
  for (TIn* field : {Von, Bis, Ab, Plus}) field->setText(std::string());
}

void TBlattIndex::Button1Click() {
  EditorState::RenumberRequest request;
  // May be null when no installation is chosen; the request is passed on even then.
  request.installation = reinterpret_cast<Anlagendefinition*>(m_anlagen.GetIndexZeiger());
  request.von = Von->value();
  request.bis = Bis->value();
  request.ab = Ab->value();
  request.plus = Plus->value();
  if (m_state.RenumberSheets(request)) accept();
}

}  // namespace kd
