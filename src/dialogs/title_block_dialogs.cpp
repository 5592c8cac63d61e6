// The title-block dialogs (see title_block_dialogs.h).
#include "dialogs/title_block_dialogs.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

// Enter on a focused button clicks that button, and only that one.
class EnterClicksFocusedButton final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // With autoDefault off, a focused QPushButton does not act on Enter itself, so the filter clicks
  // it. Returning true ends the event there, so the dialog does not see the key as well. Other
  // keys, other widgets and disabled buttons get false and keep their normal handling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* pushed = qobject_cast<QPushButton*>(watched);
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || pushed == nullptr || !pushed->isEnabled()) return false;
    pushed->click();
    return true;
  }
};

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y) {
  auto* item = new QPushButton(QString::fromUtf8(caption), parent);
  item->setObjectName(QString::fromLatin1(name));
  item->setGeometry(x, y, 75, 25);
  return item;
}

QRadioButton* radio(QWidget* parent, const char* name, const char* caption, int x, int y, int width) {
  auto* item = new QRadioButton(QString::fromUtf8(caption), parent);
  item->setObjectName(QString::fromLatin1(name));
  item->setGeometry(x, y, width, 20);
  return item;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int x, int y, int width) {
  auto* item = new QLabel(QString::fromUtf8(caption), parent);
  item->setObjectName(QString::fromLatin1(name));
  item->setGeometry(x, y, width, 16);
  return item;
}

void makeToolWindow(QDialog& dialog, const char* name, const char* title, int width, int height) {
  dialog.setObjectName(QString::fromLatin1(name));
  dialog.setWindowTitle(QString::fromUtf8(title));
  dialog.setWindowFlag(Qt::Tool);
  dialog.setFixedSize(width, height);
}

}  // namespace

// ------------------------------------------------------------ TForm10

