/*
 * Builds the dialog's widgets in code and moves a symbol's properties between them and a
 * SymbolPropertiesTables bundle. load fills the bundle from the record, copies its plain fields
 * into the widgets and ends in FormShow, which lists the groups and resets the change marks. While
 * the user edits, the cell and button handlers set a table's TabID to 1 and keep dependent cells
 * and the choice button up to date. collect then copies the fields and four of those marks back
 * into the bundle, so it has to run before the next load or FormShow clears them.
 */
#include "mainwindow/windows/symbol_properties_dialog.h"

#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <cstdlib>
#include <initializer_list>
#include <optional>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "library/alternative_table_view.h"
#include "library/library_database.h"
#include "platform/core/cp1252.h"
#include "platform/core/ui_services.h"
#include "platform/qt/canvas.h"
#include "platform/qt/qt_text_metrics.h"

namespace kd {

namespace {

// A definition name has 40 characters with its NUL.
constexpr int kNameLength = 39;
constexpr TColor kSwatchOutline = 0;
// How a table draws its spanning blue title: 16-point bold, 4 pixels from
// the left inside a 2-pixel frame.
constexpr int kTableTitlePoints = 16;
constexpr int kTableTextInset = 4;
constexpr int kTableFrame = 2;

// Nothing checks `count` against the array, so the number at each call has to follow the length of
// the array passed.
StringList listOf(const char* const* names, int count) {
  StringList list;
  for (int index = 0; index < count; ++index) list.add(names[index]);
  return list;
}

StringList colourNames() {
  StringList list;
  for (const PenColour& colour : kPenColours) list.add(colour.name);
  return list;
}

TIconTab* makeTable(QWidget* page, const char* name, int x, int y, int width, int height) {
  auto* table = new TIconTab(page);
  table->setObjectName(QString::fromLatin1(name));
  table->setGeometry(x, y, width, height);
  // Each column is at least as wide as its title.
  table->AutoBreite = true;
  table->MitUeberschrift = true;
  return table;
}

}  // namespace

// The tables are made first because m_tables is constructed from four of them at the end, and
// load, collect and tables() dereference m_tables without a check. Widgets made here belong to
// their Qt parents, so no destructor code deletes them.
TSymEigenschaften::TSymEigenschaften(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SymEigenschaften"));
  setWindowTitle(QStringLiteral("Symboleigenschaften"));
  setWindowFlag(Qt::Tool);
  setFixedSize(420, 420);

  Mat_Name = new TIn(this);
  Mat_Name->setObjectName(QStringLiteral("Mat_Name"));
  Mat_Name->setCaption("Name");
  Mat_Name->setMaxLength(kNameLength);
  Mat_Name->setGeometry(8, 8, 404, 21);
  auto* groupLabel = new QLabel(QStringLiteral("Gruppe"), this);
  groupLabel->setObjectName(QStringLiteral("Label1"));
  groupLabel->setGeometry(8, 36, 40, 16);
  Mat_Gruppe = new TAuswahl(this);
  Mat_Gruppe->setObjectName(QStringLiteral("Mat_Gruppe"));
  Mat_Gruppe->setGeometry(48, 34, 364, 21);
  FRG_Quer = new TMarker(this);
  FRG_Quer->setObjectName(QStringLiteral("FRG_Quer"));
  FRG_Quer->setCaption("Freigabe f\xFCr Querverweise");
  FRG_Quer->setGeometry(8, 60, 200, 21);
  FRG_Fuse = new TMarker(this);
  FRG_Fuse->setObjectName(QStringLiteral("FRG_Fuse"));
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // "be" of "bersicht" would be read as part of \xFC.
  FRG_Fuse->setCaption(
      "Freigabe f\xFCr Sicherungs\xFC"
      "bersicht");
  FRG_Fuse->setGeometry(212, 60, 200, 21);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(8, 88, 404, 292);
  // The pages start without a parent; addTab hands them to the page control, which then owns them
  // and the tables on them.
  auto* pagesPage = new QWidget;
  auto* pensPage = new QWidget;
  auto* altPage = new QWidget;
  PageControl1->addTab(pagesPage, QStringLiteral("Seiten / Optionen"));
  PageControl1->addTab(pensPage, QStringLiteral("Stifte / Parameter"));
  PageControl1->addTab(altPage, QStringLiteral("Alternativtexte"));

  Seiten = makeTable(pagesPage, "Seiten", 4, 4, 190, 230);
  Optionen = makeTable(pagesPage, "Optionen", 200, 4, 190, 230);
  Button3 = makeButton(pagesPage, "Button3", "Seite L\xF6schen", 4, 238, 100);
  Button4 = makeButton(pagesPage, "Button4", "Option L\xF6schen", 200, 238, 100);
  Stifte = makeTable(pensPage, "Stifte", 4, 4, 386, 110);
  Button6 = makeButton(pensPage, "Button6", "Stift L\xF6schen", 4, 118, 100);
  Parameter = makeTable(pensPage, "Parameter", 4, 146, 386, 88);
  Button7 = makeButton(pensPage, "Button7", "Parameter L\xF6schen", 4, 238, 120);
  Alter = makeTable(altPage, "Alter", 4, 4, 386, 230);
  // A choice is typed down its column, key by key.
  Alter->ColSelect = true;
  // Until a choice column can be deleted the button names none; it then
  // names the column it deletes and keeps that name while switched off.
  Button5 = makeButton(altPage, "Button5", "Wahl L\xF6schen", 4, 238, 120);

  Button1 = makeButton(this, "Button1", "OK", 256, 390, 75);
  Button2 = makeButton(this, "Button2", "Abbruch", 337, 390, 75);
  Button1->onClick = [this](InputControl&) { accept(); };
  Button2->onClick = [this](InputControl&) { reject(); };
  // These four buttons share one handler, which tells them apart by address. `button` is captured
  // by value because the loop variable is gone when a click arrives.
  for (TTaste* button : {Button3, Button4, Button6, Button7}) {
    button->onClick = [this, button](InputControl&) { Button3Click(*button); };
  }
  Button5->onClick = [this](InputControl&) { Button5Click(); };

  for (TIconTab* table : {Seiten, Optionen, Parameter, Alter}) {
    table->OnCellChange = [this](TIconTab& sender, int row, int col, std::string& text, int, bool&) {
      SeitenCellChange(sender, row, col, text);
    };
  }
  // Pens have their own handler since a colour may come from the colour dialog. The callback
  // returns false on cancel and leaves `colour` as it was; the table is marked as changed in
  // either case.
  Stifte->OnCellChange = [this](TIconTab& sender, int row, int col, std::string& text, int, bool&) {
    PenCellChanged(sender, row, col, text, [](std::uint32_t& colour) {
      const std::optional<COLORREF> chosen = currentUiServices().chooseColour(colour, nullptr);
      if (!chosen) return false;
      colour = *chosen;
      return true;
    });
    sender.TabID = 1;
  };
  // The choice lists live as long as the dialog; the editor only borrows them.
  static const StringList kCombinations = listOf(kOptionCombinations, 3);
  static const StringList kStyles = listOf(kPenStyles, 4);
  static const StringList kColours = colourNames();
  // The handler captures nothing and can still name the list because the list is static; an
  // ordinary local would be gone by the time a cell is edited. Columns other than 1 leave the
  // filter untouched.
  Optionen->OnGetFilter = [](TIconTab&, Filter_Struct& filter, int, int col) {
    if (col != 1) return;
    filter.InputArt = 1;
    filter.List = &kCombinations;
  };
  Stifte->OnGetFilter = [](TIconTab&, Filter_Struct& filter, int, int col) {
    if (col == 2) {
      filter.InputArt = 1;
      filter.List = &kStyles;
    } else if (col == 3) {
      filter.InputArt = 1;
      filter.List = &kColours;
    }
  };
  // A swatch of the pen's colour in its colour cell.
  Stifte->OnUserDraw = [](TIconTab& sender, int row, int col, Canvas& canvas, const DeviceRect& rect,
                          const std::string&, TAnzeigeFormat, RowArt, int) {
    // Rows 0 and 1 and rows without a colour name get no swatch. The colour itself is read from
    // column 6 as a decimal number; text that does not start with a number gives 0, which is
    // black.
    if (col != 3 || row < 2 || sender.GetCell(3, row, 0).empty()) return;
    const auto colour = static_cast<COLORREF>(std::strtoul(sender.GetCell(6, row, 0).c_str(), nullptr, 10));
    canvas.brush().setColor(colour);
    canvas.pen().setColor(kSwatchOutline);
    canvas.rectangle(rect.left + 2, rect.top + 2, rect.right - 3, rect.bottom - 3);
  };

  fitOptionsTitle();
  m_tables = std::make_unique<SymbolPropertiesTables>(*Seiten, *Optionen, *Stifte, *Parameter);
}

void TSymEigenschaften::fitOptionsTitle() {
  // The options table's blue title, "Definierte Optionen" in 16-point bold,
  // can be wider than the table's designed 190 pixels. The table takes the
  // room the title needs beside its frame and a vertical bar (many options
  // bring one); the dialog, its page control and its full-width rows widen
  // with it, and OK and Abbruch stay at the right edge.
  Font title(static_cast<TableModel&>(*Optionen).font());
  title.setSize(kTableTitlePoints);
  title.setStyle(title.style() | kFontBold);
  const int bar = Optionen->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Optionen);
  // The inset and the frame count on both sides. With a title of 180 pixels and a bar of 17,
  // needed is 180 + 8 + 4 + 17 = 209, so a 190-pixel table grows by 19 and the dialog goes from
  // 420 to 439.
  const int needed =
      currentTextMetrics().textExtent(title, "Definierte Optionen").cx + 2 * kTableTextInset + 2 * kTableFrame + bar;
  const int grow = needed - Optionen->width();
  // The layout only ever widens; a title that already fits leaves the designed sizes alone.
  if (grow <= 0) return;
  setFixedSize(width() + grow, height());
  // Optionen ends at the same x as the full-width tables (200 + 190 = 4 + 386), so one common
  // growth keeps their right edges in line. Seiten lies to its left and keeps its size.
  for (QWidget* row :
       std::initializer_list<QWidget*>{Mat_Name, Mat_Gruppe, PageControl1, Optionen, Stifte, Parameter, Alter}) {
    row->resize(row->width() + grow, row->height());
  }
  for (QWidget* button : std::initializer_list<QWidget*>{Button1, Button2})
    button->move(button->x() + grow, button->y());
}

