// The SQL parser (see parser.h).
//
// Accepted grammar (keywords in any case; name and value are plain or double-quoted tokens; a quoted token
// may hold backslash escapes, which are resolved):
//
//   statement   := select | insert | update | delete | create | drop | show | help | load | (blanks only)
//   select      := SELECT item {"," item} FROM tables [WHERE conditions] [ORDER BY name {"," name}]
//                  [LIMIT number]
//   item        := ("*" | name | NULL) [AS name]
//   tables      := table {"," table | [LEFT] JOIN table} [USING "(" name ")"]   (a second table: SELECT only)
//   table       := name [AS name]
//   insert      := INSERT INTO name VALUES "(" value {"," value} ")"
//   value       := token | NULL
//   update      := UPDATE name SET name "=" value {"," name "=" value} [WHERE conditions]
//   delete      := DELETE FROM name [WHERE conditions]
//   create      := CREATE TABLE name "(" name definition {"," name definition} ")"
//   definition  := everything up to "," or ")" outside parentheses (words: see ddl.cpp)
//   drop        := DROP TABLE name
//   show        := SHOW (TABLES | VERSION)
//   help        := HELP
//   load        := LOAD DATA LOCAL INFILE filename INTO TABLE name
//   conditions  := condition {(AND | OR | ",") condition}
//   condition   := name operator value | name ("=" | "!=") NULL | ISNULL "(" name ")"
//                | "(" conditions ")"
//   operator    := "=" | "!=" | ">" | "<" | ">=" | "<="
//
// The dialect is defined by a single-pass state machine rather than by these productions alone: keywords win
// over names in any position outside quotes (a column called Data can only be named in quotes), a "(" directly
// after a name belongs to the name, and conditions combine strictly from left to right. The functions below
// are the machine's transitions: one for keywords, one for tokens, one for each parenthesis.
#include "tabulex/parser.h"

#include "tabulex/engine.h"
#include "tabulex/scanner.h"
#include "tabulex/text_number.h"

namespace tabulex {

// The number is stored beside the text for either operand of a node, whether or not the text looks
// numeric, so the parser never has to decide which of the two is meant.
int64_t tokenValue(const std::string& text) {
  return parseInt64(text, 0);
}

namespace {

// onOpen compares before it counts, so 1000 nested groups are accepted and the 1001st is a syntax
// error.
constexpr int kMaxGroupDepth = 1000;

// The state says what the next token will mean. kItemList serves SELECT items, VALUES entries,
// CREATE TABLE columns and SET targets, and kSecondText serves aliases, SET values and column
// definitions. The verb tells these uses apart, so a change to either state has to be checked
// against all of them.
enum class State {
  kStart,
  kAfterVerb,
  kItemList,
  kSecondText,
  kTableList,
  kConditionColumn,
  kConditionValue,
  kShowArgument,
  kValuesOpen,
  kLoadSequence,
  kUsingOpen,
  kIsNullOpen,
  kOrderOpen,
  kOrderList,
  kLimitValue
};

// One parser runs over one text: run() picks a transition by the class of the character at
// m_position, and the transitions move the position, change the state and append nodes to the
// caller's statement. What an earlier word means for a later node is kept in the flags. Text and
// statement are only referenced and must outlive the parser.
class Parser {
 public:
  Parser(StatementContext& ctx, const char* begin, const char* end, ParsedStatement& statement)
      : m_ctx(ctx), m_begin(begin), m_end(end), m_position(begin), m_statement(statement) {}

  bool run();

