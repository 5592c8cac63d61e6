/*
 * Builds the title generator's window and turns its controls into one run of the text generator.
 * The choice in `Dir1` decides what `Dir2` offers, so `Dir2` is refilled whenever `Dir1` changes
 * and once at the end of construction. "Übernehmen" reads the controls into a request and runs it
 * on the shared editor state, leaving the window open for another run. The help is a panel laid
 * over the same window, not a dialog of its own.
 */
#include "dialogs/titel_dialog.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/input/auswahl.h"
#include "controls/input/auswahl_choice_list.h"
#include "platform/qt/memo_edit.h"
#include "platform/qt/qt_text.h"

namespace kd {

namespace {

// The formula field takes no line break from Enter (a pasted text may
// still bring several lines).
class FormulaEdit final : public MemoEdit {
 public:
  using MemoEdit::MemoEdit;

 protected:
  // Ignoring the key hands it on to the dialog, which would click its default button. The window's
  // buttons all have autoDefault off, so Enter in the formula does nothing at all.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->ignore();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
};

// The lines are UTF-8 with the umlauts written as byte escapes, so they have to be read with
// fromUtf8.
constexpr const char* kHelpLines[] = {
    "Der eingegebne Text wird jedem gefundenem Objekt ",
    "zugewiesen.",
    "Dabei werden Variablen durch ihre Werte ersetzt.",
    "Eine Variable wird durch das Zeichen'@' eingeleitet und ",
    "besteht aus genau einem Zeichen.",
    "Der Wert einer Variable beginnt bei 0, es sei denn, gleich ",
    "nach der Variable wird ein Wert in Klammern eingegeben.",
    "Die Variablenwerte werden automatisch f\xC3\xBCr jedes neue ",
    "Objekt um eins erh\xC3\xB6ht.",
    "F\xC3\xBCr Symbole kann gew\xC3\xA4hlt werden, welcher Text erzeugt",
    "werden soll. Die Wahl des Alternativtextes bezieht sich",
    "auf den ersten Text mit Alternativtextfreigabe des ",
    "Symbols.",
};

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* made = new QPushButton(text, parent);
  made->setObjectName(QString::fromLatin1(name));
  // Qt makes push buttons in a dialog autoDefault. Left on, Enter passed up from the formula field
  // would click one of them.
  made->setAutoDefault(false);
  made->setGeometry(x, y, 80, 25);
  return made;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y) {
  auto* made = new QLabel(text, parent);
  made->setGeometry(x, y, 120, 16);
  return made;
}

}  // namespace

