// The information statements; each builds a one-column result.
//
//   SHOW TABLES     column "Tabellen", one row per ".tfi" file of the database folder (sorted by name)
//   SHOW VERSION    column "Version", one row "02.01.06 29102019"
//   HELP            column "Unterstützte Befehle", one row per statement word, SELECT to LIMIT
//   codes: none of their own (6 when memory runs out)
#include <dirent.h>

#include <algorithm>

#include "tabulex/engine.h"
#include "tabulex/executors.h"
#include "tabulex/scanner.h"
#include "tabulex/text_1252.h"

namespace tabulex {

namespace {

constexpr std::string_view kVersionText = "02.01.06 29102019";

void oneColumnResult(StatementContext& ctx, std::string_view columnName, const std::vector<std::string>& rows) {
  ResultSet& result = ctx.connection->result;
  result.setColumns({std::string(columnName)});
  for (const auto& text : rows) {
    ResultRow& row = result.appendRow(1);
    if (!text.empty()) row.setText(0, text);
  }
  result.rewind();
}

}  // namespace

bool showTables(StatementContext& ctx) {
  std::vector<std::string> names;
  if (DIR* folder = ::opendir(ctx.engine.databaseFolder.c_str())) {
    while (dirent* entry = ::readdir(folder)) {
      std::string fileName = entry->d_name;
      if (fileName.size() >= 4 && fileName.compare(fileName.size() - 4, 4, ".tfi") == 0) {
        names.push_back(fileName.substr(0, fileName.size() - 4));
      }
    }
    ::closedir(folder);
  }
  std::sort(names.begin(), names.end());
  oneColumnResult(ctx, "Tabellen", names);
  return true;
}

bool showVersion(StatementContext& ctx) {
  oneColumnResult(ctx, "Version", {std::string(kVersionText)});
  return true;
}

bool showHelp(StatementContext& ctx) {
  std::vector<std::string> words;
  for (std::string_view word : kKeywords) words.emplace_back(word);
  oneColumnResult(ctx, "Unterstützte Befehle"_t1252, words);
  return true;
}

}  // namespace tabulex