TSymEigenschaften::~TSymEigenschaften() = default;

// The caller sets `keys` beforehand, as they go into the alternative-text record. m_groupKey has
// to be set before FormShow, which looks for it among the groups, and FormShow comes last so that
// marks set while the tables were being filled do not count as edits.
void TSymEigenschaften::load(const Bearbeitungsdefinition& editing, const Gruppendefinition* groups) {
  SymbolPropertiesTables& form = *m_tables;
  LoadSymbolProperties(editing, form);
  Mat_Name->setText(form.name);
  m_groupKey = form.groupKey;
  FRG_Quer->setChecked(form.crossReferences);
  FRG_Fuse->setChecked(form.fuseOverview);
  Seiten->SetEditCol(0x1, 0);
  Optionen->SetEditCol(0x3, 0);
  Stifte->SetEditCol(0xF, 0);
  Parameter->SetEditCol(0x3, 0);
  AlternativTabelle record;
  record.kind = kAltTableTexts;
  record.altTexts = ShownEditAltTexts(editing);
  record.keys = keys;
  FillAlternativTabelle(*Alter, record, true);
  FormShow(groups);
}

void TSymEigenschaften::FormShow(const Gruppendefinition* groups) {
  Mat_Gruppe->delListe(-1);
  Mat_Gruppe->addDaten("Keine Zuordnung", nullptr, false);
  // Index 0 is "Keine Zuordnung" and stays chosen when no listed group has the key. If two had it,
  // the later one would win.
  int chosen = 0;
  for (const Gruppendefinition* group = groups; group != nullptr; group = group->next) {
    if (group->art != 0) continue;
    // The entry carries the group's own address, which collect reads back and dereferences, so the
    // group list must stay alive and unmoved until then.
    Mat_Gruppe->addDaten(group->name, const_cast<Gruppendefinition*>(group), false);
    if (static_cast<std::int64_t>(group->id) == m_groupKey) chosen = Mat_Gruppe->getCount() - 1;
  }
  Mat_Gruppe->setIndex(chosen);
  PageControl1->setCurrentIndex(0);
  for (TIconTab* table : {Seiten, Optionen, Stifte, Parameter, Alter}) table->TabID = 0;
  UpdateWahlButton();
}

