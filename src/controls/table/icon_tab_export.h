// The text forms of the table control's tables: the text export file, the
// plain-text clipboard copy and the HTML clipboard copy. Pure functions of
// the tables; the control writes the results to files and the clipboard.
//
// Texts are Windows-1252 bytes, as the cells hold them. Used by the table
// control (icon_tab_export.cpp) and its tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "controls/table/table_model.h"

namespace kd {

// The export file of tab: one line per row that has cells, the visible
// columns only, separated by TAB (kinds 1, 4), ";" (2, 5) or "#" (3, 6 and
// any other kind); kinds 4-6 write one space for the columns a row's
// GroupLevel covers; CR LF after each line. A cell list that ends inside a
// row closes that line at its last cell. A cell holding the separator, a
// double quote, CR or LF is written in double quotes with its quotes
// doubled, as spreadsheets read such a file.
std::string exportText(const Tabdefinition& tab, int kind);

// The plain-text copy: all rows with cells, visible columns, TAB between
// fields, CR LF between rows (none after the last); no grouping, no quoting.
std::string tableCopyText(const Tabdefinition& tab);

// The HTML clipboard header with its fixed offsets and 0 for the end
// offsets (kHtmlHeaderLength bytes).
inline constexpr std::size_t kHtmlHeaderLength = 151;
std::string htmlHeader();
// Writes the total length of out into the header's three end offsets.
void setHtmlEndOffsets(std::string& out);

// Appends the HTML text of tables (after "<html>\r\n<body>\r\n" and, when
// caption is given, the caption element) and ends it with "</body>". "&",
// "<" and ">" of cell texts and caption become entities; the umlauts and ß
// of the whole of out become their named entities.
void appendHtmlTables(std::string& out, const std::vector<const Tabdefinition*>& tables, const std::string* caption);

// RFC 6068 link of the mail command: no address, the subject and body
// percent-encoded (UTF-8) so that no text can add header fields.
std::string mailLink(std::string_view subjectCp1252, std::string_view bodyCp1252);

}  // namespace kd
