// ExpandTextCodes and GetTerminalTarget (text_codes.h).
#include "render/text_codes.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_number.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "render/render_context.h"
#include "render/title_block_variables.h"

namespace kd {

namespace {

// Two terminals closer than this (tenths of a millimetre) count as neighbours.
constexpr std::int32_t kNeighbourDistance = 200;

// Bit 0 of pathFlags picks whether path counting starts at 0 (bit set) or at 1; the result goes to
// GetStrompfad as its first number.
int firstPathNumber(const Anlagendefinition& anlage) {
  return (anlage.pathFlags & 1) != 0 ? 0 : 1;
}

// The place and designation an owner code refers to.
struct Reference {
  ObjectId installationId = 0;
  ObjectId sheetId = 0;
  ObjectId objectId = 0;
  bool marker = false;  // objectId is a cross-reference marker's linked marker
};

// Expands one template for one object. m_object is untyped, and each cast relies on m_kind naming
// its real type, so the two must be handed in as a matching pair. The result and the level letter
// build up during run(), which moves the result out; an instance therefore serves for one
// expansion.
class CodeExpander {
 public:
  CodeExpander(const TextCodeServices& services, std::int32_t counter, const Anlagendefinition* anlage,
               const Blattdefinition* sheet, const SymbolListendefinition* rackHolder, void* object, std::uint8_t kind,
               std::uint8_t flags)
      : m_services(services),
        m_counter(counter),
        m_anlage(anlage),
        m_sheet(sheet),
        m_rackHolder(rackHolder),
        m_object(object),
        m_kind(kind),
        m_flags(flags) {}

  std::string run(std::string_view codeTemplate);

 private:
  bool preview() const { return (m_flags & kTextCodePreview) != 0; }
  // Leaves out installation, sheet and path of a referenced object; strip and wire names are not
  // affected.
  bool designationOnly() const { return (m_flags & kTextCodeDesignationOnly) != 0; }
  void appendCounter();
  void appendPath();
  void ownerCode(bool locationOnly);
  bool terminalStrip(const Blattobjekt& point);
  void referencedDesignation(const Reference& reference, bool locationOnly);
  std::string ownersDesignation(SymbolListendefinition* placed, const Anlagendefinition* anlage,
                                const Blattdefinition* sheet);

