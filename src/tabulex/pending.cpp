// Statements not yet executed by this engine build: refused as syntax errors until their executors arrive.
#include "tabulex/engine.h"
#include "tabulex/executors.h"

namespace tabulex {
bool updateRows(StatementContext& ctx, ParsedStatement&) { return ctx.fail(kSyntax); }
bool deleteRows(StatementContext& ctx, ParsedStatement&) { return ctx.fail(kSyntax); }
bool loadDataInfile(StatementContext& ctx, const std::string&, const std::string&) { return ctx.fail(kSyntax); }
}  // namespace tabulex
