// GetSymStr (title_block_variables.h): one pass over the input; a section's
// output stays in place until it closes and is then replaced by its result.
#include "render/title_block_variables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_number.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "platform/core/cp1252.h"
#include "platform/core/date_time.h"
#include "render/render_context.h"

namespace kd {

namespace {

// The names in matching order; the first that matches wins.
enum Variable {
  // The values are indexes into kSymStrVariables, and takeVariable casts the index back. A new
  // entry must be put at the same place in both.
  kMax,
  kOrt,
  kVon,
  kZnr,
  kAnlage,
  kAnzahl,
  kDatum,
  kErstellt,
  kGeaendert,
  kHeute,
  kName,
  kNext,
  kPrev,
  kProjekt,
  kSeite,
  kStatus,
  kOwner,
  kKunde,
  kPrjErstellt,
  kPrjChange,
  kPrjAnlagen,
  kPrjBlaetter,
};

// Each name needs at least four characters, since takeVariable compares the first four and then
// the rest. Names with umlauts are converted so that they match the Windows-1252 bytes of the
// input.
constexpr std::array<std::string_view, 22> kSymStrVariables = {"%Max",
                                                               "%Ort",
                                                               "%Von",
                                                               "%ZNR",
                                                               "%Anlage",
                                                               "%Anzahl",
                                                               "%Datum",
                                                               "%Erstellt",
                                                               "%Geändert"_w1252,
                                                               "%Heute",
                                                               "%Name",
                                                               "%Next",
                                                               "%Prev",
                                                               "%Projekt",
                                                               "%Seite",
                                                               "%Status",
                                                               "%Owner",
                                                               "%Kunde",
                                                               "%PrjErstellt",
                                                               "%PrjChange",
                                                               "%PrjAnlagen",
                                                               "%PrjBlätter"_w1252};

constexpr std::string_view kNoNeighbour = "---";
constexpr std::string_view kNoChangeDate = "---------";
constexpr std::string_view kProjectClosed = "Projekt ist abgeschlossen";
constexpr std::string_view kProjectOpen = "Projekt wird bearbeitet";
constexpr std::string_view kChangedToday = "Heute";

// An opener beyond this nesting depth is copied as plain text.
constexpr std::size_t kMaxSections = 8;
// Any value above 3 would do: the counter only grows until the next "%" sets it to 0, so it cannot
// reach 3 by itself.
constexpr int kNoVariable = 10;

// An open section. Its "%" and opener are already in the output, so its content begins at start +
// 2.
struct Section {
  char closer = 0;
  std::size_t start = 0;                                // output position of the section's "%"
  std::size_t contentPosition = 0;                      // "(": where the chosen part begins; 0 = none
  const Platzhaltergruppendefinition* group = nullptr;  // "{": the group named before the "."
  int state = 0;  // "(": 1 false, 2 true; "{": output position of the key, 0 before the "."
};

// Also serves as the test for an opener: 0 means the character opens nothing. "!" and ":" close
// with the same character.
char closerOf(char opener) {
  switch (opener) {
    case '(':
      return ')';
    case '<':
      return '>';
    case '[':
      return ']';
    case '{':
      return '}';
    case '!':
      return '!';
    case ':':
      return ':';
    default:
      return 0;
  }
}

std::string sheetNumberText(const Blattdefinition* sheet) {
  return sheet != nullptr ? FormatBlattNummer(sheet->number) : std::string();
}

std::string textOf(const std::unique_ptr<TextField>& field) {
  return field ? std::string(field->view()) : "";
}

// Also receives whatever variableValue does not list itself, so a variable missing from both
// switches would end up as the sheet count in the last line.
std::string projectValue(Variable variable, const Projektdefinition* project) {
  if (project == nullptr) return {};
  ProjektInfo info;
  switch (variable) {
    case kProjekt:
      return std::string(fixedText(project->name));
    case kStatus:
      return std::string(project->status == 1 ? kProjectClosed : kProjectOpen);
    case kOwner:
      return textOf(project->ownerText);
    case kKunde:
      return textOf(project->customerText);
    case kPrjErstellt:
      return formatDateTime(project->createdDate);
    default:
      break;
  }
  // Only the change date and the two counts need GetProjektInfo; the other variables have returned
  // by now.
  EditorState::GetProjektInfo(project, &info);
  if (variable == kPrjChange) return formatDateTime(info.latestDate);
  return std::to_string(variable == kPrjAnlagen ? info.installations : info.sheets);
}

std::string changedValue(const RenderContext& context, const TUndo* undo) {
  const Blattdefinition* sheet = context.sheet;
  if (sheet == nullptr) return {};
  const double today = dateOnly(currentClock().now());
  // "Heute" needs the screen, a sheet whose creation date is not today's, and an undo history that
  // reports the sheet as modified. Otherwise the stored change date is shown.
  if (context.onScreen != 0 && sheet->createdDate != today && undo != nullptr && undo->IsModified(sheet)) {
    return std::string(kChangedToday);
  }
  // The cast drops the time of day, so a value below one whole day, such as 0.5, counts as no date
  // and gives the dashes.
  if (static_cast<long long>(sheet->changedDate) != 0) return formatDateTime(sheet->changedDate);
  return std::string(kNoChangeDate);
}

// The value of a variable; empty removes the name.
std::string variableValue(Variable variable, const RenderContext* context, const TUndo* undo) {
  // Handled before the context is checked, so that these two names give "---" even without a
  // context or sheet.
  if (variable == kNext || variable == kPrev) {
    const Blattdefinition* sheet = context != nullptr ? context->sheet : nullptr;
    const Blattdefinition* neighbour = sheet == nullptr ? nullptr : variable == kNext ? sheet->next : sheet->previous;
    return neighbour != nullptr ? sheetNumberText(neighbour) : std::string(kNoNeighbour);
  }
  if (variable == kDatum) return formatDate(currentClock().now());
  // "%Heute" has no value in any context; the name is simply removed.
  if (context == nullptr || variable == kHeute) return {};
  const Anlagendefinition* anlage = context->anlage;
  const Blattdefinition* sheet = context->sheet;
  switch (variable) {
    case kMax:
      return anlage != nullptr ? sheetNumberText(anlage->lastSheet) : std::string();
    case kOrt:
      return sheet != nullptr ? std::string(fixedText(sheet->place)) : std::string();
    case kVon:
      return anlage != nullptr ? std::string(fixedText(anlage->author)) : std::string();
    case kZnr:
      return anlage != nullptr ? std::string(fixedText(anlage->drawingNumber)) : std::string();
    case kAnlage:
      if (anlage == nullptr) return {};
      return std::string(fixedText(anlage->shortForm).empty() ? fixedText(anlage->name) : fixedText(anlage->shortForm));
    case kAnzahl:
      return anlage != nullptr ? std::to_string(anlage->sheetCount) : std::string();
    case kErstellt:
      return sheet != nullptr ? formatDateTime(sheet->createdDate) : std::string();
    case kGeaendert:
      return changedValue(*context, undo);
    case kName:
      return sheet != nullptr ? std::string(fixedText(sheet->name)) : std::string();
    case kSeite:
      return sheetNumberText(sheet);
    default:
      return projectValue(variable, context->project);
  }
}

// An 8-byte key as stored: at most 8 characters, zero-padded.
std::array<char, 8> key8(std::string_view text) {
  // The zero fill matters because keys are compared over all 8 bytes: "Ort" becomes three letters
  // and five zeros. Of a longer text only the first 8 characters count, so "Hersteller" is looked
  // up as "Herstell".
  std::array<char, 8> key{};
  std::memcpy(key.data(), text.data(), std::min<std::size_t>(text.size(), 8));
  return key;
}

// The output serves as the work area too. Sections form a stack and only the innermost can close,
// so an inner result is part of the outer content before that is evaluated. Owner, context and
// undo history may be null.
class Expander {
 public:
  Expander(std::string_view input, const GraphDaten* owner, const RenderContext* context, bool listFlag,
           const TUndo* undo)
      : m_input(input), m_owner(owner), m_context(context), m_listFlag(listFlag), m_undo(undo) {}