 private:
  // The position is recorded as it stands, so m_position should be at the faulty text when this is
  // called; readOperator steps back one character for that reason.
  bool fail() {
    m_statement.stopOffset = static_cast<std::size_t>(m_position - m_begin);
    return m_ctx.fail(kSyntax);
  }
  bool onKeyword(int keyword);
  bool onVerb(int keyword);
  bool onClauseKeyword(int keyword);
  bool onLoadWord(int keyword);
  bool onNull();
  bool onToken(std::string token);
  bool onItemToken(std::string token);
  bool onSecondText(std::string token);
  bool onOpen();
  bool onClose();
  bool readQuoted(std::string& token);
  bool readPlain(std::string& token);
  bool readDefinition(std::string& token);
  bool readOperator(uint8_t& op);
  void skipBlanks() {
    while (m_position < m_end && classOf(*m_position) == CharClass::kBlank) ++m_position;
  }
  ClauseNode& append(std::vector<ClauseNode>& list, const std::string* text);
  // Marks the node that a following alias, SET value or column definition completes. It is kept as
  // list and index because the next append may move the nodes, which would leave a pointer to one
  // dangling.
  void remember(std::vector<ClauseNode>& list, bool isTable) {
    m_lastList = &list;
    m_lastIndex = list.size() - 1;
    m_lastIsTable = isTable;
  }
  void forgetLast() { m_lastList = nullptr; }
  void returnFromSecondText() { m_state = m_lastIsTable ? State::kTableList : State::kItemList; }

