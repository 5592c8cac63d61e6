/*
 * Collects the choices for one print job and returns them as a plain record. RunPrintDialog sets
 * the order of calls: prepare resets the mode and refills the lists, FormShow derives the
 * sheet-number defaults from the chosen installation, and definition reads the controls once the
 * dialog was accepted. In between the controls steer one another through their change handlers, so
 * typing a sheet number or a date also switches the mode.
 */
#include "dialogs/print_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "controls/input/auswahl.h"
#include "controls/input/date_time_field.h"
#include "controls/input/in_field.h"
#include "controls/input/taste.h"
#include "dialogs/dialog_host.h"
#include "model/editor_state.h"
#include "model/sheet_number.h"
#include "platform/qt/printers.h"

namespace kd {

namespace {

QRadioButton* radio(QWidget* parent, const char* name, const QString& caption, int x, int y) {
  auto* item = new QRadioButton(caption, parent);
  item->setObjectName(QString::fromLatin1(name));
  item->setGeometry(x, y, 300, 20);
  return item;
}

TIn* entry(QWidget* parent, const char* name, int x, int y) {
  auto* field = new TIn(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setGeometry(x, y, 120, 21);
  field->setCaption(name);
  field->setCaptionWidth(30);
  // Every typed character checks "Blätter" at once.
  field->setEinzelChange(true);
  return field;
}

}  // namespace

// Both TAuswahl fields are children of this dialog, so Qt deletes them with it. The choice lists
// are bound to them here, and the public pointers Drucker and Anlage are taken from those lists.
TForm3::TForm3(Printers& printers, QWidget* parent)
    : QDialog(parent), m_printers(printers), m_anlagen(*new TAuswahl(this)), m_drucker(*new TAuswahl(this)) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Drucken"));
  setWindowFlag(Qt::Tool);
  setFixedSize(406, 349);

  (new QLabel(QStringLiteral("Drucker"), this))->setGeometry(8, 12, 60, 16);
  Drucker = &m_drucker.field();
  Drucker->setObjectName(QStringLiteral("Drucker"));
  Drucker->setGeometry(70, 8, 290, 21);
  SpeedButton1 = makeButton(this, "SpeedButton1", "...", 368, 6, 28);
  SpeedButton1->setToolTip(QStringLiteral("Druckereinstellung"));
  SpeedButton1->onClick = [this](InputControl&) { SpeedButton1Click(); };

  (new QLabel(QStringLiteral("Anlage"), this))->setGeometry(8, 42, 60, 16);
  Anlage = &m_anlagen.field();
  Anlage->setObjectName(QStringLiteral("Anlage"));
  Anlage->setGeometry(70, 38, 326, 21);
  Anlage->onChange = [this](InputControl&) { AnlageChange(); };

  auto* sheets = new QGroupBox(QStringLiteral("Blatt"), this);
  sheets->setGeometry(8, 68, 390, 196);
  Alle = radio(sheets, "Alle", QString::fromUtf8("Alle Blätter"), 10, 20);
  Blatt = radio(sheets, "Blatt", QStringLiteral("Aktuelles Blatt"), 10, 44);
  AlleO = radio(sheets, "AlleO", QString::fromUtf8("Alle offenen Blätter"), 10, 68);
  VonBis = radio(sheets, "VonBis", QString::fromUtf8("Blätter"), 10, 92);
  VonBis->resize(90, 20);
  Von = entry(sheets, "Von", 110, 91);
  Bis = entry(sheets, "Bis", 240, 91);
  Seit = radio(sheets, "Seit", QString::fromUtf8("Änderung seit dem:"), 10, 124);
  Seit->resize(150, 20);
  Datum = new TZeit(sheets);
  Datum->setObjectName(QStringLiteral("Datum"));
  Datum->SetStyle(TZeitStyle::zaDatum);
  Datum->setGeometry(170, 122, 130, 21);
  // Set before OnChange is attached further down, so starting without a date cannot switch the
  // mode to Seit.
  Datum->SetValue(-1.0);
  Change = radio(sheets, "Change", QString::fromUtf8("Änderung seit dem letzten Ausdruck (Anleitung!)"), 10, 156);
  Alle->setChecked(true);
  // A change of mode emits toggled twice, from the button going off and from the one coming on.
  // AlleClick works from the current state only, so the second run does no harm.
  for (QRadioButton* mode : {Alle, Blatt, AlleO, VonBis, Seit, Change}) {
    connect(mode, &QRadioButton::toggled, this, [this] { AlleClick(); });
  }
  Von->onChange = [this](InputControl&) { VonChange(); };
  Bis->onChange = [this](InputControl&) { VonChange(); };
  Datum->OnChange = [this](TZeit&, double) { DatumChange(); };