  std::string run();

 private:
  const SymbolListendefinition* placed() const { return m_context != nullptr ? m_context->placedSymbol : nullptr; }
  bool takeVariable(std::size_t& index);
  void closeSection();
  void conditionSeparator(Section& section);
  void placeholderDot(Section& section);
  std::string conditionResult(const Section& section) const;
  std::string parameterResult(std::string_view content) const;
  std::string altTextResult(std::string_view content) const;
  std::string placeholderResult(const Section& section) const;

  std::string_view m_input;
  const GraphDaten* m_owner;
  const RenderContext* m_context;
  bool m_listFlag;
  const TUndo* m_undo;
  std::string m_out;
  std::vector<Section> m_sections;
  // True directly after a "%" that can still open a section.
  bool m_pending = false;
  // Characters since the last "%"; in "%Max" it is 3 when the "x" arrives, which is when a name is
  // looked up.
  int m_counter = kNoVariable;
  // Output position of the last "%": the start of a section or of a variable name.
  std::size_t m_percentOut = 0;
};

std::string Expander::run() {
  for (std::size_t index = 0; index < m_input.size(); ++index) {
    const char character = m_input[index];
    if (character == '%') {
      // A second "%" right after the first cancels it, so "%%(" opens no section. Both characters
      // stay in the output.
      m_pending = !m_pending;
      m_counter = 0;
      m_percentOut = m_out.size();
      m_out.push_back(character);
    } else if (m_pending && closerOf(character) != 0) {
      if (m_sections.size() < kMaxSections) {
        m_sections.push_back(Section{closerOf(character), m_percentOut});
        m_counter = kNoVariable;
      }
      m_pending = false;
      m_out.push_back(character);
    } else {
      m_pending = false;
      // The closer itself is not copied; closeSection replaces everything from the section's "%"
      // on.
      if (!m_sections.empty() && character == m_sections.back().closer) {
        closeSection();
      } else {
        // Both separators are handled before they are copied. The positions stored there count on
        // the character being appended right afterwards.
        if (!m_sections.empty() && m_sections.back().closer == ')' && character == ';') {
          conditionSeparator(m_sections.back());
        } else if (!m_sections.empty() && m_sections.back().closer == '}' && character == '.') {
          placeholderDot(m_sections.back());
        }
        m_out.push_back(character);
        if (m_counter == 3 && takeVariable(index)) continue;
      }
    }
    ++m_counter;
  }
  return std::move(m_out);
}

// The character just copied is the third after a "%": a variable name that
// begins there and ends at the end, a space or a carriage return is replaced.
bool Expander::takeVariable(std::size_t& index) {
  // The "%" may have been cut away with a section that closed behind it.
  if (m_percentOut > m_out.size()) return false;
  // At this point the output has to end in exactly "%" and three characters; any other length
  // means that the text behind the "%" was cut or replaced in the meantime.
  const std::string_view head = std::string_view(m_out).substr(m_percentOut);
  if (head.size() != 4) return false;
  for (std::size_t number = 0; number < kSymStrVariables.size(); ++number) {
    const std::string_view name = kSymStrVariables[number];
    if (head != name.substr(0, 4)) continue;
    const std::string_view rest = name.substr(4);
    // The first four characters are compared in the output, the rest in the input, because it has
    // not been copied yet.
    if (m_input.substr(index + 1, rest.size()) != rest) continue;
    const std::size_t after = index + 1 + rest.size();
    // Keeps longer words intact: "%Maximum" is not taken for "%Max". A name directly before a
    // section's closer is not replaced either.
    if (after < m_input.size() && m_input[after] != ' ' && m_input[after] != '\r') continue;
    m_out.resize(m_percentOut);
    m_out += variableValue(static_cast<Variable>(number), m_context, m_undo);
    // Set to the last character of the name, because the loop adds one. In "%Seite 2" the match is
    // found at index 3 and index becomes 5, so reading goes on with the space at 6, which is kept.
    index = after - 1;
    m_counter = kNoVariable;
    return true;
  }
  return false;
}

// Handles "%(condition;yes;no)". The first ";" evaluates the condition. If it is false, the next
// ";" marks where the other part begins, and each further one moves that mark.
void Expander::conditionSeparator(Section& section) {
  if (section.state == 0) {
    const std::string_view condition = std::string_view(m_out).substr(section.start + 2);
    section.state = 1;
    const SymbolListendefinition* symbol = placed();
    if (!condition.empty() && condition.front() == '"') {
      // Takes the text between the quotes by dropping the first and last character. The limits
      // keep the unsigned length from wrapping for a lone quote, which gives an empty name.
      const std::size_t length = std::min(std::max<std::size_t>(condition.size(), 3) - 2, condition.size() - 1);
      const std::string_view name = condition.substr(1, length);
      const Optionsdefinition* option = m_owner != nullptr ? m_owner->options : nullptr;
      for (; option != nullptr && symbol != nullptr; option = option->next) {
        // The name alone is not enough, the placed symbol must also have the option's bit set.
        // Another option of the same name further on can still match.
        if (option->text.view() == name && (option->mask & symbol->options) != 0) {
          section.state = 2;
          break;
        }
      }
    } else if (symbol != nullptr) {
      // Read in 32 bits, wrapping as the stored page does, whatever the
      // length: a long number overflowed the wider reading.
      std::uint32_t page = 0;
      for (const char digit : condition)
        page = page * 10u + (static_cast<std::uint32_t>(static_cast<unsigned char>(digit)) - 48u);
      // The number in the text is one higher than the stored page: "12" is true for page 11. An
      // empty condition reads as 0 and so compares with -1.
      if (symbol->page == static_cast<std::int32_t>(page - 1u)) section.state = 2;
    }
    // One past the end, since the ";" is appended after this call. For "%(2;A;B)" at output start
    // 0 the position is 4, where "A" begins.
    if (section.state == 2) section.contentPosition = m_out.size() + 1;
  } else if (section.state == 1) {
    section.contentPosition = m_out.size() + 1;
  }
}

// Handles "%{group.key}". Only the first "." separates; later ones belong to the key. Without a
// project or any groups the state stays 0 and the section yields nothing.
void Expander::placeholderDot(Section& section) {
  if (section.state != 0 || m_context == nullptr || m_context->project == nullptr) return;
  const Platzhaltergruppendefinition* group = m_context->project->placeholderGroups;
  if (group == nullptr) return;
  const std::string_view name = std::string_view(m_out).substr(section.start + 2);
  const std::size_t taken = std::min<std::size_t>(name.size(), 8);
  // Skips the "%{", the name and the ".", which is not copied yet. For "%{Firma.Ort}" at output
  // start 0 this is 0 + 3 + 5 = 8, where "Ort" will begin.
  section.state = static_cast<int>(section.start + 3 + taken);
  const std::array<char, 8> wanted = key8(name);
  for (; group != nullptr; group = group->next) {
    if (std::memcmp(group->name, wanted.data(), 8) == 0) break;
  }
  section.group = group;
}

// "!" keeps its content only with the list flag set and ":" only without it; the other kinds
// compute a result from their content.
void Expander::closeSection() {
  const Section section = m_sections.back();
  const std::string content = m_out.substr(section.start + 2);
  std::string result;
  switch (section.closer) {
    case '!':
      if (m_listFlag) result = content;
      break;
    case ':':
      if (!m_listFlag) result = content;
      break;
    case ')':
      result = conditionResult(section);
      break;
    case '>':
      result = parameterResult(content);
      break;
    case ']':
      result = altTextResult(content);
      break;
    default:
      result = placeholderResult(section);
      break;
  }
  // Cuts from the section's "%" on, so neither the markers nor the raw content remain.
  m_out.resize(section.start);
  m_out += result;
  m_sections.pop_back();
}

std::string Expander::conditionResult(const Section& section) const {
  // Without a ";" or without a part for a false condition, as in "%(2;A)", the result is empty.
  // The size check keeps substr from throwing.
  if (section.contentPosition == 0 || section.state == 0 || section.contentPosition > m_out.size()) return {};
  std::string_view chosen = std::string_view(m_out).substr(section.contentPosition);
  // The true part ends at the next ";". If there is none, find returns npos and the whole rest is
  // taken.
  if (section.state == 2) chosen = chosen.substr(0, chosen.find(';'));
  return std::string(chosen);
}

// Looks the name up among the drawing's parameters; an unknown name gives an empty text. The
// placed symbol's own value comes before the parameter's secondText.
std::string Expander::parameterResult(std::string_view content) const {
  if (content.empty() || m_owner == nullptr) return {};
  const Parameterdefinition* parameter = m_owner->parameters;
  while (parameter != nullptr && parameter->firstText.view() != content) parameter = parameter->next;
  if (parameter == nullptr) return {};
  if (const SymbolListendefinition* symbol = placed(); symbol != nullptr) {
    for (const Parameterwertdefinition* value = symbol->parameterValues; value != nullptr; value = value->next) {
      if (value->number == parameter->number) {
        // Only the first value with this number is looked at. If it has no text, the default below
        // applies.
        if (value->value.hasText()) return std::string(value->value.view());
        break;
      }
    }
  }
  return std::string(parameter->secondText.view());
}

std::string Expander::altTextResult(std::string_view content) const {
  if (content.empty()) return {};
  const SymbolListendefinition* symbol = placed();
  if (m_owner == nullptr || m_owner->textBlock.empty() || symbol == nullptr ||
      (m_owner->altTexts == nullptr && symbol->altTexts == nullptr)) {
    return std::string(content);
  }
  // The 1-based position of the content among the drawing's field texts.
  std::int32_t position = 0;
  std::int32_t found = 0;
  const std::vector<char>& block = m_owner->textBlock;
  // The block holds texts separated by zero bytes. The walk goes on after a hit but keeps the
  // first position, so duplicates use the earliest one.
  for (std::size_t begin = 0; begin < block.size();) {
    const auto end = static_cast<std::size_t>(
        std::find(block.begin() + static_cast<std::ptrdiff_t>(begin), block.end(), '\0') - block.begin());
    ++position;
    if (found == 0 && std::string_view(block.data() + begin, end - begin) == content) found = position;
    begin = end + 1;
  }
  // Content that is not among the field texts gets the index after the last one: with the two
  // texts "A" and "B", "B" is 2 and "C" is 3.
  const std::int32_t index = found != 0 ? found : position + 1;
  const char* text = nullptr;
  // Alternative texts of the symbol itself come first and are read with set number 1. Only without
  // them does the symbol's altText choose a set of the drawing, and 0 or less chooses none.
  if (symbol->altTexts != nullptr) {
    text = EditorState::FindAltText(symbol->altTexts, index, 1);
  } else if (symbol->altText > 0) {
    text = EditorState::FindAltText(m_owner->altTexts, index, symbol->altText);
  }
  // A missing or empty alternative text leaves the content unchanged.
  return text != nullptr && *text != '\0' ? std::string(text) : std::string(content);
}

// The key runs from the stored position to the end of the output. A missing "." and an unknown
// group or key all give an empty text.
std::string Expander::placeholderResult(const Section& section) const {
  if (section.state == 0 || section.group == nullptr) return {};
  const auto keyStart = static_cast<std::size_t>(section.state);
  if (keyStart > m_out.size()) return {};
  const std::array<char, 8> key = key8(std::string_view(m_out).substr(keyStart));
  for (const Platzhalterdefinition* entry = section.group->entries; entry != nullptr; entry = entry->next) {
    if (std::memcmp(entry->searchText, key.data(), 8) == 0) return std::string(entry->replacement.view());
  }
  return {};
}

}  // namespace

std::string GetSymStr(const char* text, const GraphDaten* owner, const RenderContext* context, bool listFlag,
                      const TUndo* undo) {
  // Null gives an empty text, since a string_view must not be built from a null pointer.
  if (text == nullptr) return {};
  return Expander(std::string_view(text), owner, context, listFlag, undo).run();
}

}  // namespace kd