TTitel::TTitel(EditorState& state, QWidget* parent) : QDialog(parent), m_state(state) {
  setObjectName(QStringLiteral("Titel"));
  setWindowTitle(QStringLiteral("Titelgenerator"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setModal(false);
  setFixedSize(278, 216);

  Label1 = label(this, QStringLiteral("Erzeugungsformel"), 8, 6);
  Label1->setObjectName(QStringLiteral("Label1"));
  Formel = new FormulaEdit(this);
  Formel->setObjectName(QStringLiteral("Formel"));
  Formel->setGeometry(8, 24, 262, 26);
  Formel->setLineWrapMode(QPlainTextEdit::NoWrap);
  // One line high: a scroll bar would cover the text. A long formula
  // scrolls sideways with the caret instead.
  Formel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Formel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab goes on to the next control; the formula takes no tab.
  Formel->setTabChangesFocus(true);
  Formel->setPlainText(QStringLiteral("S@x"));

  label(this, QStringLiteral("Reihenfolge 1"), 8, 56);
  Dir1 = new TAuswahl(this);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  Dir1->setGeometry(8, 74, 126, 21);
  label(this, QStringLiteral("Reihenfolge 2"), 144, 56);
  Dir2 = new TAuswahl(this);
  Dir2->setObjectName(QStringLiteral("Dir2"));
  Dir2->setGeometry(144, 74, 126, 21);
  // The helpers work on the two widgets by reference. As members they are destroyed before the
  // dialog's child widgets, so they never outlive them.
  m_dir1 = std::make_unique<TAuswahlChoices>(*Dir1);
  m_dir2 = std::make_unique<TAuswahlChoices>(*Dir2);
  for (const std::string& entry : TextgenDir1Entries()) m_dir1->AddDaten(entry, 0, false);
  Dir1->setIndex(0);
  // Connected only after the first entry is selected, so filling the list does not run Dir1Change;
  // the constructor calls it itself at its end.
  Dir1->onChange = [this](InputControl&) { Dir1Change(); };

  Textauswahl = new QGroupBox(QStringLiteral("Textauswahl bei Symbolen"), this);
  Textauswahl->setGeometry(8, 102, 262, 44);
  WTitel = new QRadioButton(QStringLiteral("Titel"), Textauswahl);
  WTitel->setObjectName(QStringLiteral("WTitel"));
  WTitel->setGeometry(8, 18, 70, 20);
  WWert = new QRadioButton(QStringLiteral("Wert"), Textauswahl);
  WWert->setObjectName(QStringLiteral("WWert"));
  WWert->setGeometry(84, 18, 70, 20);
  WAlter = new QRadioButton(QStringLiteral("Alternativtext"), Textauswahl);
  WAlter->setObjectName(QStringLiteral("WAlter"));
  WAlter->setGeometry(156, 18, 104, 20);
  // Radio buttons with the same parent exclude each other, so the group box keeps exactly one of
  // the three checked from here on.
  WTitel->setChecked(true);

  Button3 = button(this, "Button3", QStringLiteral("Übernehmen"), 8, 184);
  Button1 = button(this, "Button1", QStringLiteral("Hilfe"), 99, 184);
  Button5 = button(this, "Button5", QStringLiteral("Schließen"), 190, 184);
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });

  // The panel is as large as the window and fills its own background, so it hides the controls
  // beneath it completely while shown.
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, 278, 216);
  Panel1->setAutoFillBackground(true);
  Memo1 = new MemoEdit(Panel1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setGeometry(4, 4, 270, 174);
  // The help's lines were broken for a narrower font than the memo shows:
  // kept as lines, each would wrap again and leave a word or two on a line
  // of its own. A sentence's lines are joined and the memo wraps them; each
  // line that ends a sentence still ends its paragraph.
  QString help;
  // The 13 lines become 6 paragraphs. "… Objekt " loses its trailing space, then gets one space
  // and "zugewiesen."; the full stop there makes the next line start a new paragraph. A full stop
  // inside a line, as after "soll", breaks nothing. Trailing spaces are cut before the next
  // separator is chosen, so the test sees the real last character.
  for (const char* line : kHelpLines) {
    const QString text = QString::fromUtf8(line);
    if (!help.isEmpty()) help += help.endsWith(QLatin1Char('.')) ? QLatin1Char('\n') : QLatin1Char(' ');
    help += text;
    while (help.endsWith(QLatin1Char(' '))) help.chop(1);
  }
  Memo1->setPlainText(help);
  Button2 = button(Panel1, "Button2", QStringLiteral("Schließen"), 190, 184);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  Panel1->hide();

  // Gives `Dir2` its first entries; it needs `m_dir2` and the selected entry of `Dir1`.
  Dir1Change();
}

// Defaulted here and not in the header, where TAuswahlChoices is only declared: unique_ptr needs
// the complete type to delete it.
TTitel::~TTitel() = default;

// The old entries go first, as the new ones depend on the choice in `Dir1`. The first new entry is
// selected, so an earlier choice in `Dir2` is not kept; with no entries nothing is selected.
void TTitel::Dir1Change() {
  m_dir2->DelListe(-1);
  for (const std::string& entry : TextgenDir2Entries(Dir1->getIndex())) m_dir2->AddDaten(entry, 0, false);
  if (m_dir2->GetCount() > 0) Dir2->setIndex(0);
}

void TTitel::Button1Click() {
  Panel1->raise();
  Panel1->show();
}

void TTitel::Button2Click() {
  Panel1->hide();
}

TextgenRequest TTitel::request() const {
  TextgenRequest run;
  // Each line becomes one entry of the formula: "A" and "B" on two lines give two entries. An
  // empty field still gives one empty entry, because split keeps empty parts.
  const QStringList lines = Formel->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : lines) run.formula.push_back(toCp1252(line));
  run.dir1 = Dir1->getIndex();
  run.dir2 = Dir2->getIndex();
  // The title is the fallback when neither of the other two buttons is checked.
  run.target = WWert->isChecked() ? kTargetValue : WAlter->isChecked() ? kTargetAltText : kTargetTitle;
  return run;
}

// The click handler drops the result; it is there for code that calls this directly.
TextgenResult TTitel::Button3Click() {
  return GenerateTexts(m_state, request());
}

}  // namespace kd
