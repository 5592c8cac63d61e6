/*
 * Lays out the main window's small dialogs in code, connects their buttons, and moves values
 * between the model and the controls. The text prompt rebuilds its layout from `mode` at each show
 * event and resets `mode` when hidden, so callers set it anew before showing. The project
 * properties travel through a `ProjectProperties` value in both directions, leaving the decisions
 * to the functions behind it. The alignment window differs from the rest: it has no OK and acts on
 * the editor state at each click while staying open.
 */
#include "mainwindow/windows/small_windows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <cstring>

#include "controls/input/auswahl.h"
#include "controls/input/auswahl_choice_list.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "dialogs/widget_text.h"
#include "geometry/selection_transforms.h"
#include "lists/list_generator.h"
#include "mainwindow/shell/place_dialog.h"
#include "mainwindow/windows/project_properties.h"
#include "model/editor_state.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/date_time.h"
#include "platform/core/ui_services.h"
#include "platform/qt/memo_edit.h"
#include "platform/qt/qt_text.h"
#include "render/text_codes.h"

namespace kd {

namespace {

// The text prompt's client width and the width of its rows (entry, preview,
// check mark) between 8-pixel edges.
constexpr int kClientWidth = 285;
// The client width less both edges: 285 - 2 * 8 = 269.
constexpr int kRowWidth = 269;

// The text is decoded as UTF-8, which is why umlauts in the captions are written as two escaped
// bytes, such as \xC3\xBC.
QLabel* label(QWidget* parent, const char* text, int x, int y, int width, int height) {
  auto* item = new QLabel(QString::fromUtf8(text), parent);
  item->setGeometry(x, y, width, height);
  return item;
}

// The standard text form of a date-time: the date for a whole day, the time
// below 1, both otherwise.
QString dateTimeText(double value) {
  return QString::fromStdString(formatDateTime(value));
}

}  // namespace

// Works without a main window too: the primary screen then serves as both screen and owner, so the
// form lands in its middle. With no screen at all, an area of 1024 by 768 is assumed.
void CentreOnWindow(QWidget& form, const QWidget* mainWindow) {
  const QScreen* screen = mainWindow != nullptr ? mainWindow->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QRect owner = mainWindow != nullptr ? mainWindow->frameGeometry() : area;
  // Kept on the screen with its title bar and borders, which a dialog shown
  // for the first time does not have yet.
  const QSize framed = FramedSize(form, mainWindow);
  const ScreenPoint place = CentreOnOwner(ScreenRect{area.left(), area.top(), area.width(), area.height()},
                                          ScreenRect{owner.left(), owner.top(), owner.width(), owner.height()},
                                          framed.width(), framed.height());
  // For a top-level widget `move` places the outer frame, so the position has to be worked out
  // from the framed size.
  form.move(place.x, place.y);
}

// --- TTextchange ---

TTextchange::TTextchange(EditorState& state, QWidget* parent) : QDialog(parent), m_state(state) {
  setObjectName(QStringLiteral("Textchange"));
  setWindowTitle(QStringLiteral("Texteigenschaft"));
  setWindowFlag(Qt::Tool);
  // The height of mode 0 without its caption, 93 - 30; `FormShow` sets the size again for the
  // actual mode.
  setFixedSize(kClientWidth, 63);
  Edit1 = new TIn(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setCaption("Text");
  Edit1->setEinzelChange(true);
  Edit1->setGeometry(8, 8, kRowWidth, 21);
  Edit1->onChange = [this](InputControl&) { Edit1Change(); };
  Label = new QLabel(this);
  Label->setObjectName(QStringLiteral("Label"));
  // Without this, `QLabel` would guess the format, and a title that looks like markup would be
  // rendered instead of shown as typed.
  Label->setTextFormat(Qt::PlainText);
  QFont bold = Label->font();
  bold.setBold(true);
  Label->setFont(bold);
  Label->setGeometry(8, 34, kRowWidth, 21);
  Label->hide();
  Merker = new TMarker(this);
  Merker->setObjectName(QStringLiteral("Merker"));
  Merker->setCaption("Marker");
  // Shares its row with `Label`. Both start hidden, and no entry of the mode table shows the two
  // together.
  Merker->setGeometry(8, 34, kRowWidth, 21);
  Merker->hide();
  Button1 = makeButton(this, "Button1", "OK", 120, 36);
  Button2 = makeButton(this, "Button2", "Abbruch", 202, 36);
  Button1->onClick = [this](InputControl&) { accept(); };
  // Ends with `IDABORT` rather than `QDialog::Rejected`, so a caller recognises OK by comparing
  // with `Accepted`, not by ruling out `Rejected`.
  Button2->onClick = [this](InputControl&) { done(IDABORT); };
}

void TTextchange::FormShow() {
  struct ModeLayout {
    const char* caption;
    int height;
    bool marker;
    bool label;
  };
  static const ModeLayout kModes[] = {
      {"Texteigenschaft", 93, false, false},
      {"Symboltitel", 120, false, true},
      {"Symbolwert", 93, false, false},
      {"Gruppenname", 120, true, false},
  };
  // A mode outside 0 to 3 falls back to the plain text layout instead of reading past the table.
  const ModeLayout& layout = kModes[(mode >= 0 && mode <= 3) ? mode : 0];
  setWindowTitle(QString::fromUtf8(layout.caption));
  // The designed heights are the frame's; the client loses the caption.
  // The check mark names the selected group ("Hauptgruppe: " and its name):
  // it takes the row, or more when its caption needs it, and the window
  // widens with it.
  int width = kClientWidth;
  if (layout.marker) {
    // The caption of `Merker` must be set before showing, since its size hint is read here. A hint
    // of 300 gives a window of 8 + 300 + 8 = 316 pixels; a hint of 200 leaves the row at 269 and
    // the window at 285.
    const int markWidth = std::max(kRowWidth, Merker->sizeHint().width());
    Merker->resize(markWidth, Merker->height());
    width = std::max(width, Merker->x() + markWidth + 8);
  }
  setFixedSize(width, layout.height - 30);
  Merker->setVisible(layout.marker);
  Label->setVisible(layout.label);
  // Puts the buttons 27 pixels above the lower edge: at 36 for height 93, and at 63 for height
  // 120, clear of the extra row that ends at 55.
  const int buttonsY = layout.height - 30 - 27;
  Button1->move(120, buttonsY);
  Button2->move(202, buttonsY);
  // Fills the preview at once. A text set before `mode` became 1 left the label alone, as
  // `Edit1Change` returns early in the other modes.
  if (layout.label) Edit1Change();
  Edit1->setMaxLength(0);
  Edit1->setFocus();
}

void TTextchange::Edit1Change() {
  if (mode != 1) return;
  const TextCodeServices services{m_state, nullptr};
  // Codes are expanded against the current installation and sheet, so the same title can give
  // another preview elsewhere in the project.
  const std::string expanded =
      ExpandTextCodes(services, Edit1->text().c_str(), 0, m_state.currentInstallation, m_state.currentSheet, nullptr,
                      nullptr, TextCodeObject::None, kTextCodePreview);
  Label->setText(fromCp1252(expanded));
}

void TTextchange::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

// By the time a modal call returns, `mode` is 0 again, while `Edit1` and `Merker` still hold the
// answers for the caller.
void TTextchange::hideEvent(QHideEvent* event) {
  FormHide();
  QDialog::hideEvent(event);
}

// --- TPrjEigen ---

TPrjEigen::TPrjEigen(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PrjEigen"));
  setWindowTitle(QStringLiteral("Projekteigenschaften"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setFixedSize(337, 350);
  Name = new TIn(this);
  Name->setObjectName(QStringLiteral("Name"));
  Name->setCaption("Projektname");
  // Limits typing only; `ApplyProjectProperties` cuts the name to the record's array by itself.
  Name->setMaxLength(99);
  Name->setGeometry(8, 8, 321, 21);
  Status = new TAuswahl(this);
  Status->setObjectName(QStringLiteral("Status"));
  Status->setGeometry(8, 36, 321, 21);
  label(this, "Eigent\xC3\xBCmer", 8, 64, 150, 16);
  Rechte = new MemoEdit(this);
  Rechte->setObjectName(QStringLiteral("Rechte"));
  Rechte->setGeometry(8, 80, 321, 70);
  label(this, "Kunde", 8, 156, 150, 16);
  Kunde = new MemoEdit(this);
  Kunde->setObjectName(QStringLiteral("Kunde"));
  Kunde->setGeometry(8, 172, 321, 70);
  // Plain multi-line fields: Tab and Shift+Tab go on to the next control
  // and back, as everywhere else in the window; a tab is never typed.
  Rechte->setTabChangesFocus(true);
  Kunde->setTabChangesFocus(true);
  label(this, "Standardschrift", 8, 250, 150, 16);
  Schrift = new TAuswahl(this);
  Schrift->setObjectName(QStringLiteral("Schrift"));
  Schrift->setGeometry(8, 266, 321, 21);
  Klemme = new TMarker(this);
  Klemme->setObjectName(QStringLiteral("Klemme"));
  Klemme->setCaption("Alter Klemmenplan");
  Klemme->setGeometry(8, 294, 200, 21);
  Button1 = makeButton(this, "Button1", "OK", 172, 320);
  Button2 = makeButton(this, "Button2", "Abbruch", 254, 320);
  Button1->onClick = [this](InputControl&) { accept(); };
  Button2->onClick = [this](InputControl&) { reject(); };
}

void TPrjEigen::load(const Projektdefinition& project, const std::vector<std::string>& fonts) {
  const ProjectProperties shown = ReadProjectProperties(project);
  Name->setText(shown.name);
  // The form is kept between showings, so the old entries go first; the index is set only after
  // the new ones exist.
  Status->delListe(-1);
  for (const std::string& status : ProjectStatusChoices()) Status->addDaten(status, nullptr, false);
  Status->setIndex(shown.status);
  Status->setEnabled(shown.statusEditable);
  Rechte->setPlainText(toWidgetText(shown.ownerText));
  Kunde->setPlainText(toWidgetText(shown.customerText));
  Klemme->setChecked(shown.oldTerminalPlan);
  Schrift->delListe(-1);
  // The project's face is added ahead of the offered ones, so index 0 below selects it even when
  // `fonts` does not contain it.
  Schrift->addDaten(shown.font, nullptr, false);
  for (const std::string& face : fonts) Schrift->addDaten(face, nullptr, false);
  Schrift->setIndex(0);
}

void TPrjEigen::apply(EditorState& state) {
  ProjectProperties answers;
  answers.name = Name->text();
  answers.status = Status->getIndex();
  // Has to undo exactly what `toWidgetText` did in `load`; otherwise an untouched memo would
  // compare as different and mark the project modified.
  answers.ownerText = fromWidgetText(Rechte->toPlainText());
  answers.customerText = fromWidgetText(Kunde->toPlainText());
  const std::string* chosen = Schrift->getIndexString();
  // With no face chosen the default is answered, which removes the project's own font record.
  answers.font = chosen != nullptr ? *chosen : std::string(kProjectDefaultFont);
  answers.oldTerminalPlan = Klemme->isChecked();
  ApplyProjectProperties(state, answers);
}

// --- TInfo ---

TInfo::TInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Info"));
  setWindowTitle(QStringLiteral("Projektinfo"));
  setWindowFlag(Qt::Tool);
  setFixedSize(250, 170);
  const char* captions[] = {"Erstellt:", "Letzte \xC3\x84nderung", "Gedruckt:", "Anzahl Anlagen",
                            "Anzahl Bl\xC3\xA4tter"};
  // The three arrays run in parallel, one entry per row. Holding the members' addresses lets the
  // loop create each value label and store it in its member; the rows start at 8, 30, 52, 74 and
  // 96.
  QLabel** values[] = {&Erstellt, &Geaendert, &Gedruckt, &ACount, &BCount};
  const char* names[] = {"Erstellt", "Geaendert", "Gedruckt", "ACount", "BCount"};
  for (int row = 0; row < 5; ++row) {
    label(this, captions[row], 8, 8 + row * 22, 110, 16);
    *values[row] = label(this, "??.??.????", 120, 8 + row * 22, 125, 16);
    (*values[row])->setObjectName(QString::fromLatin1(names[row]));
  }
  TTaste* ok = makeButton(this, "Button1", "OK", 88, 130);
  ok->onClick = [this](InputControl&) { accept(); };
}

void TInfo::load(const Projektdefinition* project) {
  // Without a project the labels keep what they show: the question marks from the constructor, or
  // the values of an earlier load.
  if (project == nullptr) return;
  ProjektInfo info;
  // Supplies the latest change and the two counts, while the creation and print dates are read
  // straight from the project record.
  EditorState::GetProjektInfo(project, &info);
  Erstellt->setText(dateTimeText(project->createdDate));
  Geaendert->setText(dateTimeText(info.latestDate));
  Gedruckt->setText(dateTimeText(project->printedDate));
  ACount->setText(QString::number(info.installations));
  BCount->setText(QString::number(info.sheets));
}

// --- TAboutBox ---

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("Info"));
  setFixedSize(300, 220);
  QLabel* product = label(this, "Kordala", 16, 16, 268, 24);
  QFont large = product->font();
  large.setPointSize(14);
  large.setBold(true);
  product->setFont(large);
  Version = label(this, "Version 6.0.0", 16, 48, 268, 16);
  Version->setObjectName(QStringLiteral("Version"));
  Label1 = label(this, "kontakt@kordala.example", 16, 72, 268, 16);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setStyleSheet(QStringLiteral("color: blue"));
  Label1->setCursor(Qt::PointingHandCursor);
  // A `QLabel` has no click signal, so the dialog watches the label's events and reacts in
  // `eventFilter`.
  Label1->installEventFilter(this);
  SQL1 = label(this, "", 16, 100, 268, 16);
  SQL1->setObjectName(QStringLiteral("SQL1"));
  SQL2 = label(this, "", 16, 120, 268, 16);
  SQL2->setObjectName(QStringLiteral("SQL2"));
  OKButton = makeButton(this, "OKButton", "OK", 112, 180);
  OKButton->onClick = [this](InputControl&) { accept(); };
}

void TAboutBox::load(bool databaseAvailable, const std::function<std::optional<std::string>()>& engineVersion,
                     const std::string& productName) {
  Version->setText(QStringLiteral("Version: 6.4.2"));
  SQL1->clear();
  if (databaseAvailable) {
    // An empty function and a query without a row both end as "Unbekannt". Without a database the
    // function is not called, and the line stays cleared.
    const std::optional<std::string> version = engineVersion ? engineVersion() : std::nullopt;
    SQL1->setText(QStringLiteral("SQL: ") + (version ? fromCp1252(*version) : QStringLiteral("Unbekannt")));
  }
  // The product name arrives as UTF-8, unlike the engine version above, which is Windows-1252;
  // swapping the conversions would garble umlauts.
  SQL2->setText(QStringLiteral("DLL: ") + fromUtf8(productName));
}

// Reacts to the release of any mouse button on the label and consumes that event; all others take
// the normal route.
bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
    Label1Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::Label1Click() {
  // The subject is part of a URL, so its space is written as %20.
  currentUiServices().openUrl("mailto:kontakt@kordala.example?subject=Neue%20Nachricht");
}

// --- TS_Assi ---

TS_Assi::TS_Assi(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("S_Assi"));
  setWindowTitle(QStringLiteral("Sammelschienenassistent"));
  setWindowFlag(Qt::Tool);
  setFixedSize(231, 192);
  label(this, "Erzeugen der Sammelschienen:", 8, 8, 184, 16);
  const char* captions[] = {"L1", "L2", "L3", "N", "PE"};
  // Object names count from 1 while the array counts from 0: `Marker[3]` is "Marker4" with the
  // caption "N", at 28 + 3 * 22 = 94.
  for (int index = 0; index < 5; ++index) {
    Marker[index] = new TMarker(this);
    Marker[index]->setObjectName(QStringLiteral("Marker%1").arg(index + 1));
    Marker[index]->setCaption(captions[index]);
    Marker[index]->setGeometry(16, 28 + index * 22, 80, 21);
  }
  TTaste* ok = makeButton(this, "Button3", "OK", 16, 150);
  TTaste* cancel = makeButton(this, "Button5", "Abbruch", 104, 150);
  ok->onClick = [this](InputControl&) { accept(); };
  // As in the text prompt, cancelling yields `IDABORT`, not `Rejected`.
  cancel->onClick = [this](InputControl&) { done(IDABORT); };
}