  const TextCodeServices& m_services;
  std::int32_t m_counter;
  const Anlagendefinition* m_anlage;
  const Blattdefinition* m_sheet;
  const SymbolListendefinition* m_rackHolder;
  void* m_object;
  std::uint8_t m_kind;
  std::uint8_t m_flags;
  std::string m_result;
  // Set by terminalStrip while "%O" or "%o" is expanded and written by appendCounter, so a level
  // letter appears only if the owner code stands before "%C" in the template.
  char m_levelLetter = 0;
};

std::string CodeExpander::run(std::string_view codeTemplate) {
  // Set by "%B" while nothing has been written yet, and kept until the next plain character, which
  // is then swallowed. In "%O%B.%C" for terminal 5, strip "X1" gives "X1.5"; if the strip adds
  // nothing, the "." goes too and "5" remains.
  bool dropNext = false;
  for (std::size_t index = 0; index < codeTemplate.size(); ++index) {
    const char character = codeTemplate[index];
    // A "%" at the very end has no code letter after it and is copied as plain text.
    if (character != '%' || index + 1 >= codeTemplate.size()) {
      if (dropNext) {
        // Spaces are skipped while the result is empty, so a code that yields nothing leaves no
        // leading blank.
        dropNext = false;
      } else if (character != ' ' || !m_result.empty()) {
        m_result.push_back(character);
      }
      continue;
    }
    const char code = codeTemplate[++index];
    switch (code) {
      case 'A':
        if (preview())
          m_result += "[Anlage]";
        else if (m_anlage != nullptr)
          m_result += fixedText(m_anlage->shortForm);
        break;
      case 'B':
        if (preview())
          m_result += "[Bedingt]";
        else if (m_result.empty())
          dropNext = true;
        break;
      case 'C':
        if (preview())
          m_result += "[Anzahl]";
        else
          appendCounter();
        break;
      case 'F':
        if (preview())
          m_result += "[Strompfad]";
        else
          appendPath();
        break;
      case 'O':
      case 'o':
        // The byte FC is the u-umlaut in Windows-1252. The escape ends there because the "m" after
        // it is no hex digit.
        if (preview())
          m_result += "[Eigent\xFCmer]";
        else
          ownerCode(code == 'o');
        break;
      case 'P':
        if (preview())
          m_result += "[Ort]";
        else if (m_sheet != nullptr)
          m_result += fixedText(m_sheet->place);
        break;
      case 'R':
        if (preview()) {
          m_result += "[Rack-Nr]";
        } else if (m_rackHolder != nullptr) {
          // A negative position means no rack number. The "." behind the code is then skipped as
          // well, so "%R.%C" gives "5" instead of ".5". Without a rack holder the "." stays.
          if (m_rackHolder->rackPosition >= 0) {
            m_result += std::to_string(m_rackHolder->rackPosition);
          } else if (index + 1 < codeTemplate.size() && codeTemplate[index + 1] == '.') {
            ++index;
          }
        }
        break;
      case 'S':
        if (preview())
          m_result += "[Blatt-Nr]";
        else if (m_sheet != nullptr)
          m_result += FormatBlattNummer(m_sheet->number);
        break;
      case 'Z':
        m_result += preview() ? "[Neue Zeile]" : "\n";
        break;
      default:
        // An unknown code is kept with its "%". This also holds for "%%", which stays as two
        // characters, and its second "%" does not begin a code.
        m_result.push_back('%');
        m_result.push_back(code);
        break;
    }
  }
  return std::move(m_result);
}

void CodeExpander::appendCounter() {
  if (m_kind == TextCodeObject::SheetObject && m_object != nullptr) {
    const auto* point = static_cast<const Blattobjekt*>(m_object);
    // Other sheet objects have no number, so "%C" adds nothing for them.
    if (point->type == SheetObjectType::TerminalPoint) {
      // Keeps two numbers from running together: after "X1" terminal 5 becomes "X1/5", not "X15".
      // The cast is needed because isdigit is undefined for negative values, which Windows-1252
      // umlauts have where char is signed.
      if (!m_result.empty() && std::isdigit(static_cast<unsigned char>(m_result.back())) != 0) m_result += '/';
      m_result += std::to_string(point->terminal.number);
    }
  } else if (m_kind == TextCodeObject::PlacedSymbol && m_object != nullptr && m_counter == -1) {
    auto* symbol = static_cast<SymbolListendefinition*>(m_object);
    if (m_services.counters != nullptr) {
      // The key is the title as stored, with its codes unexpanded. A title not seen before is
      // inserted with 0, so its first symbol gets 1.
      std::int32_t& running = (*m_services.counters)[std::string(symbol->title.view())];
      // A symbol with an index correction keeps its own number and restarts the count from it:
      // with counter 7, the next symbol of the same title gets 8. Any other symbol takes the next
      // number and stores it.
      if (symbol->indexCorrection != 0) {
        running = symbol->counter;
      } else {
        ++running;
        symbol->counter = running;
      }
    }
    m_result += std::to_string(symbol->counter);
  } else {
    // A number given by the caller is written as it is. Only -1 for a placed symbol selects the
    // running number above.
    m_result += std::to_string(m_counter);
  }
  if (m_levelLetter != 0) m_result += m_levelLetter;
}

// Adds nothing for kinds without an x of their own, for a negative x, without an installation, or
// when GetStrompfad returns a negative path.
void CodeExpander::appendPath() {
  std::int32_t x = -1;
  if (m_object == nullptr) return;
  if (m_kind == TextCodeObject::SheetObject)
    x = static_cast<const Blattobjekt*>(m_object)->x;
  else if (m_kind == TextCodeObject::PlacedSymbol)
    x = static_cast<const SymbolListendefinition*>(m_object)->x;
  else
    return;
  if (x < 0 || m_anlage == nullptr) return;
  const int path = EditorState::GetStrompfad(x, m_anlage, firstPathNumber(*m_anlage), m_sheet);
  if (path > -1) m_result += std::to_string(path);
}

// Appends the strip's designation of a terminal point unless the terminal to
// its left repeats it; remembers the level letter for "%C".
bool CodeExpander::terminalStrip(const Blattobjekt& point) {
  // False means only that the strip was not found; a name left out because of a neighbour still
  // returns true.
  const Klemmendefinition* strip =
      EditorState::FindKlemme(m_anlage, static_cast<std::uint32_t>(point.terminal.stripKey));
  if (strip == nullptr) return false;
  const std::uint8_t level = point.terminal.level;
  // Levels 1 to 4 become "A" to "D" (1 + 64 is the code of "A"), and only on strips with several
  // levels. This runs before the neighbour check so that a terminal whose strip name is left out
  // still gets its letter.
  if (strip->levelCount > 1 && level >= 1 && level <= 4) m_levelLetter = static_cast<char>(level + 64);
  // "Gruppenautomatik": within a row of terminals of one strip only the first
  // names the strip.
  if (point.terminal.groupAutomatic != 0 && m_sheet != nullptr && (m_flags & kTextCodeWholeTerminal) == 0) {
    const Blattobjekt* nearest = nullptr;
    // The sheet's list is not assumed to be sorted by x, so the whole of it is searched for the
    // closest terminal to the left at exactly the same y.
    for (const Blattobjekt* other = m_sheet->sheetObjects; other != nullptr; other = other->next) {
      if (other == &point || other->type != SheetObjectType::TerminalPoint || other->y != point.y ||
          other->x >= point.x) {
        continue;
      }
      if (nearest == nullptr || other->x > nearest->x) nearest = other;
    }
    // Only the closest terminal counts, so one of another strip in between makes the name appear
    // again. With terminals of one strip at x 1000 and 1150 the distance is 150 and the second
    // stays unnamed; at 1200 it is 200 and the name is written.
    if (nearest != nullptr && point.x - nearest->x < kNeighbourDistance &&
        nearest->terminal.stripKey == point.terminal.stripKey) {
      return true;
    }
  }
  // The strip is named by its designation ("Titel"), not by its name; a
  // strip whose designation is switched off adds nothing.
  m_result += strip->designation.view();
  return true;
}

// Turns the object into a reference according to its kind. Connections and terminal points have no
// reference to follow: they write their wire or strip name directly, the same for "%O" and "%o".
void CodeExpander::ownerCode(bool locationOnly) {
  if (m_object == nullptr || m_anlage == nullptr) return;
  Reference reference;
  switch (m_kind) {
    case TextCodeObject::PlacedSymbol: {
      const auto* symbol = static_cast<const SymbolListendefinition*>(m_object);
      if (!symbol->owner) return;
      reference = {symbol->owner->installationId, symbol->owner->sheetId, symbol->owner->objectId, false};
      break;
    }
    case TextCodeObject::Connection: {
      const Leitungsdefinition* wire =
          m_services.state.FindLeitung(static_cast<const Verbindungsdefinition*>(m_object)->wireKey);
      if (wire != nullptr) m_result += fixedText(wire->name);
      return;
    }
    case TextCodeObject::SheetObject: {
      const auto* sheetObject = static_cast<const Blattobjekt*>(m_object);
      if (sheetObject->type == SheetObjectType::TerminalPoint) {
        terminalStrip(*sheetObject);
        return;
      }
      if (sheetObject->type != SheetObjectType::CrossReference) return;
      reference = {sheetObject->crossReference.targetInstallationId, sheetObject->crossReference.targetSheetId,
                   sheetObject->crossReference.targetMarkerId, true};
      break;
    }
    case TextCodeObject::ContactRow: {
      const ObjectRef& contact = static_cast<const Spiegelkontaktdefinition*>(m_object)->contact;
      reference = {contact.installationId, contact.sheetId, contact.objectId, false};
      break;
    }
    case TextCodeObject::CrossReferenceTarget: {
      const auto* target = static_cast<const ObjectRef*>(m_object);
      reference = {target->installationId, target->sheetId, target->objectId, false};
      break;
    }
    default:
      return;
  }
  referencedDesignation(reference, locationOnly);
}

// The symbols whose titles are being expanded for an owner code, from the first symbol of the chain on. Owners
// can be set to own each other (or a symbol itself); with "%O" in their titles the chain would never end.
thread_local std::vector<const void*> t_ownerChain;

std::string CodeExpander::ownersDesignation(SymbolListendefinition* placed, const Anlagendefinition* anlage,
                                            const Blattdefinition* sheet) {
  if (std::find(t_ownerChain.begin(), t_ownerChain.end(), placed) != t_ownerChain.end()) return "?";
  const std::size_t depth = t_ownerChain.size();
  // The outermost call also enters the symbol being expanded. Otherwise an owner that leads back
  // to it would be expanded once more before the loop is noticed.
  if (depth == 0 && m_kind == TextCodeObject::PlacedSymbol) t_ownerChain.push_back(m_object);
  t_ownerChain.push_back(placed);
  // Restores the chain on return and also when an exception passes through. The vector outlives
  // the call, and entries left behind would turn later owners on this thread into "?".
  struct Unwind {
    std::size_t depth;
    ~Unwind() { t_ownerChain.resize(depth); }
  } unwind{depth};
  // Passing the stored counter makes "%C" print that number instead of advancing the running one,
  // unless it is -1. Flags are 0, so owner codes inside this title write their locations too.
  return ExpandTextCodes(m_services, placed->title.c_str(), placed->counter, anlage, sheet, placed, placed,
                         TextCodeObject::PlacedSymbol, 0);
}

// Builds the location from the parts that differ from the current place, then puts the designation
// before it. Path 3 on the same sheet gives "/3", on sheet 5 "5/3", and in installation "A1"
// "A1/5/3". The caller has made sure that m_anlage is not null.
void CodeExpander::referencedDesignation(const Reference& reference, bool locationOnly) {
  const Anlagendefinition* anlage = m_anlage;
  if (anlage->objectId != reference.installationId) {
    anlage = EditorState::FindAnlageById(m_services.state.project.get(), reference.installationId);
    if (anlage == nullptr) return;
    if (!designationOnly()) {
      m_result += fixedText(anlage->shortForm).empty() ? fixedText(anlage->name) : fixedText(anlage->shortForm);
    }
  }
  const Blattdefinition* sheet = m_sheet;
  if (sheet == nullptr || sheet->objectId != reference.sheetId) {
    sheet = EditorState::FindBlattById(anlage, reference.sheetId);
    if (sheet == nullptr) return;
    if (!designationOnly()) {
      if (!m_result.empty()) m_result += '/';
      m_result += FormatBlattNummer(sheet->number);
    }
  }
  SymbolListendefinition* placed = nullptr;
  const Blattobjekt* linked = nullptr;
  std::int32_t x = 0;
  if (reference.marker) {
    linked = EditorState::FindSheetObject(sheet, 0, reference.objectId);
    if (linked == nullptr)
      m_result = "/?";
    else
      x = linked->x;
  } else {
    placed = EditorState::FindPlacedSymbol(sheet->placedSymbols, -1, reference.objectId);
    // A symbol that is gone has no place: the path of the sheet's left edge
    // ("5/1") would point a reader of the drawing at a place where nothing
    // is. Where it was is unknown, as its designation is.
    if (placed == nullptr) {
      m_result = "?";
      return;
    }
    x = placed->x;
  }
  if (!designationOnly()) {
    const int path = EditorState::GetStrompfad(x, anlage, firstPathNumber(*anlage), sheet);
    if (path > -1) m_result += "/" + std::to_string(path);
  }
  // "%o" ends here with the location alone.
  if (locationOnly) return;

  // Holds everything written so far, including template text in front of the code, not just the
  // location.
  const std::string saved = m_result;
  std::string designation;
  if (linked != nullptr) {
    TerminalTarget target;
    // A marker whose connection leads nowhere keeps the location text without a designation.
    if (!GetTerminalTarget(m_services, &target, sheet, linked, anlage)) {
      return;
    }
    designation = target.designation;
    if (!target.contactText.empty()) designation += "-" + target.contactText;
  } else if (placed != nullptr) {
    designation = ownersDesignation(placed, anlage, sheet);
  } else {
    m_result = "?";
    return;
  }
  // The designation goes first and the saved text on the next line, for example "K1", then "5/3".
  // An empty designation adds no line break, and with designationOnly() the saved text is dropped.
  m_result = designation;
  if (!designationOnly()) {
    if (!designation.empty()) m_result += '\n';
    m_result += saved;
  }
}

}  // namespace

std::string ExpandTextCodes(const TextCodeServices& services, const char* codeTemplate, std::int32_t counter,
                            const Anlagendefinition* anlage, const Blattdefinition* sheet,
                            const SymbolListendefinition* rackHolder, void* object, std::uint8_t kind,
                            std::uint8_t flags) {
  // Building a string_view from a null pointer is undefined, so null is caught before run() is
  // called.
  if (codeTemplate == nullptr) return {};
  // A new expander for each call keeps nested owner titles from sharing the result and level
  // letter of the outer one.
  return CodeExpander(services, counter, anlage, sheet, rackHolder, object, kind, flags).run(codeTemplate);
}

}  // namespace kd
