// Text codes: the one-letter codes of designation templates ("%O%B.%C" for a
// terminal point gives strip, point and terminal number) and the terminal
// target that a cross-reference marker leads to through its connection.
//
// Stateless apart from the title counter table the caller hands in (the
// main window's, reset by the sheet renderer). "%C" writes running numbers
// back into placed symbols, outside the undo history. Texts are
// Windows-1252 bytes. Called by the sheet renderer, connection and
// contact-mirror drawing, cross-references and the property dialogs'
// previews.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kd {

class EditorState;
struct Anlagendefinition;
struct Blattdefinition;
struct Blattobjekt;
struct SymbolListendefinition;

// Kinds of the object handed to ExpandTextCodes.
struct TextCodeObject {
  enum : std::uint8_t {
    None = 0,                  // busbar and list texts
    PlacedSymbol = 1,          // SymbolListendefinition
    Connection = 2,            // Verbindungsdefinition
    SheetObject = 4,           // Blattobjekt
    ContactRow = 24,           // Spiegelkontaktdefinition (its contact reference)
    CrossReferenceTarget = 25  // ObjectRef
  };
};

// Flags of ExpandTextCodes.
inline constexpr std::uint8_t kTextCodePreview = 1;          // codes write their bracketed names
inline constexpr std::uint8_t kTextCodeDesignationOnly = 2;  // "%O" writes only the owner's designation
// A terminal names its strip also beside a terminal of the same strip: a list
// row stands alone, so the sheet's "Gruppenautomatik" does not shorten it.
inline constexpr std::uint8_t kTextCodeWholeTerminal = 4;

// The running numbers of placed symbols by title text; the renderer sets
// them to 0 before it draws a sheet's placed symbols.
using TitleCounters = std::map<std::string, std::int32_t>;

// What the expansion needs of the main window: its current project's
// lookups and the title counter table (may be null).
struct TextCodeServices {
  const EditorState& state;
  TitleCounters* counters = nullptr;
};

// Expands `codeTemplate` (null gives "") for `object` of `kind`. counter:
// the number "%C" writes (-1 for a placed symbol: the running number).
// anlage, sheet: where the object stands (may be null). rackHolder: the
// placed symbol whose rack number "%R" shows (may be null).
std::string ExpandTextCodes(const TextCodeServices& services, const char* codeTemplate, std::int32_t counter,
                            const Anlagendefinition* anlage, const Blattdefinition* sheet,
                            const SymbolListendefinition* rackHolder, void* object, std::uint8_t kind,
                            std::uint8_t flags);

struct TerminalTarget {
  std::string designation;
  std::string contactText;
  std::int32_t x = 0;  // model x of the target, for its current path
  const Blattobjekt* terminalPoint = nullptr;
  std::uint8_t flag = 0;  // 1 when the connection is drawn as a bridge
};

// Follows the connection of `sheet` that ends at `marker` to the symbol
// pin, terminal point or busbar point at its other end. True when it leads
// to a placed symbol or a sheet object; `result` is cleared first.
bool GetTerminalTarget(const TextCodeServices& services, TerminalTarget* result, const Blattdefinition* sheet,
                       const Blattobjekt* marker, const Anlagendefinition* anlage);

}  // namespace kd