  Skal = new QCheckBox(QString::fromUtf8("An Papiergröße anpassen"), this);
  Skal->setObjectName(QStringLiteral("Skal"));
  Skal->setGeometry(8, 276, 300, 20);

  Button1 = makeButton(this, "Button1", "Drucken", 236, 316, 75);
  Button2 = makeButton(this, "Button2", "Abbruch", 320, 316, 75);
  Button1->onClick = [this](InputControl&) { accept(); };
  Button2->onClick = [this](InputControl&) { reject(); };
}

void TForm3::prepare(Anlagendefinition* firstInstallation) {
  // "Alle Blätter" first: its click enables the list by its entries, and
  // the fill that follows leaves it enabled only with two or more
  // installations, whatever mode the last job used.
  Alle->setChecked(true);
  // A file chosen in the set-up of an earlier job must not count for this showing.
  m_setupFile.clear();
  fillPrinters();
  EditorState::FillAnlageAuswahl(&m_anlagen, firstInstallation, true, nullptr);
}

void TForm3::fillPrinters() {
  // Emptied first, because the printer set-up calls this again and would otherwise list the
  // printers twice.
  m_drucker.DelListe(-1);
  for (const std::string& name : m_printers.names()) m_drucker.AddDaten(name, 0, false);
  Drucker->setIndex(m_printers.index());
}

void TForm3::FormShow() {
  AnlageChange();
  Von->setText(std::string());
  Bis->setText(std::string());
}

void TForm3::AnlageChange() {
  // Only an index above 0 names a single installation. Entry 0, or no selection, goes on to the
  // reset below, as there is no one first and last sheet to offer.
  if (Anlage->getIndex() > 0) {
    const auto* installation = reinterpret_cast<const Anlagendefinition*>(m_anlagen.GetIndexZeiger());
    if (installation == nullptr) return;
    if (installation->sheets != nullptr) Von->setDefault(FormatBlattNummer(installation->sheets->number));
    if (installation->lastSheet != nullptr) Bis->setDefault(FormatBlattNummer(installation->lastSheet->number));
    return;
  }
  Alle->setChecked(true);
  Von->setDefault(std::string());
  Bis->setDefault(std::string());
}

void TForm3::AlleClick() {
  // With two entries and VonBis checked the field is enabled; with one entry it stays disabled in
  // every mode, since there is nothing to choose.
  Anlage->setEnabled(!Blatt->isChecked() && Anlage->getCount() >= 2);
}

void TForm3::VonChange() {
  VonBis->setChecked(true);
}

void TForm3::DatumChange() {
  Seit->setChecked(true);
}

void TForm3::SpeedButton1Click() {
  if (m_printers.printer() == nullptr) return;
  if (!m_printers.runSetup(this)) return;
  // Asked for again after the set-up, which can leave another printer current than the one tested
  // above.
  const QPrinter* printer = m_printers.printer();
  m_setupFile = printer != nullptr ? printer->outputFileName() : QString();
  fillPrinters();
}

Druckdefinition TForm3::definition(const Projektdefinition& project) const {
  Druckdefinition definition;
  definition.printer = Drucker->getIndex();
  PrintJobOptions& job = definition.job;
  // A bare pointer to the project's installation, so the job is usable only while that
  // installation exists.
  job.installation = reinterpret_cast<Anlagendefinition*>(m_anlagen.GetIndexZeiger());
  // The first checked, in this order.
  const std::pair<QRadioButton*, PrintSelection> modes[] = {
      {Alle, PrintSelection::Alle}, {Blatt, PrintSelection::Blatt},   {VonBis, PrintSelection::VonBis},
      {Seit, PrintSelection::Seit}, {Change, PrintSelection::Change}, {AlleO, PrintSelection::AlleO}};
  // The six buttons share one parent and exclude each other, so at most one matches. With none
  // checked the selection keeps its initial value.
  for (const auto& [button, mode] : modes) {
    if (button->isChecked()) {
      job.selection = mode;
      break;
    }
  }
  job.von = Von->value();
  job.bis = Bis->value();
  // Only Change takes the project's stored date; the other modes carry whatever the date field
  // holds.
  job.date = job.selection == PrintSelection::Change ? project.printedDate : Datum->GetDateValue();
  job.fitToPaper = Skal->isChecked();
  return definition;
}

std::optional<Druckdefinition> RunPrintDialog(EditorState& state, DialogHost& host, TForm3& form) {
  if (state.project == nullptr) return std::nullopt;
  // Has to run before FormShow, whose AnlageChange reads the index and the pointer of the list
  // filled here.
  form.prepare(state.project->installations);
  form.FormShow();
  if (host.runToolDialog(form) != QDialog::Accepted) return std::nullopt;
  return form.definition(*state.project);
}

}  // namespace kd
