// Cross-references: the links between two cross-reference markers (a wire
// that continues on another sheet) and the owner reference of a placed
// symbol, both naming their target by installation, sheet and object ID.
// Starts the two-step pick, writes both sides of a marker link and the owner
// reference through the undo history, and turns a three-ID reference into
// the texts of the contact-mirror window and of contact-mirror rows.
//
// Reads and writes the editor state's current project, installation, sheet,
// selection and pending pick; records every model change in its undo
// history. Owns nothing. Text codes are expanded by the renderer's
// expansion, which comes in as a function; the one question goes through
// the UI services. No Qt. Called by the sheet's mouse handling, the
// properties dialog, the contact-mirror window and the sheet renderer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/editor_state.h"

namespace kd {

// The renderer's `TForm1::ExpandTextCodes`: the template expanded for an
// object of `objectKind` (1 placed symbol, 25 a three-ID reference) with a
// counter value, installation, sheet and rack holder; flags bit 0 preview,
// bit 1 designation only. Returns the expanded text (Windows-1252).
using ExpandTextCodesFunction = std::function<std::string(
    const char* textTemplate, std::int32_t counter, const Anlagendefinition* installation, const Blattdefinition* sheet,
    const SymbolListendefinition* rackHolder, const void* object, int objectKind, unsigned flags)>;

// Object kinds of the expansion used here.
inline constexpr int kExpandPlacedSymbol = 1;
inline constexpr int kExpandReference = 25;

// Pick modes of the pending pick.
inline constexpr std::uint8_t kPickNone = 0;
inline constexpr std::uint8_t kPickCrossReference = 1;
inline constexpr std::uint8_t kPickOwner = 2;
inline constexpr std::uint8_t kPickGraphicLink = 3;
inline constexpr std::uint8_t kPickMirrorRow = 4;

// "Ziel setzen", "Bezeichner setzen" and "Eigentümer" -> "Setzen", and the
// contact-mirror window's "Setze Referenz" (`fromMirrorWindow`, with the
// row number as `mirrorRow`): begins a pick from the selection (a marker
// gives mode 1, a placed symbol 2, a graphic element 3; any other selection
// keeps the mode) and remembers the current installation, sheet, selected
// object and the selected sheet tab. Nothing without a current installation
// and sheet.
void Zielsetzen1Click(EditorState& state, bool fromMirrorWindow, int mirrorRow, int tabIndex);

// Links the source marker to the target marker both ways, with undo: asks
// before it takes over a target that names a third marker, releases the
// markers that either named before, and sets the source's linked flag when
// the target was found. The current installation and sheet hold the source;
// a missing target installation, sheet or marker is written as ID 0.
void CompleteCrossReference(EditorState& state, Anlagendefinition* sourceInstallation, Blattdefinition* sourceSheet,
                            Blattobjekt* target, Blattdefinition* targetSheet, Anlagendefinition* targetInstallation,
                            Blattobjekt* source);

// Sets the owner reference of a placed symbol (created zero-filled when it
// has none) to the given installation, sheet and target symbol, with undo;
// 0 for each one not given. No reverse link is written.
void SetSymbolZiel(EditorState& state, SymbolListendefinition* placed, Anlagendefinition* installation,
                   SymbolListendefinition* target, Blattdefinition* sheet);

// What DescribeZiel found.
inline constexpr std::uint8_t kZielNone = 0;
inline constexpr std::uint8_t kZielFound = 1;
inline constexpr std::uint8_t kZielMissing = 255;

struct ZielDescription {
  std::uint8_t status = kZielNone;
  std::string text;      // Windows-1252, lines separated by CR LF
  ObjectId ownerId = 0;  // the described symbol's owner, 0 when none
};

// Where a reference points, for the contact-mirror window: "<installation
// short form or name> - <sheet number>" CR LF "<designation>", or "?" CR LF
// "?" (status 255) when the symbol is not found.
ZielDescription DescribeZiel(const EditorState& state, const ObjectRef* reference,
                             const ExpandTextCodesFunction& expandTextCodes);

// One line of a contact-mirror row without texts of its own.
struct ZielText {
  std::int32_t line = 0;  // 1, 2, 3
  std::int32_t zero = 0;
  std::int32_t one = 1;
  const char* text = nullptr;  // points into the drawing's text block or an alternative text; null = none
};
using ZielTexts = std::array<ZielText, 3>;

// The texts of the `rowNumber`-th contact (1-based) of the referenced placed
// symbol's drawing: its text elements taken in groups of three for a
// changeover contact (kind 2), two otherwise. Entries without a text are
// null; the texts stay valid while the drawing and the symbol's
// alternative texts do.
ZielTexts GetZielTexts(const EditorState& state, const ObjectRef* reference, std::uint8_t contactKind,
                       std::int32_t rowNumber);

}  // namespace kd