  StatementContext& m_ctx;
  const char* m_begin;
  const char* m_end;
  const char* m_position;
  ParsedStatement& m_statement;
  State m_state = State::kStart;
  // True while a token is owed. In "SELECT a, FROM t" the comma sets it, and FROM finds it set and
  // fails; run() makes the same test at the end of the text.
  bool m_awaiting = false;
  // A flag, not a counter: within nested condition groups it stays set until m_groupDepth is back
  // at 0.
  bool m_parenthesis = false;
  int m_groupDepth = 0;
  // LEFT and OR are read before the node they describe exists. These two flags hold them until the
  // next table, or the next condition or group, takes them over and resets them.
  bool m_pendingLeft = false;
  bool m_pendingOr = false;
  // Index of the next word in onLoadWord's sequence. At 3, just after INFILE, onToken accepts the
  // file name.
  int m_loadStep = 0;
  std::vector<ClauseNode>* m_lastList = nullptr;
  std::size_t m_lastIndex = 0;
  bool m_lastIsTable = false;
};

// Stops at the first fault and leaves the nodes collected so far in the statement. Text of blanks
// only succeeds without any transition, so the verb keeps its initial -1.
bool Parser::run() {
  skipBlanks();
  while (m_position < m_end) {
    switch (classOf(*m_position)) {
      // A NUL ends the statement even if the range goes on; jumping to m_end still runs the
      // completeness checks after the loop.
      case CharClass::kNul:
        m_position = m_end;
        break;
      case CharClass::kBlank:
      case CharClass::kLineEnd:
        ++m_position;
        break;
      case CharClass::kQuote: {
        ++m_position;
        std::string token;
        if (!readQuoted(token) || !onToken(std::move(token))) return false;
        break;
      }
      case CharClass::kComma:
        // A comma keeps the state and only demands another token, which is how it separates items,
        // tables, conditions and order columns alike. A second comma in a row fails because the
        // first one's token is still owed.
        if (m_awaiting) return fail();
        m_awaiting = true;
        ++m_position;
        break;
      case CharClass::kOpen:
        if (!onOpen()) return false;
        break;
      case CharClass::kClose:
        if (!onClose()) return false;
        break;
      default: {
        int keyword = matchKeyword(m_position, m_end);
        if (keyword >= 0) {
          if (!onKeyword(keyword)) return false;
          break;
        }
        std::string token;
        // A column definition may contain blanks, at which readPlain would stop, so it is read
        // whole by its own reader.
        bool definition = m_state == State::kSecondText && m_statement.verb == kCreate;
        if (!(definition ? readDefinition(token) : readPlain(token)) || !onToken(std::move(token))) return false;
        break;
      }
    }
  }
  m_statement.stopOffset = static_cast<std::size_t>(m_position - m_begin);
  if (m_awaiting || m_parenthesis) return fail();
  // A group left open by the end of the text still has m_parenthesis set and fails above as a
  // syntax error. This line is reached when another clause took the closing parenthesis: "WHERE (a
  // = 1 ORDER BY b)" ends with the flag clear and a depth of 1.
  if (m_groupDepth > 0) return m_ctx.fail(kParenthesesMismatch);
  return true;
}

// A null text leaves hasFirst false, which is how NULL items and group nodes are stored. The
// returned reference holds only until the next append to the same list.
ClauseNode& Parser::append(std::vector<ClauseNode>& list, const std::string* text) {
  ClauseNode& node = list.emplace_back();
  if (text != nullptr) {
    node.hasFirst = true;
    node.first = *text;
    node.firstValue = tokenValue(*text);
  }
  return node;
}

bool Parser::readQuoted(std::string& token) {
  // Backslashes in a file name are path separators and stay as typed; elsewhere a backslash is
  // dropped and the character after it is taken literally.
  bool fileName = m_state == State::kLoadSequence;
  while (m_position < m_end && *m_position != '"') {
    if (*m_position == '\\' && !fileName) {
      ++m_position;
      if (m_position == m_end) break;
    }
    token.push_back(*m_position++);
  }
  if (m_position == m_end) return fail();
  ++m_position;  // the closing quote
  // Together with the start checks of the two other readers this guarantees that onToken never
  // receives an empty token.
  if (token.empty()) return fail();
  return true;
}

// The character that ends the token is not consumed: run() still has to see a comma or closing
// parenthesis, and the condition and SET code the operator.
bool Parser::readPlain(std::string& token) {
  const char* start = m_position;
  while (m_position < m_end) {
    CharClass kind = classOf(*m_position);
    if (kind == CharClass::kNul || kind == CharClass::kBlank || kind == CharClass::kComma ||
        kind == CharClass::kClose || kind == CharClass::kOperator || kind == CharClass::kLineEnd) {
      break;
    }
    ++m_position;
  }
  if (m_position == start) return fail();
  token.assign(start, m_position);
  return true;
}

// For "CHAR(20), c" the depth goes to 1 and back to 0, so the comma ends the text at "CHAR(20)".
// Running out of text is a fault, since the column list must still be closed.
bool Parser::readDefinition(std::string& token) {
  const char* start = m_position;
  int depth = 0;
  while (m_position < m_end) {
    char character = *m_position;
    if (character == '(') ++depth;
    if (character == ')' && depth > 0) {
      --depth;
    } else if ((character == ',' || character == ')') && depth == 0) {
      break;
    }
    ++m_position;
  }
  if (m_position == m_end || m_position == start) return fail();
  token.assign(start, m_position);
  return true;
}

// The longer operator wins: in "a >= 5" the ">" is taken, the "=" behind it is seen and taken too,
// and the result is kGreaterEqual. The two characters must be adjacent.
bool Parser::readOperator(uint8_t& op) {
  skipBlanks();
  if (m_position == m_end) return fail();
  char first = *m_position++;
  bool withEqual = m_position < m_end && *m_position == '=';
  switch (first) {
    case '=':
      op = kEqual;
      return true;
    case '!':
      if (!withEqual) return fail();
      ++m_position;
      op = kNotEqual;
      return true;
    case '>':
      if (withEqual) ++m_position;
      op = withEqual ? kGreaterEqual : kGreater;
      return true;
    case '<':
      if (withEqual) ++m_position;
      op = withEqual ? kLessEqual : kLess;
      return true;
    default:
      --m_position;
      return fail();
  }
}

// Any keyword is taken as the verb here. One that cannot start a statement lands in kAfterVerb
// with a token owed, and no transition leads on from there, so it fails at the latest at the end
// of the text.
bool Parser::onVerb(int keyword) {
  m_statement.verb = keyword;
  switch (keyword) {
    case kSelect:
      m_state = State::kItemList;
      break;
    case kUpdate:
      m_state = State::kTableList;
      break;
    case kLoad:
      m_state = State::kLoadSequence;
      break;
    case kShow:
      m_state = State::kShowArgument;
      if (m_position < m_end) ++m_position;  // the character after SHOW
      break;
    default:
      m_state = State::kAfterVerb;
      break;
  }
  // HELP is complete by itself; with nothing owed, a token after it is refused.
  m_awaiting = keyword != kHelp;
  return true;
}

bool Parser::onLoadWord(int keyword) {
  static constexpr int kSequence[] = {kData, kLocal, kInfile, kInto, kTable};
  if (m_loadStep >= 5 || keyword != kSequence[m_loadStep]) return fail();
  ++m_loadStep;
  if (keyword == kInfile) m_awaiting = true;
  // The target table is read by the ordinary table-list state, so it ends up in the tables list as
  // for other verbs.
  if (keyword == kTable) {
    m_state = State::kTableList;
    m_awaiting = true;
  }
  return true;
}

// An unquoted NULL is never stored as text. It becomes an item without a first text, a second text
// that is absent, or a change of the condition's operator.
bool Parser::onNull() {
  switch (m_state) {
    case State::kItemList:
      if (!m_awaiting) return fail();
      append(m_statement.items, nullptr);
      remember(m_statement.items, false);
      m_awaiting = false;
      return true;
    case State::kSecondText:
      if (m_lastList == nullptr) return fail();
      (*m_lastList)[m_lastIndex].hasSecond = false;
      returnFromSecondText();
      m_awaiting = false;
      return true;
    case State::kConditionValue: {
      // "a = NULL" turns into kIsNullOp and "a != NULL" into kIsNotNullOp, both without a right
      // operand.
      ClauseNode& condition = m_statement.conditions.back();
      if (condition.op == kEqual)
        condition.op = kIsNullOp;
      else if (condition.op == kNotEqual)
        condition.op = kIsNotNullOp;
      m_state = State::kConditionColumn;
      m_awaiting = false;
      return true;
    }
    default:
      return fail();
  }
}

bool Parser::onClauseKeyword(int keyword) {
  bool secondText = m_state == State::kSecondText;
  switch (keyword) {
    case kFrom:
      if (m_awaiting || secondText) return fail();
      m_state = State::kTableList;
      m_awaiting = true;
      return true;
    case kWhere:
      if (m_awaiting) return fail();
      [[fallthrough]];
    case kAnd:
    case kOr:
      if (secondText) return fail();
      m_state = State::kConditionColumn;
      m_awaiting = true;
      if (keyword == kOr) m_pendingOr = true;
      forgetLast();
      return true;
    case kOrder:
      if (m_awaiting) return fail();
      m_state = State::kOrderOpen;
      m_awaiting = true;
      forgetLast();
      if (m_position < m_end) ++m_position;  // the character after ORDER
      return true;
    case kBy:
      // m_awaiting stays set from ORDER, so at least one column has to follow BY.
      if (m_state != State::kOrderOpen || !m_awaiting) return fail();
      m_state = State::kOrderList;
      forgetLast();
      return true;
    case kLimit:
      if (m_awaiting) return fail();
      m_state = State::kLimitValue;
      m_awaiting = true;
      forgetLast();
      return true;
    default:
      return fail();
  }
}

bool Parser::onKeyword(int keyword) {
  if (m_state == State::kStart) return onVerb(keyword);
  if (m_state == State::kAfterVerb) {
    int verb = m_statement.verb;
    if ((keyword == kTable && (verb == kCreate || verb == kDrop)) || (keyword == kInto && verb == kInsert) ||
        (keyword == kFrom && verb == kDelete)) {
      m_state = State::kTableList;
      m_awaiting = true;
      return true;
    }
    return fail();
  }
  if (m_state == State::kLoadSequence) return onLoadWord(keyword);
  if (keyword == kFrom || keyword == kWhere || keyword == kAnd || keyword == kOr || keyword == kOrder ||
      keyword == kBy || keyword == kLimit) {
    return onClauseKeyword(keyword);
  }
  switch (keyword) {
    case kValues:
      if (m_state != State::kTableList) return fail();
      m_state = State::kValuesOpen;
      // With nothing owed, a token between VALUES and its parenthesis is refused; onOpen sets the
      // flag again for the first value.
      m_awaiting = false;
      return true;
    case kLeft:
      m_pendingLeft = true;
      return true;
    case kJoin:
      if (m_state != State::kTableList || m_awaiting) return fail();
      m_awaiting = true;
      return true;
    case kAs:
      if ((m_state != State::kItemList && m_state != State::kTableList) || m_awaiting || m_parenthesis ||
          m_lastList == nullptr) {
        return fail();
      }
      m_state = State::kSecondText;
      m_awaiting = true;
      return true;
    case kNull:
      return onNull();
    case kSet:
      // Assignments reuse the item list, the target as first text and the value as second: "SET a
      // = 5" yields one item with "a" and "5".
      if (m_state != State::kTableList || m_statement.tables.size() != 1) return fail();
      m_state = State::kItemList;
      m_awaiting = true;
      forgetLast();
      return true;
    case kUsing:
      if (m_state != State::kTableList || m_awaiting) return fail();
      m_state = State::kUsingOpen;
      return true;
    case kIsNull:
      if (!m_awaiting) return fail();
      m_state = State::kIsNullOpen;
      return true;
    case kTables:
    case kVersion: {
      if (m_statement.verb != kShow || !m_awaiting) return fail();
      // The keyword table's spelling is stored, not the typed one, so the item does not depend on
      // the case used in the statement.
      std::string text(kKeywords[keyword]);
      append(m_statement.items, &text);
      m_awaiting = false;
      return true;
    }
    default:
      return fail();
  }
}

bool Parser::onItemToken(std::string token) {
  append(m_statement.items, &token);
  remember(m_statement.items, false);
  if (m_statement.verb == kCreate) {
    m_state = State::kSecondText;
    m_awaiting = true;
  } else if (m_statement.verb == kUpdate) {
    skipBlanks();
    // The "=" has to be consumed here, because run() has no transition for an operator.
    if (m_position == m_end || *m_position != '=') return fail();
    ++m_position;
    m_state = State::kSecondText;
    m_awaiting = true;
  }
  return true;
}

bool Parser::onSecondText(std::string token) {
  if (m_lastList == nullptr) return fail();
  ClauseNode& node = (*m_lastList)[m_lastIndex];
  node.hasSecond = true;
  node.secondValue = tokenValue(token);
  node.second = std::move(token);
  returnFromSecondText();
  return true;
}

bool Parser::onToken(std::string token) {
  if (!m_awaiting || m_state == State::kStart || m_state == State::kAfterVerb) return fail();
  // Cleared before the dispatch; a case that needs a further token sets it again. "SELECT a b"
  // fails above, as nothing is owed after "a".
  m_awaiting = false;
  switch (m_state) {
    case State::kItemList:
      return onItemToken(std::move(token));
    case State::kSecondText:
      return onSecondText(std::move(token));
    case State::kTableList: {
      // Only a query joins tables: every other statement works on one table, and a second one would be ignored
      // (DELETE FROM a, b) or name a cursor the executor never opens (a USING condition).
      if (m_statement.verb != kSelect && !m_statement.tables.empty()) return fail();
      ClauseNode& table = append(m_statement.tables, &token);
      table.left = m_pendingLeft;
      m_pendingLeft = false;
      remember(m_statement.tables, true);
      if (m_statement.tables.size() == 1) m_statement.afterFirstTable = static_cast<std::size_t>(m_position - m_begin);
      return true;
    }
    case State::kConditionColumn: {
      ClauseNode& condition = append(m_statement.conditions, &token);
      condition.orJoined = m_pendingOr;
      m_pendingOr = false;
      // Column and operator are consumed in one step, so kConditionValue is entered only when the
      // last condition node has its operator; the value and NULL cases rely on this when they use
      // back().
      if (!readOperator(condition.op)) return false;
      m_state = State::kConditionValue;
      m_awaiting = true;
      return true;
    }
    case State::kConditionValue: {
      ClauseNode& condition = m_statement.conditions.back();
      condition.hasSecond = true;
      condition.secondValue = tokenValue(token);
      condition.second = std::move(token);
      // Back to the column state with nothing owed: a comma may now demand a further condition,
      // which is joined by AND because m_pendingOr is clear.
      m_state = State::kConditionColumn;
      return true;
    }
    case State::kShowArgument:
    case State::kOrderOpen:
      return true;
    case State::kLoadSequence:
      if (m_loadStep != 3) return fail();
      append(m_statement.items, &token);
      return true;
    case State::kUsingOpen: {
      // USING links the two tables named last through a column of the same name. With two tables
      // the node gets leftTable 0, rightTable 1 and joinLevel 1; with three it gets 1, 2 and 2.
      int32_t tableCount = static_cast<int32_t>(m_statement.tables.size());
      if (tableCount < 2) return fail();
      ClauseNode& condition = append(m_statement.conditions, &token);
      condition.hasSecond = true;
      condition.second = condition.first;
      condition.secondValue = condition.firstValue;
      condition.leftTable = tableCount - 2;
      condition.rightTable = tableCount - 1;
      condition.op = kEqual;
      condition.joinLevel = tableCount - 1;
      return true;
    }
    case State::kIsNullOpen: {
      ClauseNode& condition = append(m_statement.conditions, &token);
      condition.orJoined = m_pendingOr;
      m_pendingOr = false;
      // The parenthesis must follow the name directly. It is only checked here and left for
      // onClose, which restores the state.
      if (m_position == m_end || *m_position != ')') return fail();
      condition.op = kIsNullOp;
      return true;
    }
    case State::kOrderList:
      append(m_statement.order, &token);
      return true;
    case State::kLimitValue:
      m_statement.limit = static_cast<int32_t>(tokenValue(token));
      // Keeps LIMIT 0 apart from a statement without LIMIT.
      m_statement.hasLimit = true;
      return true;
    default:
      return fail();
  }
}

bool Parser::onOpen() {
  ++m_position;
  // CREATE is recognised by its verb, since its table name leaves the machine in the ordinary
  // kTableList state.
  if (m_state == State::kValuesOpen || m_statement.verb == kCreate) {
    m_state = State::kItemList;
  } else if (m_state == State::kConditionColumn) {
    // Groups are evaluated recursively: their depth is bounded so that no text can exhaust the stack.
    if (m_groupDepth >= kMaxGroupDepth) return fail();
    ++m_groupDepth;
    // Groups stay flat in the list as bracketing nodes. "a = 1 OR (b = 2 AND c = 3)" gives five:
    // a, the opening node with orJoined set, b, c and the closing node.
    ClauseNode& group = append(m_statement.conditions, nullptr);
    group.op = kGroupOpen;
    group.orJoined = m_pendingOr;
    m_pendingOr = false;
  } else if (m_state != State::kUsingOpen && m_state != State::kIsNullOpen) {
    return true;  // skipped
  }
  m_parenthesis = true;
  m_awaiting = true;
  return true;
}

bool Parser::onClose() {
  if (!m_parenthesis) return fail();
  ++m_position;
  switch (m_state) {
    case State::kUsingOpen:
      m_state = State::kTableList;
      m_parenthesis = false;
      return true;
    case State::kConditionColumn:
      if (m_groupDepth <= 0) return fail();
      --m_groupDepth;
      append(m_statement.conditions, nullptr).op = kGroupClose;
      if (m_groupDepth == 0) m_parenthesis = false;
      return true;
    case State::kIsNullOpen:
      // Back to the condition list, so that "," (AND) may follow as after any other condition.
      m_state = State::kConditionColumn;
      // In "(ISNULL(a) AND b = 1)" the inner parenthesis must leave the flag set, or the outer one
      // would be refused.
      m_parenthesis = m_groupDepth > 0;
      return true;
    default:
      m_parenthesis = false;
      return true;
  }
}

}  // namespace

// The statement should be freshly constructed: nodes are appended to its lists and nothing in it
// is reset first.
bool parseStatement(StatementContext& ctx, const char* begin, const char* end, ParsedStatement& statement) {
  return Parser(ctx, begin, end, statement).run();
}

}  // namespace tabulex