// --- TAusrichtung ---

TAusrichtung::TAusrichtung(EditorState& state, QWidget* parent) : QDialog(parent), m_state(state) {
  setObjectName(QStringLiteral("Ausrichtung"));
  setWindowTitle(QStringLiteral("Ausrichtung"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setModal(false);
  setFixedSize(180, 150);
  const char* captions[] = {"Horizontal", "Vertikal", "Abstand Horizontal", "Abstand Vertikal"};
  for (int index = 0; index < 4; ++index) {
    Buttons[index] = makeButton(this, "", captions[index], 8, 8 + index * 27);
    Buttons[index]->setObjectName(QStringLiteral("SpeedButton%1").arg(index + 1));
    Buttons[index]->resize(164, 25);
    Buttons[index]->setTag(index + 1);
    // `index` is captured by value because the loop variable is gone by the time of a click. The
    // handler gets the tag, 1 to 4, so button 0 aligns with tag 1.
    Buttons[index]->onClick = [this, index](InputControl&) { HorClick(index + 1); };
  }
  // The choice takes the room "Rechts/Unten" and its button need from the
  // label, which keeps what its caption needs.
  label(this, "Referenzpunkt", 8, 118, 74, 16);
  Referenz = new TAuswahl(this);
  Referenz->setObjectName(QStringLiteral("Referenz"));
  Referenz->setGeometry(82, 116, 90, 21);
  // Wraps the `Referenz` field, which must therefore exist first. Members are destroyed before Qt
  // deletes the child widgets, so the wrapper goes before its field.
  m_references = std::make_unique<TAuswahlChoices>(*Referenz);
  FillAlignmentReferences(*m_references);
}

// Defined here because the header only declares `ChoiceList`, and `unique_ptr` needs the complete
// type to delete it.
TAusrichtung::~TAusrichtung() = default;

void TAusrichtung::HorClick(int tag) {
  // The reference list is handed over at each click, so a changed choice counts from the next
  // click on.
  AlignFromChoice(m_state, static_cast<std::uint8_t>(tag), m_references.get());
}

// --- TErrliste ---

TErrliste::TErrliste(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Errliste"));
  setWindowTitle(QStringLiteral("Fehler in den Daten"));
  setWindowFlag(Qt::Tool);
  setFixedSize(620, 264);
  Liste = new QTextEdit(this);
  Liste->setObjectName(QStringLiteral("Liste"));
  Liste->setReadOnly(true);
  // Unwrapped lines in a fixed-pitch face keep columns aligned from one line to the next.
  Liste->setLineWrapMode(QTextEdit::NoWrap);
  Liste->setFrameShape(QFrame::NoFrame);
  Liste->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont courier(QStringLiteral("Courier New"));
  courier.setPixelSize(13);
  Liste->setFont(courier);
  Liste->setGeometry(0, 0, 620, 225);
  TTaste* ok = makeButton(this, "Button1", "OK", 272, 232);
  ok->onClick = [this](InputControl&) { accept(); };
}

bool TErrliste::load(const StringList& lines) {
  QStringList text;
  for (std::size_t index = 0; index < lines.count(); ++index) text.push_back(fromCp1252(lines[index]));
  // Replaces the earlier content, also with nothing when `lines` is empty; as plain text, markup
  // characters in the data appear literally.
  Liste->setPlainText(text.join(QLatin1Char('\n')));
  return lines.count() > 0;
}

}  // namespace kd
