// The table control's text export, clipboard and HTML copies, mail link,
// built-in menu and printing.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>
#include <QUrlQuery>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "controls/input/date_time_field.h"
#include "controls/table/icon_tab_export.h"
#include "icon_tab_test_support.h"
#include "platform/core/clock.h"
#include "platform/core/cp1252.h"
#include "platform/core/date_time.h"
#include "platform/qt/qt_text.h"
#include "render/printing.h"
#include "support/failing_paths.h"
#include "support/scratch_folder.h"

namespace kd::test {
namespace {

// Reads in binary mode, so the "\r\n" line ends reach the comparison unchanged on every platform.
// A file that can't be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Adds a small sample table and a scratch folder to the table fixture; the printing tests build on
// it.
class IconTabExportTest : public IconTabTest {
 protected:
  // Both data rows have "x" in the first column, which gives grouping a repeated value to
  // suppress.
  void fillSample() { fill({{"A", "B"}, {"x", "y"}, {"x", "z"}}); }

  // Its own folder: one named after an object's address could be another
  // test process's at the same time.
  ScratchFolder scratch{"kordala_export"};
  // A reference into scratch, which must therefore stay declared above it: members are initialised
  // in the order of their declaration.
  const std::filesystem::path& folder = scratch.path();
};

// Kinds 1 to 3 choose tab, semicolon or hash and 4 to 6 the same with grouping; the other numbers
// tried fall back to hash. Grouping needs both the table's Group and a kind from 4 to 6. It writes
// a single space for a repeated value, so the number of columns stays the same.
TEST_F(IconTabExportTest, ExportWritesTheTableBytesOfEachKind) {
  struct Case {
    const char* name;
    int kind;
    bool group;
    std::string expected;
  };
  const Case cases[] = {
      {"tab", 1, false, "A\tB\r\nx\ty\r\nx\tz\r\n"},
      {"semicolon", 2, false, "A;B\r\nx;y\r\nx;z\r\n"},
      {"hash", 3, false, "A#B\r\nx#y\r\nx#z\r\n"},
      {"kind 0 is hash", 0, false, "A#B\r\nx#y\r\nx#z\r\n"},
      {"kind 7 is hash", 7, false, "A#B\r\nx#y\r\nx#z\r\n"},
      {"grouped tab", 4, true, "A\tB\r\nx\ty\r\n \tz\r\n"},
      {"grouping only for kinds 4-6", 1, true, "A\tB\r\nx\ty\r\nx\tz\r\n"},
      {"grouped hash", 6, true, "A#B\r\nx#y\r\n #z\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in every case, also to false, so that no case inherits grouping from the one before.
    tab.Group = c.group;
    fillSample();
    const std::filesystem::path file = folder / "out.txt";
    tab.Export(file.string(), c.kind);
    EXPECT_EQ(readFile(file), c.expected);
  }
  // An export that succeeds shows no message box.
  EXPECT_TRUE(ui.messages().empty());
}

// Regression: a value holding the separator was written as it is, so
// "a;b" split into two columns. A value holding the separator, a double
// quote or a line break is quoted, its quotes doubled; other separators and
// a single quote need nothing.
TEST_F(IconTabExportTest, ExportQuotesValuesThatWouldSplitHidesHiddenColumnsAndClosesShortLists) {
  // The third argument marks column 2 as hidden. Its texts "geheim", "h1" and "h2" must not turn
  // up in the exported text.
  tab.SetTabelle(3, 3, 2, 0);
  const char* texts[3][3] = {{"A", "B", "geheim"}, {"a;b", "c", "h1"}, {"d", "e", "h2"}};
  for (unsigned row = 0; row < 3; ++row)
    for (unsigned col = 0; col < 3; ++col) tab.SetCell(row, col, texts[row][col]);
  tab.FEndUpdate(false);
  // The same value "a;b" is quoted for kind 2, where the semicolon separates, and left bare for
  // kind 1, where the tab does.
  EXPECT_EQ(exportText(*tab.CurTab, 2), "A;B\r\n\"a;b\";c\r\nd;e\r\n");
  EXPECT_EQ(exportText(*tab.CurTab, 1), "A\tB\r\na;b\tc\r\nd\te\r\n");

  struct Case {
    const char* value;
    int kind;
    const char* written;
  };
  // A quote alone is reason enough for quoting: 5" Rohr holds no separator, yet is written as an
  // opening quote, 5, two quotes, the rest and a closing quote. A line break inside quotes stays
  // part of the value, both as "\r\n" and as a lone "\n". An empty value is written as nothing,
  // without quotes.
  const Case cases[] = {
      {"ABC-1;'x", 2, "\"ABC-1;'x\""},
      {"ABC-1'x", 2, "ABC-1'x"},
      {"5\" Rohr", 2, "\"5\"\" Rohr\""},
      {"a\tb", 1, "\"a\tb\""},
      {"a\tb", 3, "a\tb"},
      {"1#2", 3, "\"1#2\""},
      {"Zeile 1\r\nZeile 2", 1, "\"Zeile 1\r\nZeile 2\""},
      {"a\nb", 2, "\"a\nb\""},
      {"", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The value stands in the first column with "z" after it, so a missing quote would show as a
    // third column in the line.
    fill({{"A", "B"}, {c.value, "z"}});
    const char separator = c.kind == 1 ? '\t' : c.kind == 2 ? ';' : '#';
    EXPECT_EQ(exportText(*tab.CurTab, c.kind),
              std::string("A") + separator + "B\r\n" + c.written + separator + "z\r\n");
  }
  // The clipboard's plain-text copy stays as shown.
  fill({{"A", "B"}, {"a\tb", "\"z\""}});
  // The copy also differs from the export at its end: no line break follows the last row.
  EXPECT_EQ(tableCopyText(*tab.CurTab), "A\tB\r\na\tb\t\"z\"");

  // The cell list ends inside row 1: that line closes after its last cell.
  fill({{"A", "B"}, {"x", "y"}, {"x", "z"}});
  // The cells are stored row by row as A, B, x, y, x, z. Removing index 3 three times takes out y,
  // x and z, since the later entries move up after each removal.
  for (int drop = 0; drop < 3; ++drop) tab.CurTab->Cells.remove(3);  // keep A, B, x
  // Row 2 has no cells left and writes no line at all.
  EXPECT_EQ(exportText(*tab.CurTab, 1), "A\tB\r\nx\r\n");
}

// Regression: the message named neither the file nor the reason. Both are
// named; nothing is written.
TEST_F(IconTabExportTest, ExportFailuresNameTheFileAndTheReasonAndLeaveTheTargetAlone) {
  const std::filesystem::path existing = folder / "alt.txt";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // export tries the same path.
  std::ofstream(existing) << "alt";
  // No current table: the file is named, the system has no reason to give.
  tab.Export(existing.string(), 1);
  ASSERT_EQ(ui.messages().size(), 1U);
  EXPECT_EQ(ui.messages()[0].text, "Datei konnte nicht gespeichert werden!\nDatei: " + existing.string());
  fillSample();
  const std::filesystem::path targets = folder / "ziel";
  std::filesystem::create_directory(targets);
  const std::vector<FailingPath> failing = unwritablePaths(targets, "out.txt");
  for (const FailingPath& path : failing) {
    SCOPED_TRACE(path.name);
    // The recorder keeps the boxes of earlier cases, so the test notes the count and expects
    // exactly one more.
    const std::size_t shown = ui.messages().size();
    tab.Export(path.path, 1);
    ASSERT_EQ(ui.messages().size(), shown + 1);
    const RecordedMessageBox& box = ui.messages().back();
    // rfind with start position 0 can match only at the beginning, which makes this a test for the
    // prefix.
    EXPECT_EQ(box.text.rfind("Datei konnte nicht gespeichert werden!\n", 0), 0U);
    EXPECT_TRUE(namesFileAndReason(box.text, path));
    EXPECT_EQ(box.caption, "Fehler");
    EXPECT_EQ(box.flags, MB_OK);
  }
  // The failed export of the missing table must not have emptied or replaced the file that was
  // there.
  EXPECT_EQ(readFile(existing), "alt");
  // Only the folders the cases made, all of them empty.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(targets), {}),
            static_cast<std::ptrdiff_t>(failing.size() - 1));
  EXPECT_TRUE(std::filesystem::is_empty(targets / "ordner-out.txt"));
}

TEST_F(IconTabExportTest, OnExportAsksForTheFileAndKind) {
  // No rows: no dialog.
  tab.SetTabelle(0, 2, -1, 0);
  // Rows and RowDefs are emptied by hand too, so the table has no rows whatever SetTabelle makes
  // of a count of 0.
  tab.CurTab->Rows = 0;
  tab.CurTab->RowDefs.clear();
  tab.OnExport();
  EXPECT_TRUE(ui.fileDialogs().empty());

  tab.Group = true;
  fillSample();
  // The three scripted answers are used up in order. The first has no extension and gets ".txt"
  // added; the second keeps its ".csv" although the filters name only "*.txt"; the third stands
  // for a cancelled dialog.
  ui.scriptFileDialog(FileDialogResult{(folder / "out").string(), 5});
  ui.scriptFileDialog(FileDialogResult{(folder / "out.csv").string(), 1});
  ui.scriptFileDialog(std::nullopt);
  tab.OnExport();
  tab.OnExport();
  tab.OnExport();
  ASSERT_EQ(ui.fileDialogs().size(), 3U);
  const FileDialogRequest& request = ui.fileDialogs()[0];
  EXPECT_EQ(request.title, "Exportieren in Datei");
  // The filter index counts from 1 and is used directly as the export kind: entry 5, group with
  // semicolon, is kind 5.
  EXPECT_EQ(request.filterIndex, 1);
  std::vector<std::string> names;
  for (const FileFilterEntry& entry : parseFileFilter(request.filter)) {
    names.push_back(entry.description);
    EXPECT_EQ(entry.patterns, "*.txt");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Tabulator", "Trennzeichen(;)", "Trennzeichen(#)", "Gruppe+Tabulator",
                                             "Gruppe+Trennzeichen(;)", "Gruppe+Trennzeichen(#)"}));
  // Kind 5 groups, so the second "x" is a space; kind 1 below writes it out although Group is
  // still on.
  EXPECT_EQ(readFile(folder / "out.txt"), "A;B\r\nx;y\r\n ;z\r\n");
  EXPECT_EQ(readFile(folder / "out.csv"), "A\tB\r\nx\ty\r\nx\tz\r\n");
  // Two files from three calls: the cancelled dialog wrote nothing.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

TEST_F(IconTabExportTest, HtmlCopyOfAllTablesWithCaption) {
  tab.Group = true;
  tab.SetCaption("Liste");
  // The umlaut is given as a single cp1252 byte and must come out as an entity; "<" is escaped
  // too. The three rows with "G" are there for the row span, and the empty value shows what fills
  // a blank cell.
  fill({{"Name", "Wert"}, {std::string("äb"_w1252), "a<b"}, {"G", "1"}, {"G", "2"}, {"G", ""}});
  tab.SetRowArt(1, kRowArtGreyHeading);
  // A second table in the same control; the copy puts both into one document with a line break
  // between them.
  fill({{"Teil 2", ""}, {"u", "v"}}, 1);
  tab.SetRowArt(0, kRowArtSpanningTitle);

  std::string out;
  tab.HTMLKopie(&out, false);
  // The grouped "G" is written once with rowspan=3, and the next two rows leave that cell out, or
  // the row would have one column too many. The grey heading row differs from an ordinary one only
  // by its colour, while the spanning title becomes one cell over both columns.
  const std::string html =
      "<html>\r\n<body>\r\n"
      "<caption><h2>\r\nListe\r\n</h2></caption>\r\n"
      "<table cellspacing=0 cellpadding=3 border=1>\r\n"
      "<tr bgcolor=#dddddd>\r\n<th>Name</th>\r\n<th>Wert</th>\r\n</tr>\r\n"
      "<tr bgcolor=#dddddd>\r\n<td>&auml;b</td>\r\n<td>a&lt;b</td>\r\n</tr>\r\n"
      "<tr>\r\n<td valign=top  rowspan=3>G</td>\r\n<td>1</td>\r\n</tr>\r\n"
      "<tr>\r\n<td>2</td>\r\n</tr>\r\n"
      "<tr>\r\n<td>&nbsp;</td>\r\n</tr>\r\n"
      "</table>\r\n<br>\r\n"
      "<table cellspacing=0 cellpadding=3 border=1>\r\n"
      "<tr>\r\n<td align=left colspan=2>Teil 2</td></tr>\r\n"
      "<tr>\r\n<td>u</td>\r\n<td>v</td>\r\n</tr>\r\n"
      "</table>\r\n</body>";
  // Nine digits and the closing NUL.
  char total[10];
  // Offsets count bytes from the start of the header. Padding them to nine digits keeps the header
  // at 151 bytes whatever the size of the HTML, so its length can be used inside itself. The end
  // is 151 plus the HTML size. The fragment starts at 159, which is 151 plus the 8 bytes of
  // "<html>" and its line break.
  std::snprintf(total, sizeof total, "%09zu", 151 + html.size());
  const std::string header = std::string("Version:1.0\r\nStartHTML:000000151\r\nEndHTML:") + total +
                             "\r\nStartFragment:000000159\r\nEndFragment:" + total +
                             "\r\nStartSelection:000000159\r\nEndSelection:" + total + "\r\n";
  // Guards the constant used above: if the header text changes its length, the start and end
  // offsets have to change with it.
  EXPECT_EQ(header.size(), 151U);
  EXPECT_EQ(out, header + html);

  // Appending adds the HTML text alone.
  std::string appended = "vorher";
  // With the second argument true the text is added behind what is there, without the offset
  // header; with false it is written with the header.
  tab.HTMLKopie(&appended, true);
  EXPECT_EQ(appended, "vorher" + html);
}

TEST_F(IconTabExportTest, ClipboardCopiesAndPaste) {
  QClipboard& clipboard = *QApplication::clipboard();
  fillSample();
  tab.OnTabKopie();
  // One copy offers two forms, plain text and HTML, and the receiving program takes the one it
  // prefers.
  EXPECT_EQ(clipboard.mimeData()->text(), "A\tB\r\nx\ty\r\nx\tz");
  EXPECT_TRUE(clipboard.mimeData()->html().startsWith("<html>"));

  // Without a selected data row the cell copy leaves the clipboard alone.
  clipboard.setText("vorher");
  tab.OnZellKopie();
  EXPECT_EQ(clipboard.text(), "vorher");
  // Row 2, column 1 is the cell "z". The copy needs a selected data row as well as a current
  // column.
  tab.SetRow(2);
  tab.CurCol = 1;
  tab.OnZellKopie();
  EXPECT_EQ(clipboard.mimeData()->text(), "z");
  // The cell copy replaces the whole clipboard content, so no HTML of the earlier table copy is
  // left behind.
  EXPECT_FALSE(clipboard.mimeData()->hasHtml());

  std::string target = "abcd";
  // The position counts from 1 and the text goes in before that character: position 3 in "abcd"
  // gives "ab" + "z" + "cd", position 1 puts it in front.
  EXPECT_TRUE(tab.TextPaste(&target, 3));
  EXPECT_EQ(target, "abzcd");
  // The explicit length 3 carries the NUL into the clipboard; without it fromLatin1 would stop
  // there itself and the case would test nothing.
  clipboard.setText(QString::fromLatin1("q\0r", 3));  // the text ends at its NUL
  EXPECT_TRUE(tab.TextPaste(&target, 1));
  EXPECT_EQ(target, "qabzcd");
  // A null target and an empty clipboard both return false, and the target keeps its text.
  EXPECT_FALSE(tab.TextPaste(nullptr, 1));
  clipboard.clear();
  EXPECT_FALSE(tab.TextPaste(&target, 1));
  EXPECT_EQ(target, "qabzcd");
}

TEST_F(IconTabExportTest, MailLinkCarriesCaptionAndBodyWhole) {
  fillSample();
  // Unencoded, "&" and "=" would start a further query item and "#" would cut the query off.
  // Percent-encoding has to keep the caption in one piece.
  tab.SetCaption("Liste&to=x@y.z#1");
  tab.OnEMail();
  ASSERT_EQ(ui.urls().size(), 1U);
  const QUrl url(fromUtf8(ui.urls()[0]));
  EXPECT_EQ(url.scheme(), "mailto");
  // No recipient is filled in, and the "to=" from the caption must not become one.
  EXPECT_TRUE(url.path().isEmpty());
  const QUrlQuery query(url);
  const auto items = query.queryItems(QUrl::FullyDecoded);
  // Exactly two items prove that the caption didn't split the query.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].first, "Subject");
  EXPECT_EQ(items[0].second, "Liste&to=x@y.z#1 ");
  EXPECT_EQ(items[1].first, "body");
  EXPECT_EQ(items[1].second,
            QString::fromUtf8("Bitte Tabelle per Hand einfügen. Text markieren und klick auf 'Einfügen'"));
  // The link doesn't carry the table. It goes to the clipboard as HTML, and the mail body asks the
  // user to paste it; the plain-text form is just "Tab".
  const QMimeData& mime = *QApplication::clipboard()->mimeData();
  EXPECT_EQ(mime.text(), "Tab");
  // In the HTML the same caption is escaped by other rules: "&" becomes an entity and "#" stays.
  EXPECT_TRUE(mime.html().contains("Liste&amp;to=x@y.z#1"));
  EXPECT_TRUE(mime.html().contains("<td>z</td>"));
}

TEST_F(IconTabExportTest, BuiltInMenuAndPrintTitle) {
  ASSERT_NE(tab.builtInMenu(), nullptr);
  QStringList captions;
  for (QAction* action : tab.builtInMenu()->actions()) captions << action->text();
  EXPECT_EQ(captions, (QStringList{"Tabelle Drucken", "Zelle Kopieren", "Tabelle Kopieren", "Tabelle Exportieren",
                                   "Tabelle Senden (E-Mail)"}));
  int druck = 0;
  int printers = 0;
  // With an OnDruck handler set, the menu entry calls the handler in place of the built-in
  // printing. The factory below counts its calls to prove that no printer was asked for.
  tab.OnDruck = [&](TIconTab&) { ++druck; };
  tab.PrintDeviceFactory = [&] {
    ++printers;
    return std::unique_ptr<PrintDevice>();
  };
  fillSample();
  tab.builtInMenu()->actions()[0]->trigger();
  EXPECT_EQ(druck, 1);
  EXPECT_EQ(printers, 0);

  const double von = *encodeDate(2024, 3, 1);
  const double bis = *encodeDate(2024, 3, 31);
  const double am = *encodeDate(2024, 3, 5);
  EXPECT_EQ(TIconTab::PrintTitle("Liste", zaVonBis, von, bis), "Liste vom 01.03.2024 bis 31.03.2024");
  // The single-day form takes its date from the second argument, so the -1 in the first is not
  // used. The from form reads only the first date and the until form only the second.
  EXPECT_EQ(TIconTab::PrintTitle("Liste", zaAm, -1, am), "Liste am 05.03.2024");
  EXPECT_EQ(TIconTab::PrintTitle("Liste", zaVon, von, bis), "Liste vom 01.03.2024");
  EXPECT_EQ(TIconTab::PrintTitle("Liste", zaBis, von, bis), "Liste bis 31.03.2024");
  EXPECT_EQ(TIconTab::PrintTitle("Liste", zaKein, von, bis), "Liste");

  // Switching the default menu off removes it, so a QMenu pointer taken earlier must not be kept
  // across this call.
  tab.SetDefaultMenu(false);
  EXPECT_EQ(tab.builtInMenu(), nullptr);
  tab.SetDefaultMenu(true);
  EXPECT_NE(tab.builtInMenu(), nullptr);
}

// ---------------------------------------------------------------- printing

// A printer page of 400 x 800 pixels at 96 dpi (so the fixture's metrics
// apply), turned in landscape; logs its document calls.
class RecordingPrinter {
 public:
  explicit RecordingPrinter(const TextMetrics& metrics)
      : canvas(CanvasRole::Printer, 96, DeviceSize{800, 800}, metrics) {}
  RecordingCanvas canvas;
  std::vector<std::string> log;
  bool portrait = true;
};

// The print job owns its device through a unique_ptr, so this one only passes calls on. The log
// and the canvas records live in the printer of the fixture and can still be read once the device
// is gone.
class ForwardingDevice final : public PrintDevice {
 public:
  explicit ForwardingDevice(RecordingPrinter& printer) : m_printer(printer) {}
  Canvas& canvas() override { return m_printer.canvas; }
  void setTitle(const std::string& title) override { m_printer.log.push_back("title " + title); }
  void setPortrait(bool portrait) override { m_printer.portrait = portrait; }
  bool beginDoc() override {
    // The orientation is logged here, so it shows what the job had chosen by the time the document
    // began.
    m_printer.log.push_back(m_printer.portrait ? "begin portrait" : "begin landscape");
    return true;
  }
  void newPage() override { m_printer.log.push_back("page"); }
  void endDoc() override { m_printer.log.push_back("end"); }
  DeviceCaps caps() override {
    DeviceCaps caps;
    caps.pixelsPerInchX = caps.pixelsPerInchY = 96;
    // Follows the current orientation: a job that turns the page has to ask again to get the new
    // width.
    caps.horzRes = m_printer.portrait ? 400 : 800;
    caps.vertRes = m_printer.portrait ? 800 : 400;
    return caps;
  }

 private:
  RecordingPrinter& m_printer;
};

// Prints into a recording canvas with the date fixed at 5 March 2024, so that the footer date is
// known. The factory makes a new device for each job, all of them writing to the same printer.
class IconTabPrintTest : public IconTabExportTest {
 protected:
  IconTabPrintTest() : printer(metrics), clock(*encodeDate(2024, 3, 5)), scopedClock(clock) {
    tab.PrintDeviceFactory = [this] { return std::make_unique<ForwardingDevice>(printer); };
  }
  // One column of text `chars` characters wide below title "T", and `dataRows` rows.
  void fillWide(int chars, int dataRows) {
    Rows rows{{"T"}};
    // Only the first data row has the long text and so sets the column width; the others are short
    // labels such as "r1".
    for (int row = 0; row < dataRows; ++row)
      rows.push_back({row == 0 ? std::string(chars, 'w') : "r" + std::to_string(row)});
    fill(rows);
  }
  // Returns copies, in drawing order, of the records whose text matches in full, so a result stays
  // valid after clearRecords().
  std::vector<CanvasRecord> texts(const std::string& shown) const {
    std::vector<CanvasRecord> out;
    for (const CanvasRecord& r : printer.canvas.records())
      if (r.op == CanvasOp::TextOut && r.text == shown) out.push_back(r);
    return out;
  }

  RecordingPrinter printer;
  FakeClock clock;
  ScopedClock scopedClock;
};

TEST_F(IconTabPrintTest, OrientationAndFontSize) {
  // 147 characters of 5 pixels: the table is 740 wide, 760 with the margins:
  // 1.9 portrait widths, within the landscape width; 800 / 760 * 8 - 1 < 9.
  fillWide(147, 1);
  tab.Print("");
  EXPECT_EQ(printer.log, (std::vector<std::string>{"title ", "begin landscape", "end"}));
  ASSERT_EQ(texts("T").size(), 1U);
  EXPECT_EQ(texts("T")[0].font.size(), 8);

  // The log and the canvas both collect across jobs and have to be cleared before the next one is
  // checked.
  printer.log.clear();
  printer.canvas.clearRecords();
  fillWide(2, 1);
  tab.Print("Liste");
  EXPECT_EQ(printer.log, (std::vector<std::string>{"title Liste", "begin portrait", "end"}));
  ASSERT_EQ(texts("T").size(), 1U);
  // Two characters would fit the page at a much larger size, but the font stops at 14 points.
  EXPECT_EQ(texts("T")[0].font.size(), 14);
  ASSERT_EQ(texts("Liste").size(), 1U);
  EXPECT_EQ(texts("Liste")[0].font.size(), 18);
  EXPECT_TRUE(texts("Liste")[0].font.isBold());
}

TEST_F(IconTabPrintTest, TooWideAndTooLongJobsAsk) {
  // 170 characters of 5 pixels are 850, more than even the 800 of the landscape page.
  fillWide(170, 1);
  tab.Print("");
  ASSERT_EQ(ui.messages().size(), 1U);
  EXPECT_EQ(ui.messages()[0].text, "Tabelle kann nicht gedruckt werden,\nda die Breite zu groß ist!");
  EXPECT_EQ(ui.messages()[0].caption, "nicht möglich");
  EXPECT_EQ(ui.messages()[0].flags, MB_OK);
  // The title is set before the width is checked; the document is not begun, so nothing reaches
  // the printer.
  EXPECT_EQ(printer.log, (std::vector<std::string>{"title "}));

  // 60 characters keep the font at 8 points (13 pixels a line): 650 rows
  // make 12 pages.
  printer.log.clear();
  fillWide(60, 649);
  // The answer must be scripted before Print, which asks while it runs.
  ui.scriptAnswer(IDCANCEL);
  tab.Print("");
  ASSERT_EQ(ui.messages().size(), 2U);
  EXPECT_EQ(ui.messages()[1].text, "Es sollen 12Seiten gedruckt werden.\n Drucken beginnen?");
  EXPECT_EQ(ui.messages()[1].caption, "Wirklich");
  // The mask leaves only the button set, so an icon or default button in the flags doesn't matter
  // here.
  EXPECT_EQ(ui.messages()[1].flags & MB_TYPEMASK, MB_OKCANCEL);
  EXPECT_EQ(printer.log, (std::vector<std::string>{"title "}));
}

TEST_F(IconTabPrintTest, PagesRepeatTitlesAndCarryTheFooter) {
  fillWide(60, 149);
  tab.Print("");
  // 150 rows of 13 pixels are 1,950, which takes three pages of 800. A new page is asked for only
  // between pages, hence two entries for three pages.
  EXPECT_EQ(printer.log, (std::vector<std::string>{"title ", "begin portrait", "page", "page", "end"}));
  const auto titles = texts("T");
  ASSERT_EQ(titles.size(), 3U);
  for (const CanvasRecord& title : titles) {
    EXPECT_TRUE(title.font.isBold());
    // The title row starts at the same height on every page, one line of 13 pixels from the top.
    EXPECT_EQ(title.points[0].y, 13);
  }
  const auto dates = texts("05.03.2024");
  ASSERT_EQ(dates.size(), 3U);
  // Aligned to the right: the ten characters of the date take 50 pixels and end 13 before the page
  // edge at 400.
  for (const CanvasRecord& date : dates) EXPECT_EQ(date.points[0], (DevicePoint{400 - 13 - 50, 800 - 13}));
  const auto pageTwo = texts("Seite 2 von 3 Seiten");
  ASSERT_EQ(pageTwo.size(), 1U);
  EXPECT_EQ(pageTwo[0].points[0], (DevicePoint{10, 800 - 13}));

  // One page: the date without page text.
  printer.canvas.clearRecords();
  fillWide(60, 3);
  tab.Print("");
  EXPECT_EQ(texts("05.03.2024").size(), 1U);
  // Searches all records, so a page text in any wording that has "Seite" in it would be found.
  for (const CanvasRecord& r : printer.canvas.records()) EXPECT_EQ(r.text.find("Seite"), std::string::npos);
}

TEST_F(IconTabPrintTest, GroupedColumnsPrintNoTextAndChartsPrintBars) {
  tab.Group = true;
  fill({{"Gruppe", "Wert"}, {"G", "1"}, {"G", "2"}});
  tab.Print("");
  // The group value is drawn once for its two rows, while the other column still prints in both.
  EXPECT_EQ(texts("G").size(), 1U);
  EXPECT_EQ(texts("2").size(), 1U);

  printer.canvas.clearRecords();
  tab.Group = false;
  fill({{"Name", "X", "Wert", "Y"}, {"a", "x", "5", "y"}, {"b", "x", "10", "y"}});
  Tabdefinition& chart = *tab.CurTab;
  chart.GrafikMode = true;
  chart.Chart.ChartCol = 2;
  chart.Chart.MaxValue = 1000;
  // Values lie row by row, four to a row, so index 6 is row 1, column 2 and index 10 is row 2,
  // column 2. They are 500 and 1000 against a maximum of 1000: half a bar and a full one.
  chart.Chart.Values = {0, 0, 0, 0, 0, 0, 500, 0, 0, 0, 1000, 0};
  tab.Print("");
  std::vector<CanvasRecord> bars;
  for (const CanvasRecord& r : printer.canvas.recordsOf(CanvasOp::Rectangle))
    if (r.brush.style() == BrushStyle::Solid && r.brush.color() == clSilver) bars.push_back(r);
  ASSERT_EQ(bars.size(), 2U);
  EXPECT_EQ(bars[0].pen.color(), clBlack);
  EXPECT_EQ(bars[0].rect.left, bars[1].rect.left);
  // Both bars start at the same x, and the one for 5 is exactly half as wide as the one for 10.
  EXPECT_EQ(2 * (bars[0].rect.right - bars[0].rect.left), bars[1].rect.right - bars[1].rect.left);
}

TEST_F(IconTabPrintTest, ThePrintTitleCarriesTheDateRange) {
  fillWide(2, 1);
  tab.SetCaption("Liste");
  // The range kind decides which of the two date fields enter the title; this one uses both.
  tab.SetBereich(zaVonBis);
  tab.VonZeit->SetValue(*encodeDate(2024, 3, 1));
  tab.BisZeit->SetValue(*encodeDate(2024, 3, 31));
  tab.OnDrucken();
  ASSERT_FALSE(printer.log.empty());
  EXPECT_EQ(printer.log[0], "title Liste vom 01.03.2024 bis 31.03.2024");
}

TEST_F(IconTabPrintTest, AVectorTablePrintsItsTitleAndItsDrawing) {
  fillWide(2, 1);
  tab.SetA_Format(A_Vektor);
  // One ellipse in the box (10, 10)-(50, 50), filled red.
  std::string buffer(12 + 64, '\0');
  // Copies the four bytes instead of writing through a cast pointer, which would break the
  // aliasing rules for a char buffer.
  auto put = [&](std::size_t offset, std::int32_t value) { std::memcpy(&buffer[offset], &value, 4); };
  put(0, 1);
  put(4, static_cast<std::int32_t>(clWhite));
  // The record begins with the box as left, top, right and bottom; the colour at offset 48 of the
  // record comes out as the fill.
  put(12 + 0, 10);
  put(12 + 4, 10);
  put(12 + 8, 50);
  put(12 + 12, 50);
  put(12 + 48, static_cast<std::int32_t>(clRed));
  buffer[12 + 56] = 4;
  tab.SetVektor(buffer.data(), buffer.size());
  tab.Print("Anlage");
  const std::vector<CanvasRecord> title = texts("Anlage");
  ASSERT_FALSE(title.empty());
  const CanvasRecord& centred = title.back();
  EXPECT_EQ(centred.font.size(), 20);
  EXPECT_TRUE(centred.font.style() & kFontBold);
  EXPECT_EQ(centred.points[0].y, 10);
  // 6 characters of 6 pixels at 8 points, scaled to 20 points: 36 * 20 / 8 = 90. Centred on a page
  // 400 wide the title starts near 155.
  const int width = 6 * 6 * 20 / 8;                        // six bold characters at 20 points
  EXPECT_NEAR(centred.points[0].x, (400 - width) / 2, 3);  // the portrait page
  const std::vector<CanvasRecord> ellipses = printer.canvas.recordsOf(CanvasOp::Ellipse);
  ASSERT_EQ(ellipses.size(), 1u);
  // The box is printed at the coordinates of the drawing, without scaling.
  EXPECT_EQ(ellipses[0].rect, (DeviceRect{10, 10, 50, 50}));
  EXPECT_EQ(ellipses[0].brush.color(), clRed);
}

}  // namespace
}  // namespace kd::test
