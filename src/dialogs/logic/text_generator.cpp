/*
 * Writes consecutively numbered texts into the selected objects of the current sheet.
 * GenerateTexts gathers the objects and their positions in two parallel vectors, has the formula
 * parsed into literal pieces and counting variables, and turns the positions into an order of
 * indexes. For each index in that order it composes the text, writes it through the undo history
 * and then advances the variables. Collecting, parsing and ordering all finish before the first
 * write, so the early returns leave the sheet untouched.
 */
#include "dialogs/logic/text_generator.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "model/editor_state.h"
#include "model/fixed_point.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/sheet_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Two positions less than this apart across the numbering direction lie in
// one row (or column): 5 mm.
constexpr std::int32_t kTolerance = 50;
constexpr std::uint8_t kTextElement = 6;
constexpr std::uint32_t kReleasedForAltTexts = 1;

// What the run writes into (`TextgenObjekt`).
enum class ObjectKind : std::uint8_t { PlacedSymbol = 1, SheetObject = 2, GraphicText = 3 };
// The pointer is untyped and not owned; `kind` alone tells write() which type to cast it back to,
// so the two must be set together. For a graphic text it points to the element, not to its list
// node.
struct TextgenObjekt {
  ObjectKind kind = ObjectKind::PlacedSymbol;
  void* object = nullptr;
};

bool horizontal(int dir1) {
  return dir1 == kDirLeftToRight || dir1 == kDirRightToLeft;
}

// The coordinate along the numbering direction, signed so that "further"
// is always smaller, and the coordinate across it.
std::int64_t along(const TextgenPoint& point, int dir1) {
  // The ordering functions take the smallest result first. Values other than the three named ones
  // count as bottom to top, which agrees with horizontal(), where they count as vertical.
  switch (dir1) {
    case kDirLeftToRight:
      return point.x;
    case kDirTopToBottom:
      return point.y;
    case kDirRightToLeft:
      // Widened before the negation, because the lowest 32-bit value has no positive counterpart
      // in 32 bits.
      return -static_cast<std::int64_t>(point.x);
    default:
      return -static_cast<std::int64_t>(point.y);
  }
}
std::int64_t across(const TextgenPoint& point, int dir1) {
  return horizontal(dir1) ? point.y : point.x;
}
bool withinTolerance(std::int64_t a, std::int64_t b) {
  return std::llabs(a - b) < kTolerance;
}

// The first object of a new line: the extreme one by "Reihenfolge 2",
// then walked towards the start of "Reihenfolge 1" within the tolerance.
std::size_t lineStart(const std::vector<TextgenPoint>& points, const std::vector<bool>& done, int dir1, int dir2) {
  // Index 1 of "Reihenfolge 2" starts at the largest coordinate across the line: the largest y for
  // rows, the largest x for columns. Other values start at the smallest.
  const bool largestFirst = dir2 == 1;
  // points.size() stands for "none yet". It would also be the result if every object were done, so
  // the caller must have at least one left.
  std::size_t candidate = points.size();
  for (std::size_t index = 0; index < points.size(); ++index) {
    if (done[index]) continue;
    if (candidate == points.size()) {
      candidate = index;
      continue;
    }
    const std::int64_t value = across(points[index], dir1);
    const std::int64_t best = across(points[candidate], dir1);
    if (largestFirst ? value > best : value < best) candidate = index;
  }
  // The candidate moves during this pass, and the tolerance is measured from the latest one. Left
  // to right, (100,0), (50,40), (0,80) in array order lead from the first to the second to the
  // third, although the third is 80 away from the first.
  for (std::size_t index = 0; index < points.size(); ++index) {
    if (done[index]) continue;
    if (along(points[index], dir1) < along(points[candidate], dir1) &&
        withinTolerance(across(points[index], dir1), across(points[candidate], dir1))) {
      candidate = index;
    }
  }
  return candidate;
}

// The next object of the line through `reference`, or points.size().
std::size_t lineNext(const std::vector<TextgenPoint>& points, const std::vector<bool>& done, int dir1,
                     const TextgenPoint& reference) {
  std::size_t next = points.size();
  for (std::size_t index = 0; index < points.size(); ++index) {
    if (done[index] || !withinTolerance(across(points[index], dir1), across(reference, dir1))) continue;
    // With "<=" the later of two equal positions wins, while lineStart keeps the earlier one.
    // Three objects at the same point are therefore taken in the order 0, 2, 1.
    if (next == points.size() || along(points[index], dir1) <= along(points[next], dir1)) next = index;
  }
  return next;
}