TForm10::TForm10(QWidget* parent) : QDialog(parent) {
  makeToolWindow(*this, "Form10", "Neues Schriftfeld", 264, 184);
  Label1 = label(this, "Label1", "F\xC3\xBCr", 8, 12, 28);
  Anlagen = new TAuswahl(this);
  Anlagen->setObjectName(QStringLiteral("Anlagen"));
  Anlagen->setGeometry(40, 8, 216, 21);
  Vorgabe = radio(this, "Vorgabe", "Vorgabeschriftfeld", 16, 44, 200);
  Vorgabe->setChecked(true);
  RadioButton1 = radio(this, "RadioButton1", "Aus Datei", 16, 70, 200);
  In1 = new TIn(this);
  In1->setObjectName(QStringLiteral("In1"));
  In1->setGeometry(16, 98, 160, 21);
  In1->setDefault(kNoTitleBlockFileText);
  // Matches the preset "Vorgabeschriftfeld"; from then on push sets the state from the form.
  In1->setEnabled(false);
  Button3 = button(this, "Button3", "Suchen", 182, 96);
  Button1 = button(this, "Button1", "OK", 100, 150);
  Button2 = button(this, "Button2", "Abbruch", 182, 150);
  // The dialog has no default button: Qt would make the first button of the
  // focus order ("Suchen") one, and Enter on a radio button opened a file
  // dialog. Enter clicks the focused button only.
  auto* enter = new EnterClicksFocusedButton(this);
  for (QPushButton* each : {Button3, Button1, Button2}) {
    each->setAutoDefault(false);
    each->installEventFilter(enter);
  }
  // `clicked` comes from the user, not from setChecked, so push can check a button without running
  // this handler again.
  connect(Vorgabe, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { accept(); });
  connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

// The targets are copied because assignment needs them after "OK". The form has to take them
// first, since its captions are read here by the same index as the entries. There is no pull: what
// the controls held before is meant to be replaced.
void TForm10::FormShow(const EditorState::TitleBlockChoices& targets) {
  m_targets = targets;
  m_form.FormShow(targets);
  Anlagen->delListe(-1);
  for (std::size_t index = 0; index < targets.entries.size(); ++index) {
    Anlagen->addDaten(m_form.captions()[index], targets.entries[index].installation, false);
  }
  push();
}

// The pull comes first so that a list choice or a typed path is in the form before push writes the
// controls from it; push alone would undo them.
void TForm10::RadioButton1Click() {
  pull();
  push();
}

void TForm10::Button3Click() {
  pull();
  // When the form reports false the controls stay as they are; they already agree with the form
  // after the pull.
  if (m_form.Button3Click()) push();
}

// Pulls once more, because typing in the file field or choosing from the list does not update the
// form by itself. That is also why the method is not const.
EditorState::TitleBlockAssignment TForm10::assignment() {
  pull();
  return m_form.Assignment(m_targets);
}

void TForm10::pull() {
  m_form.anlage = Anlagen->getIndex();
  m_form.ausDatei = RadioButton1->isChecked();
  // A chosen path that Windows-1252 cannot show stays as chosen until the
  // user types over it.
  if (In1->text() != m_shownFile) m_form.datei = cp1252::toUtf8(In1->text());
}

// Writes the form into the controls, the counterpart of pull. A negative index means no choice and
// leaves the list's selection alone.
void TForm10::push() {
  if (m_form.anlage >= 0) Anlagen->setIndex(m_form.anlage);
  // Exclusive buttons: checking one unchecks the other.
  (m_form.ausDatei ? RadioButton1 : Vorgabe)->setChecked(true);
  // Remembered so that pull can tell the user's typing from this text. A path with "Ł", which
  // Windows-1252 lacks, is shown altered, but as long as the field still equals `m_shownFile` the
  // form keeps the true path.
  m_shownFile = cp1252::fromUtf8(m_form.datei);
  In1->setText(m_shownFile);
  In1->setEnabled(m_form.dateiEnabled());
}

// ------------------------------------------------------------ TSFWahl

TSFWahl::TSFWahl(QWidget* parent) : QDialog(parent) {
  makeToolWindow(*this, "SFWahl", "Schriftfeldauswahl", 278, 98);
  Label1 = label(this, "Label1", "Schriftfeld von", 8, 14, 90);
  Wahl = new TAuswahl(this);
  Wahl->setObjectName(QStringLiteral("Wahl"));
  Wahl->setGeometry(100, 10, 170, 21);
  Button1 = button(this, "Button1", "OK", 114, 62);
  // Enter clicks "OK" unless "Abbruch" has the focus: it keeps Qt's autoDefault and then becomes
  // the default itself.
  Button1->setDefault(true);
  Button2 = button(this, "Button2", "Abbruch", 195, 62);
  connect(Button1, &QPushButton::clicked, this, [this] { accept(); });
  connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

// The entries go in in their given order, and the selection is set only once they exist. The
// preselected index and the one from chosen both count within `choices.entries`.
void TSFWahl::fill(const EditorState::TitleBlockChoices& choices) {
  Wahl->delListe(-1);
  for (const EditorState::TitleBlockChoice& entry : choices.entries) {
    Wahl->addDaten(entry.name, entry.titleBlock, false);
  }
  Wahl->setIndex(choices.preselected);
  Wahl->setEnabled(choices.listEnabled);
}

int TSFWahl::chosen() const {
  return Wahl->getIndex();
}

// ------------------------------------------------------------ TSchriftfeld

TSchriftfeld::TSchriftfeld(QWidget* parent) : QDialog(parent) {
  using namespace cp1252;
  makeToolWindow(*this, "Schriftfeld", "Schriftfeldeigenschaften", 157, 154);
  // The literal is split because "a" is a hexadecimal digit and would be read as part of the
  // escape \x9F.
  auto* measures = new QGroupBox(QString::fromUtf8("Ma\xC3\x9F"
                                                   "angaben"),
                                 this);
  measures->setObjectName(QStringLiteral("GroupBox1"));
  measures->setGeometry(8, 4, 141, 64);
  // Both buttons are children of the group box, which is what makes them exclude each other.
  F_Relativ = radio(measures, "F_Relativ", "Relativ", 10, 18, 120);
  RadioButton1 = radio(measures, "RadioButton1", "Absolut", 10, 40, 120);
  RadioButton1->setChecked(true);
  F_Hoehe = new TIn(this);
  F_Hoehe->setObjectName(QStringLiteral("F_Hoehe"));
  // TIn holds Windows-1252 bytes, so its caption is converted, while the Qt widgets here get
  // QString.
  F_Hoehe->setCaption(std::string("Höhe"_w1252));
  F_Hoehe->setCaptionWidth(40);
  F_Hoehe->setNumeric(true);
  F_Hoehe->setGeometry(8, 80, 110, 21);
  label(this, "Label1", "mm", 122, 83, 30);
  Button1 = button(this, "Button1", "OK", 8, 120);
  Button2 = button(this, "Button2", "Abbruch", 74, 120);
  // The helper's 75 pixels would let "OK" run from 8 to 83, over "Abbruch" at 74. With 62 it ends
  // at 70, and "Abbruch" ends at 149, 8 short of the window's edge.
  Button1->setFixedWidth(62);
  Button2->setFixedWidth(75);
  connect(Button1, &QPushButton::clicked, this, [this] { accept(); });
  connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

// The dialog keeps its last input, even after "Abbruch", until this replaces it, so a reused
// dialog needs a load before it is shown.
void TSchriftfeld::load(const TitleBlockSettings& settings) {
  (settings.relative ? F_Relativ : RadioButton1)->setChecked(true);
  F_Hoehe->setText(settings.height);
}

TitleBlockSettings TSchriftfeld::settings() const {
  TitleBlockSettings settings;
  settings.relative = F_Relativ->isChecked();
  // The height is handed over as typed; it is neither parsed nor checked here.
  settings.height = F_Hoehe->text();
  return settings;
}

}  // namespace kd
