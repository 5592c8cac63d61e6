// The table control's text export, clipboard copies and mail link: the text
// forms of its tables (pure functions) and the commands that write them to a
// file, the clipboard and the mail program. File and message go through
// writeFileThroughTemp and the UI services; the clipboard is Qt's.
#include "controls/table/icon_tab_export.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>
#include <cstdio>

#include "controls/table/icon_tab.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_text.h"

namespace kd {
namespace {

// Turns tables into delimited text, clipboard text, HTML and a mail link, and hands the results to
// a file, the clipboard or the mail program. The text functions read cells and row records
// straight from the table and cannot ask for missing rows, so the commands call fetchPendingRows
// first. Text stays in Windows-1252 until it passes to Qt or into the link. The clipboard's HTML
// is built in a fixed order: header with zero end offsets, then the tables, then the end offsets
// once the length is known.
char separatorOf(int kind) {
  switch (kind) {
    case 1:
    case 4:
      return '\t';
    case 2:
    case 5:
      return ';';
    default:
      return '#';
  }
}

// Gives null for a row outside RowDefs and for an empty slot, so callers need a single null check
// and can treat such a row as plain, with group level 0.
const RowDef* rowOf(const Tabdefinition& tab, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < tab.RowDefs.size()
             ? tab.RowDefs[static_cast<std::size_t>(row)].get()
             : nullptr;
}

int groupLevelOf(const Tabdefinition& tab, int row) {
  const RowDef* def = rowOf(tab, row);
  return def != nullptr ? def->GroupLevel : 0;
}

// Cells lie row after row with RealCols entries each: with RealCols 5, row 2, column 3 is entry
// 13. A column past RealCols would otherwise read into the next row, and the list may end early,
// so both cases give an empty text.
std::string cellOf(const Tabdefinition& tab, int row, int col) {
  const std::size_t index =
      static_cast<std::size_t>(row) * static_cast<std::size_t>(tab.RealCols) + static_cast<std::size_t>(col);
  return col < tab.RealCols && index < tab.Cells.count() ? tab.Cells[index] : std::string();
}

// "&", "<" and ">" as entities, so that a cell's text reads as it shows and
// carries no markup into a mail.
std::string escapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The German letters as named entities (Windows-1252 bytes in).
void replaceUmlauts(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The cast matters where char is signed: there 0xC4 would arrive as a negative number and
    // match no case.
    switch (static_cast<unsigned char>(c)) {
      case 0xC4:
        out += "&Auml;";
        break;
      case 0xD6:
        out += "&Ouml;";
        break;
      case 0xDC:
        out += "&Uuml;";
        break;
      case 0xE4:
        out += "&auml;";
        break;
      case 0xF6:
        out += "&ouml;";
        break;
      case 0xFC:
        out += "&uuml;";
        break;
      case 0xDF:
        out += "&szlig;";
        break;
      default:
        out += c;
    }
  }
  text = std::move(out);
}

// The number always takes nine digits, with larger values capped at 999999999. This keeps the
// header's length constant and lets setHtmlEndOffsets overwrite the digits in place.
void appendOffset(std::string& out, const char* key, std::size_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%09zu", std::min<std::size_t>(value, 999999999));
  out += key;
  out += ':';
  out += digits;
  out += "\r\n";
}

// Writes one table row. A row's first GroupLevel columns get no cell of their own, because the
// rowspan of a cell further up covers them; the two rules must agree or the columns shift.
void appendHtmlRow(std::string& out, const Tabdefinition& tab, int row) {
  const RowDef* def = rowOf(tab, row);
  const RowArt art = def != nullptr ? def->Art : 0;
  const int groupLevel = def != nullptr ? def->GroupLevel : 0;
  const bool title = row < tab.FixedRows;
  out += "<tr";
  if (art == kRowArtGreyHeading || (title && art == 0)) out += " bgcolor=#dddddd";
  out += ">\r\n";
  // A spanning title is a single cell over all visible columns, filled from column 0; the row's
  // other cells are not written.
  if ((art & kRowArtSpanningTitle) != 0) {
    out += "<td align=left colspan=" + std::to_string(tab.VisibleCols) + ">";
    out += escapeMarkup(cellOf(tab, row, 0));
    out += "</td>";
  } else {
    for (int col = 0; col < tab.VisibleCols; ++col) {
      if (col < groupLevel) continue;  // covered by the cell above
      out += title ? "<th" : "<td";
      if (!title) {
        // Counts the rows below that leave this column out. If row 1 has level 0, rows 2 and 3
        // have level 1 and row 4 has level 0, column 0 of row 1 gets rowspan 3, while its column 1
        // stays at 1.
        int span = 1;
        while (row + span < tab.Rows && groupLevelOf(tab, row + span) > col) ++span;
        if (span >= 2) {
          if (span > 2) out += " valign=top ";
          out += " rowspan=" + std::to_string(span);
        }
      }
      out += '>';
      const std::string text = cellOf(tab, row, col);
      // An empty cell gets a non-breaking space, so it still has content to give it height and a
      // border.
      out += text.empty() ? std::string("&nbsp;") : escapeMarkup(text);
      out += title ? "</th>" : "</td>";
      out += "\r\n";
    }
  }
  out += "</tr>\r\n";
}

// Works byte by byte on UTF-8, so a letter outside ASCII gives several groups: "ä" becomes %C3%A4
// and a space %20. Since "&", "=" and line breaks are encoded too, text cannot end its own field
// in the link.
std::string percentEncode(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// Lines of the visible columns, fields separated by `separator`; with
// `quoted`, a field holding the separator, a double quote or a line break is
// put in double quotes with its quotes doubled, so that it stays one field.
std::string joinedText(const Tabdefinition& tab, char separator, bool grouped, bool quoted) {
  const std::size_t cellCount = tab.Cells.count();
  const std::size_t cols = static_cast<std::size_t>(std::max(tab.RealCols, 0));
  // find_first_of reads this as a C string, hence the closing zero.
  const char special[] = {separator, '"', '\r', '\n', '\0'};
  std::string out;
  for (int row = 0; row < tab.Rows; ++row) {
    const std::size_t first = static_cast<std::size_t>(row) * cols;
    // Rows without cells are left out altogether, whereas a list that ends inside a row still gets
    // its line end below.
    if (first >= cellCount) break;
    const int groupLevel = grouped ? groupLevelOf(tab, row) : 0;
    for (int col = 0; col < tab.VisibleCols; ++col) {
      const std::size_t index = first + static_cast<std::size_t>(col);
      if (index >= cellCount) break;
      if (col > 0) out += separator;
      if (col < groupLevel) {
        out += ' ';
        continue;
      }
      const std::string& cell = tab.Cells[index];
      if (!quoted || cell.find_first_of(special) == std::string::npos) {
        out += cell;
        continue;
      }
      out += '"';
      for (char c : cell) {
        // An inner quote is written twice: the cell a"b comes out as "a""b".
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string exportText(const Tabdefinition& tab, int kind) {
  return joinedText(tab, separatorOf(kind), kind >= 4 && kind <= 6, true);
}

std::string tableCopyText(const Tabdefinition& tab) {
  std::string text = joinedText(tab, '\t', false, false);
  // Takes off the CR LF that joinedText puts after the last row.
  if (text.size() >= 2) text.resize(text.size() - 2);
  return text;
}

std::string htmlHeader() {
  std::string header = "Version:1.0\r\n";
  appendOffset(header, "StartHTML", kHtmlHeaderLength);
  appendOffset(header, "EndHTML", 0);
  appendOffset(header, "StartFragment", kHtmlHeaderLength + 8);  // after "<html>\r\n"
  appendOffset(header, "EndFragment", 0);
  appendOffset(header, "StartSelection", kHtmlHeaderLength + 8);
  appendOffset(header, "EndSelection", 0);
  return header;
}

// Run this last: it stores the size out has at this moment, so text appended later would lie
// beyond the end offsets. Only matches inside the header count, which keeps a cell that happens to
// hold such a key untouched. Text shorter than the header is left alone.
void setHtmlEndOffsets(std::string& out) {
  if (out.size() < kHtmlHeaderLength) return;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%09zu", std::min<std::size_t>(out.size(), 999999999));
  for (const char* key : {"\r\nEndHTML:", "\r\nEndFragment:", "\r\nEndSelection:"}) {
    const std::size_t at = out.find(key);
    if (at == std::string::npos || at >= kHtmlHeaderLength) continue;
    out.replace(at + std::char_traits<char>::length(key), 9, digits, 9);
  }
}

void appendHtmlTables(std::string& out, const std::vector<const Tabdefinition*>& tables, const std::string* caption) {
  out += "<html>\r\n<body>\r\n";
  if (caption != nullptr) {
    out += "<caption><h2>\r\n";
    out += escapeMarkup(*caption);
    out += "\r\n</h2></caption>\r\n";
  }
  bool first = true;
  for (const Tabdefinition* tab : tables) {
    if (!first) out += "<br>\r\n";
    first = false;
    out += "<table cellspacing=0 cellpadding=3 border=1>\r\n";
    for (int row = 0; row < tab->Rows; ++row) appendHtmlRow(out, *tab, row);
    out += "</table>\r\n";
  }
  // Runs after escapeMarkup; the other way round, the "&" of "&auml;" would be escaped again and
  // the entity would show as text. It also covers whatever out held before the call.
  replaceUmlauts(out);
  out += "</body>";
}

std::string mailLink(std::string_view subjectCp1252, std::string_view bodyCp1252) {
  return "mailto:?Subject=" + percentEncode(cp1252::toUtf8(subjectCp1252)) +
         "&body=" + percentEncode(cp1252::toUtf8(bodyCp1252));
}

// ---------------------------------------------------------------- the control

void TIconTab::fetchPendingRows(Tabdefinition& tab) {
  for (int row = 0; row < tab.Rows; ++row) {
    const RowDef* def = GetZeile(row, &tab);
    if (def != nullptr && def->DatenCols != 0) GetDaten(row, &tab);
  }
}

// Without a current table nothing is written and the error box appears with an empty reason; a
// failed write shows the same box with the reason it reported.
void TIconTab::Export(const std::string& file, int kind) {
  std::string errorText;
  if (CurTab != nullptr) {
    fetchPendingRows(*CurTab);
    const std::string bytes = exportText(*CurTab, kind);
    if (writeFileThroughTemp(file, bytes.data(), bytes.size(), 0644, &errorText)) return;
  }
  currentUiServices().messageBox(fileErrorMessage("Datei konnte nicht gespeichert werden!", file, errorText), "Fehler",
                                 MB_OK);
}

void TIconTab::OnExport() {
  if (CurTab == nullptr || CurTab->Rows <= 0) return;
  FileDialogRequest request;
  request.title = "Exportieren in Datei";
  // The order of the entries is the contract: the chosen position, counted from 1, goes to Export
  // as the kind, so the fourth entry, grouped with TAB, is kind 4.
  request.filter =
      "Tabulator|*.txt|Trennzeichen(;)|*.txt|Trennzeichen(#)|*.txt|Gruppe+Tabulator|*.txt|"
      "Gruppe+Trennzeichen(;)|*.txt|Gruppe+Trennzeichen(#)|*.txt";
  request.filterIndex = 1;
  const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
  if (!chosen || chosen->path.empty()) return;
  std::string path = chosen->path;
  const std::size_t slash = path.rfind('/');
  // Only the part after the last slash is searched for a dot, so a folder such as "a.b" does not
  // stop the file "list" from becoming "list.txt".
  const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.find('.') == std::string_view::npos) path += ".txt";
  Export(path, chosen->filterIndex);
}

// Empty text is refused and leaves the clipboard as it was. With html set, the HTML of all the
// control's tables is added, whatever text says.
bool TIconTab::TextKopie(std::string_view text, bool html) {
  if (text.empty()) return false;
  auto* mime = new QMimeData;
  mime->setText(fromCp1252(text));
  if (html) {
    std::string copy;
    HTMLKopie(&copy, false);
    // The HTML part proper, from "<html>" on; the header's offsets are for
    // the Windows byte form only.
    if (copy.size() > kHtmlHeaderLength) mime->setHtml(fromCp1252(std::string_view(copy).substr(kHtmlHeaderLength)));
  }
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard == nullptr) {
    // setMimeData takes ownership of the object, so it is deleted here only when there is no
    // clipboard to take it.
    delete mime;
    return false;
  }
  clipboard->setMimeData(mime);
  return true;
}

// With append, out keeps its content and gets neither header nor end offsets. Without it, out
// starts afresh and, if there are no tables, holds just the header with its zero end offsets.
void TIconTab::HTMLKopie(std::string* out, bool append) {
  if (out == nullptr) return;
  if (!append) *out = htmlHeader();
  if (tableCount() == 0) return;
  std::vector<const Tabdefinition*> tables;
  for (int position = 0; position < tableCount(); ++position) {
    Tabdefinition* tab = tableAt(position);
    fetchPendingRows(*tab);
    tables.push_back(tab);
  }
  appendHtmlTables(*out, tables, CaptionHeight != 0 ? &Caption() : nullptr);
  if (!append) setHtmlEndOffsets(*out);
}

bool TIconTab::TextPaste(std::string* target, int pos) {
  if (target == nullptr) return false;
  const QClipboard* clipboard = QApplication::clipboard();
  const QMimeData* mime = clipboard != nullptr ? clipboard->mimeData() : nullptr;
  if (mime == nullptr || !mime->hasText()) return false;
  const std::string text = pastedCp1252(mime->text());
  // pos counts from 1: with "abcd" and pos 3 the text goes in between "b" and "c". Zero or less
  // inserts at the front, too large a value at the end.
  const std::size_t at = static_cast<std::size_t>(std::clamp(pos - 1, 0, static_cast<int>(target->size())));
  target->insert(at, text);
  return true;
}

void TIconTab::OnZellKopie() {
  if (ClickTab == nullptr || ClickTab->SelRow < ClickTab->FixedRows) return;
  TextKopie(GetCell(-1, -1, -1), false);
}

// The plain text holds the clicked table alone, while the HTML part that TextKopie adds holds all
// tables.
void TIconTab::OnTabKopie() {
  if (ClickTab == nullptr) return;
  fetchPendingRows(*ClickTab);
  const std::string text = tableCopyText(*ClickTab);
  if (!text.empty()) TextKopie(text, true);
}

void TIconTab::OnEMail() {
  const std::string link =
      mailLink(Caption() + " ", "Bitte Tabelle per Hand einfügen. Text markieren und klick auf 'Einfügen'"_w1252);
  // The link carries only a request to paste; the tables travel by the clipboard as HTML. "Tab" is
  // the plain-text part, needed because TextKopie refuses an empty text.
  TextKopie("Tab", true);
  currentUiServices().openUrl(link);
}

}  // namespace kd
