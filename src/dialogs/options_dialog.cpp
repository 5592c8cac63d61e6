/*
 * Builds the four-page options dialog in code and moves settings through it as one OptionsValues.
 * Text fields and check boxes are registered by name in two maps, and load() and values() use
 * those names to fill and read them; choices and colours are handled one by one. Option1Click
 * drives the whole path: it loads the settings, adds the fonts, fills the form, runs it and
 * applies the values after OK. The OK button ends in accept(), which keeps the dialog open while a
 * value is out of range.
 */
#include "dialogs/options_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "dialogs/dialog_host.h"
#include "model/editor_state.h"
#include "platform/core/cp1252.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_text.h"

namespace kd {

namespace {

constexpr int kEntryHeight = 21;

// The caption parameters are std::string, and a string_view does not convert to that implicitly.
std::string w1252(std::string_view bytes) {
  return std::string(bytes);
}

QLabel* label(QWidget* parent, const QString& text, int x, int y) {
  auto* item = new QLabel(text, parent);
  item->setGeometry(x, y, 200, 16);
  // Replaces the provisional 200 x 16 with the size the text needs; only the position above
  // remains.
  item->adjustSize();
  return item;
}

QGroupBox* group(QWidget* parent, const QString& title, int x, int y, int width, int height) {
  auto* box = new QGroupBox(title, parent);
  box->setGeometry(x, y, width, height);
  return box;
}

TAuswahl* choice(QWidget* parent, const char* name, int x, int y, int width) {
  auto* field = new TAuswahl(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setGeometry(x, y, width, kEntryHeight);
  return field;
}

template <std::size_t Count>
void fillChoices(TAuswahl& field, const std::array<const char*, Count>& items) {
  // Appends without clearing, so calling this again on a filled list would double its entries.
  for (const char* item : items) field.addDaten(item, nullptr, false);
  field.setIndex(0);
}

}  // namespace

// --- ColourSwatch ---

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) {}

void ColourSwatch::setColour(COLORREF colour) {
  // An unchanged colour causes no repaint.
  if (colour == m_colour) return;
  m_colour = colour;
  update();
}

void ColourSwatch::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), toQColor(m_colour));
}

void ColourSwatch::mousePressEvent(QMouseEvent* event) {
  // Accepting the event stops it from going on to the parent widget. The swatch passes itself to
  // the callback, so one handler can serve several swatches.
  event->accept();
  if (onMouseDown) onMouseDown(*this);
}

// --- TForm4 ---

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Option"));
  setWindowFlag(Qt::Tool);
  setFixedSize(611, 395);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(4, 4, 603, 350);
  const char* const pages[] = {"Programm", "Projektvorgaben1", "Projektvorgaben2", "Datenbank"};
  QWidget* built[4] = {};
  for (int index = 0; index < 4; ++index) {
    built[index] = new QWidget;
    // The tab widget takes ownership of the page, so the pages need no parent of their own and no
    // cleanup here.
    PageControl1->addTab(built[index], QString::fromLatin1(pages[index]));
  }
  // The builders set the choice pointers that the loop below dereferences, so they have to run
  // before it.
  buildProgramPage(built[0]);
  buildDefaultsPage(built[1]);
  buildPositionsPage(built[2]);
  buildDatabasePage(built[3]);
  Button1 = makeButton(this, "Button1", "OK", 444, 362);
  Button2 = makeButton(this, "Button2", "Abbruch", 528, 362);
  // accept() is the override with the range check, so OK cannot bypass it.
  Button1->onClick = [this](InputControl&) { accept(); };
  Button2->onClick = [this](InputControl&) { reject(); };
  // One change handler for every choice, as the format rule needs only its own.
  for (TAuswahl* field : {Format, Raster, Ziel, Feld, Schrift}) {
    // FormatChange looks only at Format. A change in another list just sets the same fixed size
    // again, or leaves a free size as typed.
    field->onChange = [this](InputControl&) { FormatChange(); };
  }
}

