// The statement executors the dispatcher calls, one file per statement family (ddl, info, select, insert,
// update, delete, load_data). Each reports failure through the statement context and builds its result in the
// context's connection.
#pragma once

#include <string>
#include <vector>

#include "tabulex/parser.h"

namespace tabulex {

class StatementContext;

bool createTable(StatementContext& ctx, ParsedStatement& statement);
bool dropTable(StatementContext& ctx, const std::string& name);
bool showTables(StatementContext& ctx);
bool showVersion(StatementContext& ctx);
bool showHelp(StatementContext& ctx);
bool selectRows(StatementContext& ctx, ParsedStatement& statement);
bool insertTableRow(StatementContext& ctx, const std::string& tableName, const std::vector<ClauseNode>& values);
bool updateRows(StatementContext& ctx, ParsedStatement& statement);
bool deleteRows(StatementContext& ctx, ParsedStatement& statement);
bool loadDataInfile(StatementContext& ctx, const std::string& fileName, const std::string& tableName);

}  // namespace tabulex