// The run's objects in array order: selected placed symbols, selected sheet
// objects, selected graphic text elements.
void collect(const Blattdefinition& sheet, std::vector<TextgenObjekt>& objects, std::vector<TextgenPoint>& points) {
  // Each push into `objects` is paired with one into `points`, so an index computed from the
  // points also names the object.
  for (SymbolListendefinition* placed = sheet.placedSymbols; placed != nullptr; placed = placed->next) {
    if (placed->selected == 0) continue;
    objects.push_back({ObjectKind::PlacedSymbol, placed});
    points.push_back({placed->x, placed->y});
  }
  for (Blattobjekt* object = sheet.sheetObjects; object != nullptr; object = object->next) {
    if (object->selected == 0) continue;
    objects.push_back({ObjectKind::SheetObject, object});
    points.push_back({object->x, object->y});
  }
  for (GraphListNode* node = sheet.graphics; node != nullptr; node = node->next) {
    if (node->selected == 0 || node->element == nullptr || node->element->kind != kTextElement) continue;
    objects.push_back({ObjectKind::GraphicText, node->element.get()});
    points.push_back({node->element->x1, node->element->y1});
  }
}

// The condition must match the one in collect(), because GenerateTexts compares the number counted
// here with the number collected and stops when they differ.
int selectedTextElements(const Blattdefinition& sheet) {
  int count = 0;
  for (const GraphListNode* node = sheet.graphics; node != nullptr; node = node->next) {
    if (node->selected != 0 && node->element != nullptr && node->element->kind == kTextElement) ++count;
  }
  return count;
}

// The text number of the definition's first text released for alternative
// texts, or 0.
std::int32_t releasedTextNumber(const EditorState& state, const SymbolListendefinition& placed) {
  if (state.project == nullptr) return 0;
  const Symboldefinition* definition = state.FindSymbol(state.project->symbols, -1, placed.symbolId);
  if (definition == nullptr || definition->drawing == nullptr) return 0;
  for (const GraphElement& element : definition->drawing->elements) {
    if (element.kind == kTextElement && (element.text.flags & kReleasedForAltTexts) != 0) {
      return element.text.textNumber;
    }
  }
  return 0;
}

// Any target other than title and value means the alternative text. A symbol whose definition
// yields no released text number is left as it is, but it still uses up a number of the run.
void writeSymbol(EditorState& state, SymbolListendefinition& placed, int target, const std::string& text) {
  TUndo& undo = *state.undoHistory;
  if (target == kTargetTitle) {
    undo.SetText(&placed.title, text.c_str());
  } else if (target == kTargetValue) {
    undo.SetText(&placed.value, text.c_str());
  } else if (const std::int32_t number = releasedTextNumber(state, placed); number != 0) {
    // Only that text is replaced: the symbol's own texts for its other
    // fields were typed by the user and stay. The list is swapped whole and
    // recorded both ways, so that one Undo brings the old texts back.
    Alternativtextdefinition* texts = nullptr;
    for (const Alternativtextdefinition* entry = placed.altTexts; entry != nullptr; entry = entry->next) {
      if (entry->index != number) AddAltText(&texts, entry->index, entry->text.c_str(), entry->value);
    }
    AddAltText(&texts, number, text.c_str(), 1);
    // The pointer to the old list is overwritten just below. If the undo history does not take the
    // list, it has to be deleted here first.
    if (placed.altTexts != nullptr && !undo.TakeAltTextList(&placed.altTexts)) {
      state.DeleteAltText(&placed.altTexts, nullptr);
    }
    placed.altTexts = texts;
    undo.RecordAltTextList(&placed.altTexts);
  }
}