void TSymEigenschaften::collect() {
  SymbolPropertiesTables& form = *m_tables;
  // Cuts the name to 39 characters even if the field holds more, leaving room for the NUL in the
  // record.
  form.name = Mat_Name->text().substr(0, kNameLength);
  const auto* group = static_cast<const Gruppendefinition*>(Mat_Gruppe->getIndexZeiger());
  form.groupKey = group != nullptr ? static_cast<std::int64_t>(group->id) : 0;
  form.crossReferences = FRG_Quer->isChecked();
  form.fuseOverview = FRG_Fuse->isChecked();
  // Only these four tables report their marks here; the mark of Alter stays in its own TabID.
  form.changed[kPagesTable] = Seiten->TabID;
  form.changed[kOptionsTable] = Optionen->TabID;
  form.changed[kPensTable] = Stifte->TabID;
  form.changed[kParametersTable] = Parameter->TabID;
}

// Any sender other than Button3, Button4 and Button6 falls through to Parameter, so a further
// button wired to this handler needs its own case in the chain. Without a current row nothing
// happens.
void TSymEigenschaften::Button3Click(TTaste& sender) {
  TIconTab* table = &sender == Button3   ? Seiten
                    : &sender == Button4 ? Optionen
                    : &sender == Button6 ? Stifte
                                         : Parameter;
  const SymbolTable which = table == Seiten     ? kPagesTable
                            : table == Optionen ? kOptionsTable
                            : table == Stifte   ? kPensTable
                                                : kParametersTable;
  const int row = table->GetRow();
  if (row < 0) return;
  // A refused deletion shows the message and returns before the mark is set, so the table does not
  // count as changed.
  if (!DeleteTableRow(*table, which, row)) {
    // The message box takes UTF-8; the message is Windows-1252.
    currentUiServices().messageBox(cp1252::toUtf8(kFirstPageMessage), "Achtung", MB_OK);
    return;
  }
  table->TabID = 1;
}

// An empty caption means that no choice column can be deleted. It has to be called after whatever
// may add or remove such a column, as FormShow, Button5Click and SeitenCellChange do.
void TSymEigenschaften::UpdateWahlButton() {
  const std::string caption = WahlButtonCaption(*Alter);
  Button5->setEnabled(!caption.empty());
  if (!caption.empty()) Button5->setCaption(caption);
}

void TSymEigenschaften::Button5Click() {
  if (!DeleteWahlColumn(*Alter)) return;
  UpdateWahlButton();
  Alter->TabID = 1;
}

// Alter takes a path of its own because typing there can change which column the button would
// delete; the button is updated only after AlterCellChanged has run. The other tables pass the
// typed row and text to EntryRowTyped.
void TSymEigenschaften::SeitenCellChange(TIconTab& sender, int row, int col, const std::string& text) {
  sender.TabID = 1;
  if (&sender == Alter) {
    AlterCellChanged(*Alter, col);
    UpdateWahlButton();
    return;
  }
  EntryRowTyped(sender, row, text);
}

}  // namespace kd