// An empty caption leaves the field bare and captionWidth unused, as the rows of the position page
// need.
TIn* TForm4::addEntry(QWidget* parent, const char* name, const std::string& caption, int x, int y, int width,
                      int captionWidth) {
  auto* field = new TIn(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setGeometry(x, y, width, kEntryHeight);
  if (!caption.empty()) {
    field->setCaption(caption);
    field->setCaptionWidth(captionWidth);
  }
  // The name is the key for load(), values(), entry() and the range error, so it must match the
  // key in OptionsValues. A second field of the same name would take over the entry, and the first
  // would no longer be loaded or read.
  m_entries[name] = field;
  return field;
}

TMarker* TForm4::addMarker(QWidget* parent, const char* name, const std::string& caption, int x, int y, int width) {
  auto* field = new TMarker(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setCaption(caption);
  field->setGeometry(x, y, width, kEntryHeight);
  // Markers have a map of their own, so their names need to be unique only among markers.
  m_markers[name] = field;
  return field;
}

void TForm4::buildProgramPage(QWidget* page) {
  QGroupBox* start = group(page, QStringLiteral("Starteinstellung"), 8, 8, 290, 206);
  label(start, QStringLiteral("Rasterfang"), 10, 24);
  Raster = choice(start, "Raster", 100, 20, 120);
  fillChoices(*Raster, kOptionGridChoices);
  addMarker(start, "RastRand", "Rand ist Ursprung", 10, 48, 260);
  addMarker(start, "RastGitter", "Gitter anzeigen", 10, 70, 260);
  addMarker(start, "Fang", "Pfadfang", 10, 92, 260);
  addMarker(start, "Auto", "Autoverbindung", 10, 114, 260);
  addMarker(start, "Size", w1252("Rahmen für Größe"_w1252), 10, 136, 260);
  addMarker(start, "Anker", "Fixierung aktivieren", 10, 158, 260);
  // Hidden but still registered, so its setting passes through load() and values() although the
  // user cannot change it here.
  addMarker(start, "Link", "Link aktivieren", 10, 180, 260)->hide();

  QGroupBox* behaviour = group(page, QStringLiteral("Programmverhalten"), 306, 8, 290, 104);
  addMarker(behaviour, "DelV", w1252("ungültige Verbindungen mit löschen"_w1252), 10, 20, 270);
  label(behaviour, QStringLiteral("Doppelklick auf Verweise ="), 10, 50);
  Ziel = choice(behaviour, "Ziel", 170, 46, 110);
  fillChoices(*Ziel, kZielChoices);
  addMarker(behaviour, "Backup", "Backup-Datei erzeugen!", 10, 74, 270);

  QGroupBox* editor = group(page, QStringLiteral("Symboleditor"), 306, 118, 290, 80);
  addEntry(editor, "SymX", "max Breite im Editor in mm", 10, 20, 270, 190)->setNumeric(true);
  addEntry(editor, "SymY", w1252("max Höhe im Editor in mm"_w1252), 10, 48, 270, 190)->setNumeric(true);

  QGroupBox* colours = group(page, QStringLiteral("Farben"), 8, 220, 290, 96);
  label(colours, QStringLiteral("Blatthintergrund im Editor"), 10, 34);
  F_Editor = new ColourSwatch(colours);
  F_Editor->setObjectName(QStringLiteral("F_Editor"));
  F_Editor->setGeometry(200, 24, 33, 33);
  // Both swatches share this handler, which finds the one to change from its argument.
  F_Editor->onMouseDown = [this](ColourSwatch& sender) { F_EditorMouseDown(sender); };
  m_gridColourLabel = label(colours, QStringLiteral("Rasterdarstellung"), 10, 70);
  m_gridColourLabel->hide();
  F_Raster = new ColourSwatch(colours);
  F_Raster->setObjectName(QStringLiteral("F_Raster"));
  F_Raster->setGeometry(240, 24, 33, 33);
  F_Raster->onMouseDown = [this](ColourSwatch& sender) { F_EditorMouseDown(sender); };
  // The hidden swatch still carries the grid colour: load() sets it and values() returns it, so
  // confirming the dialog hands the stored colour back.
  F_Raster->hide();

  QGroupBox* mouse = group(page, QStringLiteral("Maus"), 306, 204, 290, 56);
  addMarker(mouse, "Maus", "Mausrad umkehren", 10, 24, 270);
}

void TForm4::buildDefaultsPage(QWidget* page) {
  label(page, QStringLiteral("Blattformat"), 10, 14);
  Format = choice(page, "Format", 100, 10, 150);
  // The selected format decides whether the width and height fields below can be edited;
  // FormatChange finds them by the names "Breite" and "Hoehe".
  fillChoices(*Format, kFormatChoices);
  addEntry(page, "Breite", "Breite in mm", 10, 38, 240, 90)->setNumeric(true);
  addEntry(page, "Hoehe", w1252("Höhe in mm"_w1252), 10, 64, 240, 90)->setNumeric(true);
  addMarker(page, "Hoch", "Hochformat", 10, 90, 200);

  QGroupBox* margins = group(page, QString::fromUtf8("Ränder in mm"), 8, 116, 250, 82);
  addEntry(margins, "Oben", "Oben", 10, 20, 110, 50)->setNumeric(true);
  addEntry(margins, "Unten", "Unten", 130, 20, 110, 50)->setNumeric(true);
  addEntry(margins, "Links", "Links", 10, 50, 110, 50)->setNumeric(true);
  addEntry(margins, "Rechts", "Rechts", 130, 50, 110, 50)->setNumeric(true);

  QGroupBox* paths = group(page, QStringLiteral("Strompfade"), 8, 204, 250, 108);
  addEntry(paths, "Pfadhoehe", w1252("Höhe in mm"_w1252), 10, 20, 230, 100)->setNumeric(true);
  addEntry(paths, "Pfade", "Anzahl", 10, 48, 230, 100)->setNumeric(true);
  addMarker(paths, "AbNull", "Beginn mit '0'", 10, 76, 200);

  QGroupBox* titleBlock = group(page, QStringLiteral("Schriftfeld"), 266, 8, 330, 80);
  Feld = choice(titleBlock, "Feld", 10, 20, 200);
  fillChoices(*Feld, kFeldChoices);
  addEntry(titleBlock, "Datei", "Datei", 10, 48, 230, 40);
  Button3 = makeButton(titleBlock, "Button3", "Suchen", 246, 46);
  Button3->onClick = [this](InputControl&) { Button3Click(); };

  QGroupBox* font = group(page, QStringLiteral("Standardschrift"), 266, 94, 330, 160);
  label(font, QStringLiteral("Schrift"), 10, 24);
  // Gets no entries here, unlike the other choices; load() adds the fonts that come with the
  // values.
  Schrift = choice(font, "Schrift", 60, 20, 260);
  addEntry(font, "Titelsize", w1252("Höhe für Titel"_w1252), 10, 50, 230, 150)->setNumeric(true);
  addEntry(font, "Datsize", w1252("Höhe für Wert"_w1252), 10, 76, 230, 150)->setNumeric(true);
  addEntry(font, "Kabelsize", w1252("Höhe für Verbindung"_w1252), 10, 102, 230, 150)->setNumeric(true);
  addEntry(font, "Pfadsize", w1252("Höhe für Strompfade"_w1252), 10, 128, 230, 150)->setNumeric(true);

  QGroupBox* busbars = group(page, QStringLiteral("Sammelschienen"), 266, 260, 330, 52);
  addEntry(busbars, "Abstand", "Abstand in mm", 10, 22, 230, 150)->setNumeric(true);
}

void TForm4::buildPositionsPage(QWidget* page) {
  QGroupBox* positions = group(page, QStringLiteral("Vorgabe Titelposition in mm"), 8, 8, 320, 130);
  label(positions, QStringLiteral("x"), 140, 22);
  label(positions, QStringLiteral("y"), 230, 22);
  // Each row holds the visible label, then the field names for x and y.
  const char* const rows[3][3] = {{"Sammelschiene", "SMS_x", "SMS_y"},
                                  {"Klemmstelle", "Klemm_x", "Klemm_y"},
                                  {"Verweis", "Verweis_x", "Verweis_y"}};
  for (int row = 0; row < 3; ++row) {
    // Rows are 28 pixels apart: y is 42, 70 and 98. The label sits 3 pixels lower than its fields.
    const int y = 42 + row * 28;
    label(positions, QString::fromLatin1(rows[row][0]), 10, y + 3);
    addEntry(positions, rows[row][1], "", 110, y, 80, 0)->setNumeric(true);
    addEntry(positions, rows[row][2], "", 200, y, 80, 0)->setNumeric(true);
  }
}

// These fields need no further code to be loaded and read, since addEntry registers them by name.
void TForm4::buildDatabasePage(QWidget* page) {
  QGroupBox* server = group(page, QStringLiteral("Datenbankserver"), 8, 8, 330, 140);
  addEntry(server, "Server", "Server", 10, 20, 300, 70);
  addEntry(server, "User", "User", 10, 48, 300, 70);
  addEntry(server, "Passwort", "Passwort", 10, 76, 300, 70)->setPasswort(true);
  addEntry(server, "Port", "Port", 10, 104, 300, 70);
}

// Gives null for an unknown name. load() and accept() test for that; FormatChange and Button3Click
// do not, and rely on buildDefaultsPage having registered "Breite", "Hoehe" and "Datei".
TIn* TForm4::entry(const std::string& name) const {
  const auto found = m_entries.find(name);
  return found != m_entries.end() ? found->second : nullptr;
}

TMarker* TForm4::marker(const std::string& name) const {
  const auto found = m_markers.find(name);
  return found != m_markers.end() ? found->second : nullptr;
}

// Makes Raster share the main window's grid list when there is one, and use its own fixed choices
// otherwise. Call it before load(), which sets an index into whichever list is in place.
void TForm4::useGridList(TAuswahl* mainGrid) {
  if (mainGrid != nullptr) {
    if (Raster->master() != mainGrid) Raster->setMaster(mainGrid);
    return;
  }
  // Raster already has its own filled list; running on would add the fixed choices a second time.
  if (Raster->master() == nullptr && Raster->getCount() > 0) return;
  // Reached when Raster still follows a main grid that is no longer offered, or when its own list
  // is empty.
  Raster->setMaster(nullptr);
  fillChoices(*Raster, kOptionGridChoices);
}

// Names without a matching control are skipped, and controls without a value keep what they show.
void TForm4::load(const OptionsValues& values) {
  for (const auto& [name, text] : values.entries) {
    if (TIn* field = entry(name)) field->setText(text);
  }
  for (const auto& [name, checked] : values.markers) {
    if (TMarker* field = marker(name)) field->setChecked(checked);
  }
  Raster->setIndex(values.raster);
  Feld->setIndex(values.feld);
  Ziel->setIndex(values.ziel);
  Format->setIndex(values.format);
  F_Editor->setColour(values.editorColour);
  F_Raster->setColour(values.gridColour);
  Schrift->delListe(-1);
  for (const std::string& name : values.fonts) Schrift->addDaten(name, nullptr, false);
  // Set after the list is filled, because the index counts into the fonts just added.
  Schrift->setIndex(values.font);
}

// The counterpart of load(), used for the range check and for applying. It reads every registered
// control, hidden ones included, and so reflects the form as it stands, not as it was loaded.
OptionsValues TForm4::values() const {
  OptionsValues values;
  for (const auto& [name, field] : m_entries) values.entries[name] = field->text();
  for (const auto& [name, field] : m_markers) values.markers[name] = field->isChecked();
  values.raster = Raster->getIndex();
  values.feld = Feld->getIndex();
  values.ziel = Ziel->getIndex();
  values.format = Format->getIndex();
  values.editorColour = F_Editor->colour();
  values.gridColour = F_Raster->colour();
  // The font list goes back along with the index, which means nothing without it.
  for (int index = 0; index < Schrift->getCount(); ++index) values.fonts.push_back(*Schrift->getString(index));
  values.font = Schrift->getIndex();
  return values;
}

// A fixed format overwrites width and height and locks both fields. When FixedFormatSize has no
// size for the index, the fields keep their text and become editable.
void TForm4::FormatChange() {
  TIn* breite = entry("Breite");
  TIn* hoehe = entry("Hoehe");
  const std::optional<FormatSize> size = FixedFormatSize(Format->getIndex());
  if (size) {
    breite->setText(size->breite);
    hoehe->setText(size->hoehe);
  }
  breite->setEnabled(!size);
  hoehe->setEnabled(!size);
}

void TForm4::F_EditorMouseDown(ColourSwatch& sender) {
  // Offers the two current colours as the picker's custom colours. The vector is local, so changes
  // the picker makes to it are dropped.
  std::vector<COLORREF> custom = {F_Editor->colour(), F_Raster->colour()};
  const std::optional<COLORREF> chosen = currentUiServices().chooseColour(sender.colour(), &custom);
  // On cancel the swatch keeps its colour.
  if (!chosen) return;
  sender.setColour(*chosen);
  F_Editor->update();
  F_Raster->update();
}

void TForm4::Button3Click() {
  FileDialogRequest request;
  request.filter = "Schriftfelddatei|*.kff";
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  if (!chosen) return;
  // The field and the setting behind it hold Windows-1252 text; the new
  // project turns it back into the system's bytes when it reads the file.
  // A path with characters beyond it would come back as another path, one
  // that names no file, so it is refused here where the user chose it.
  const std::optional<std::string> field = cp1252::fromUtf8Exactly(chosen->path);
  if (!field) {
    // The umlauts are written as UTF-8 bytes because the text is joined with chosen->path, which
    // is UTF-8 too.
    currentUiServices().messageBox(
        "Der Pfad enth\xC3\xA4lt Zeichen, die das Feld \"Datei\" nicht aufnehmen kann:\n" + chosen->path +
            "\nBitte eine Datei w\xC3\xA4hlen, deren Pfad nur westeurop\xC3\xA4ische Zeichen "
            "(Windows-1252) enth\xC3\xA4lt.",
        "Option", MB_OK | MB_ICONWARNING);
    return;
  }
  // Choosing a file also switches the title block choice to the entry that takes it from a file.
  // Both controls change only here, so a cancelled or refused choice leaves them as they were.
  Feld->setIndex(kFeldAusDatei);
  entry("Datei")->setText(*field);
}

void TForm4::accept() {
  // Checks the form as a whole, on all pages, and reports one error at a time; the user presses OK
  // again after correcting it.
  if (const std::optional<OptionRangeError> error = FindOptionOutOfRange(values())) {
    currentUiServices().messageBox(error->message, "Option", MB_OK | MB_ICONWARNING);
    if (TIn* field = entry(error->field)) {
      for (int page = 0; page < PageControl1->count(); ++page) {
        // isAncestorOf also finds fields nested in group boxes. The page has to be brought forward
        // before setFocus, since a field on a hidden page cannot take the focus.
        if (PageControl1->widget(page)->isAncestorOf(field)) PageControl1->setCurrentIndex(page);
      }
      field->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  QDialog::accept();
}

// Runs the options command from start to end. The form is passed in and refilled from the settings
// on each call, so input left from a cancelled run does not come back for values that LoadOptions
// supplies.
void Option1Click(EditorState& state, DialogHost& host, TForm4& form, const std::vector<std::string>& fonts) {
  form.useGridList(host.gridChoice());
  OptionsValues values = LoadOptions(state.settings);
  // The callback gets pointers to both the font list and the selected index, so the values must be
  // loaded before this loop and handed to the form after it.
  for (const std::string& family : fonts) FontEnumCallback(family.c_str(), &values.fonts, &values.font);
  form.load(values);
  form.FormShow();
  // Any result other than Accepted leaves the settings untouched.
  if (host.runToolDialog(form) != QDialog::Accepted) return;
  // The controls are read after the dialog has closed, which works because the caller owns the
  // form. The sheet is repainted only when ApplyOptions returns true.
  if (ApplyOptions(form.values(), state.settings)) host.repaintSheet();
}

}  // namespace kd