void write(EditorState& state, const TextgenObjekt& object, int target, const std::string& text) {
  TUndo& undo = *state.undoHistory;
  switch (object.kind) {
    case ObjectKind::PlacedSymbol:
      writeSymbol(state, *static_cast<SymbolListendefinition*>(object.object), target, text);
      break;
    case ObjectKind::SheetObject:
      undo.SetText(&static_cast<Blattobjekt*>(object.object)->label, text.c_str());
      break;
    case ObjectKind::GraphicText: {
      auto* element = static_cast<GraphElement*>(object.object);
      // The line count is derived from the text, so it follows only when the text was recorded,
      // and it goes through the undo history too, so that both come back together.
      if (undo.RecordCString(&element->ownText, text.c_str()) != 0) {
        undo.SetInt(&element->text.lineCount, CountTextLines(text.c_str()));
      }
      break;
    }
  }
}

void show(const char* text, const char* caption) {
  currentUiServices().messageBox(text, caption, MB_OK);
}

}  // namespace

const std::vector<std::string>& TextgenDir1Entries() {
  // The order of the entries must match the kDir constants, since the index of the chosen entry is
  // used as `dir1`.
  static const std::vector<std::string> entries{"Links -> Rechts", "Oben -> Unten", "Rechts -> Links", "Unten -> Oben"};
  return entries;
}

std::vector<std::string> TextgenDir2Entries(int dir1) {
  if (dir1 < 0 || dir1 > 3) return {};
  // In both lists the second entry is the one that lineStart treats as "largest coordinate first";
  // swapping entries would reverse the order of the lines.
  if (horizontal(dir1)) return {"Oben -> Unten", "Unten -> Oben"};
  return {"Links -> Rechts", "Rechts -> Links"};
}

// Literal text is gathered until a variable begins and is then stored as one piece; a variable
// records how many pieces precede it. "A@x(5)-@y" gives the pieces "A" and "-", x with value 5 at
// piece 1, position 0, and y with value 0 at piece 2, position 0.
TextgenFormula ParseTextgenFormula(const std::vector<std::string>& lines) {
  TextgenFormula formula;
  // Kept across lines, because a line ending in a variable adds no piece. The lines "@x" and "@y"
  // give positions 0 and 1 behind the same piece count, which keeps them in order.
  std::size_t position = 0;
  for (const std::string& line : lines) {
    std::string literal;
    std::size_t at = 0;
    while (at < line.size()) {
      const char c = line[at];
      // A line that ends with "@" names no variable: the "@" is text.
      if (c != '@' || at + 1 >= line.size()) {
        literal += c;
        ++at;
        continue;
      }
      if (!literal.empty()) {
        formula.pieces.push_back(std::move(literal));
        literal.clear();
        position = 0;
      }
      // Whatever character follows the "@" is the name, even another "@" or a bracket.
      const char name = line[at + 1];
      at += 2;
      auto variable = std::find_if(formula.variables.begin(), formula.variables.end(),
                                   [name](const TextgenFormula::Variable& v) { return v.name == name; });
      if (variable == formula.variables.end()) {
        formula.variables.push_back({name, 0, {}});
        // The iterator is taken again because push_back may have moved the vector's storage.
        variable = formula.variables.end() - 1;
      }
      variable->occurrences.push_back({formula.pieces.size(), position++});
      if (at >= line.size() || line[at] != '(') continue;
      // "(n)": the start value; a second "(" first, or no ")", leaves the
      // characters as text.
      const std::size_t close = line.find_first_of("()", at + 1);
      if (close == std::string::npos || line[close] != ')') continue;
      // A variable has one value for all its occurrences, so the last start value counts
      // everywhere: "@x(3)@x(7)" composes to "77".
      variable->value = static_cast<std::int32_t>(ParseFixedPoint(line.substr(at + 1, close - at - 1).c_str(), 0));
      at = close + 1;
    }
    if (!literal.empty()) {
      formula.pieces.push_back(std::move(literal));
      position = 0;
    }
  }
  return formula;
}

std::string ComposeTextgenText(const TextgenFormula& formula) {
  struct Value {
    std::size_t piece;
    std::size_t position;
    std::int32_t value;
  };
  std::vector<Value> values;
  for (const TextgenFormula::Variable& variable : formula.variables) {
    for (const TextgenFormula::Occurrence& occurrence : variable.occurrences) {
      values.push_back({occurrence.piece, occurrence.position, variable.value});
    }
  }
  // The values arrive grouped by variable, not in text order: "@x-@y-@x" lists x twice before y.
  // The parser gives no two occurrences the same piece and position, so the sort has no ties to
  // settle.
  std::sort(values.begin(), values.end(), [](const Value& a, const Value& b) {
    return a.piece != b.piece ? a.piece < b.piece : a.position < b.position;
  });
  std::string text;
  auto value = values.begin();
  // Runs one step past the last piece, because variables at the end of the formula carry the piece
  // count itself. This also makes a formula without any literal text work.
  for (std::size_t piece = 0; piece <= formula.pieces.size(); ++piece) {
    for (; value != values.end() && value->piece == piece; ++value) text += std::to_string(value->value);
    if (piece < formula.pieces.size()) text += formula.pieces[piece];
  }
  return text;
}

void AdvanceTextgenVariables(TextgenFormula& formula) {
  // Counted as unsigned, so that the highest value goes round to the lowest
  // as a 32-bit counter does, not into an undefined overflow.
  for (TextgenFormula::Variable& variable : formula.variables) {
    variable.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(variable.value) + 1U);
  }
}

// Returns every index exactly once, line by line. For (100,0), (0,30), (50,200) with both
// directions 0, the line starts at index 1, goes on to index 0, and index 2 opens a second line:
// 1, 0, 2.
std::vector<std::size_t> TextgenOrder(const std::vector<TextgenPoint>& points, int dir1, int dir2) {
  std::vector<std::size_t> order;
  order.reserve(points.size());
  std::vector<bool> done(points.size(), false);
  bool lineOpen = false;
  TextgenPoint reference;
  while (order.size() < points.size()) {
    std::size_t next = lineOpen ? lineNext(points, done, dir1, reference) : points.size();
    if (next == points.size()) {
      next = lineStart(points, done, dir1, dir2);
      // The first object of a line stays the reference for the whole line, so a slanting row
      // cannot drift beyond the tolerance step by step.
      reference = points[next];
      lineOpen = true;
    }
    done[next] = true;
    order.push_back(next);
  }
  return order;
}

TextgenResult GenerateTexts(EditorState& state, const TextgenRequest& request) {
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr || state.undoHistory == nullptr) return TextgenResult::NoSheet;
  const int textElements = state.selection.graphics > 0 ? selectedTextElements(*sheet) : 0;
  // This count comes partly from the selection's counters, whereas collect() goes by the
  // `selected` marks of the objects. The comparison further down catches the two disagreeing
  // before anything is written.
  const int count = state.selection.placedSymbols + state.selection.sheetObjects + textElements;
  if (count <= 0) {
    show("Es sind keine Objekte zur Bearbeitung\nmit dem Textgenerator ausgew\xC3\xA4hlt!!", "Kein Objekt");
    return TextgenResult::NoObjects;
  }
  // The run writes only after every check; a run that stops earlier has
  // recorded nothing.
  UndoChangeSet changes(*state.undoHistory);
  std::vector<TextgenObjekt> objects;
  std::vector<std::size_t> order;
  TextgenFormula formula;
  try {
    std::vector<TextgenPoint> points;
    objects.reserve(static_cast<std::size_t>(count));
    points.reserve(static_cast<std::size_t>(count));
    if (request.workingRecordsMade) request.workingRecordsMade();
    collect(*sheet, objects, points);
    if (objects.size() != static_cast<std::size_t>(count)) {
      show("Programmfehler!", "Fehler!");
      return TextgenResult::ProgramError;
    }
    formula = ParseTextgenFormula(request.formula);
    order = TextgenOrder(points, request.dir1, request.dir2);
  } catch (const std::bad_alloc&) {
    show("Nicht genug Speicher f\xC3\xBCr diese Operation", "Fehler!");
    return TextgenResult::OutOfMemory;
  }
  for (const std::size_t index : order) {
    // Composed before the variables advance, so the first object gets the start values: "@x(5)"
    // over three objects writes 5, 6 and 7.
    write(state, objects[index], request.target, ComposeTextgenText(formula));
    AdvanceTextgenVariables(formula);
  }
  changes.commit();
  if (state.window != nullptr) state.window->RequestRepaint();
  return TextgenResult::Written;
}

}  // namespace kd
