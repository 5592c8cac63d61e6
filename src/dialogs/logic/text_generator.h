// The text generator (`TForm1::GenerateTexts`): writes numbered texts into
// the selected objects of the current sheet: the titles, values or own
// alternative texts of placed symbols, the labels of sheet objects and the
// texts of graphic text elements. A formula of literal text and one-letter
// variables ("@x", with an optional start value "@x(5)") is composed once
// per object; the objects are taken in rows or columns (tolerance 50, that
// is 5 mm) in the chosen directions, and every variable rises by one per
// object. One run is one undo step.
//
// Plain functions over the editor state; no Qt. The parser, the composer
// and the ordering are exposed for tests and for the window `TTitel`,
// which calls GenerateTexts from its button "Übernehmen".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kd {

class EditorState;

// The choices of "Reihenfolge 1" (`Dir1`) by index.
inline constexpr int kDirLeftToRight = 0;  // "Links -> Rechts"
inline constexpr int kDirTopToBottom = 1;  // "Oben -> Unten"
inline constexpr int kDirRightToLeft = 2;  // "Rechts -> Links"
inline constexpr int kDirBottomToTop = 3;  // "Unten -> Oben"

// The entries of "Reihenfolge 1" and, for a choice of it, of "Reihenfolge 2"
// (UTF-8; none for an index outside 0..3).
const std::vector<std::string>& TextgenDir1Entries();
std::vector<std::string> TextgenDir2Entries(int dir1);

// Which text of a placed symbol is written ("Textauswahl bei Symbolen").
inline constexpr int kTargetTitle = 0;    // "Titel"
inline constexpr int kTargetValue = 1;    // "Wert"
inline constexpr int kTargetAltText = 2;  // "Alternativtext"

// A parsed formula: its literal pieces and its variables with their current
// values and occurrences (`TextgenVariable`, `TextgenVorkommen`).
struct TextgenFormula {
  struct Occurrence {
    std::size_t piece = 0;     // the number of literal pieces before it
    std::size_t position = 0;  // among the variables that follow those pieces
  };
  struct Variable {
    char name = 0;
    std::int32_t value = 0;
    std::vector<Occurrence> occurrences;
  };
  std::vector<std::string> pieces;
  std::vector<Variable> variables;  // in order of first appearance
};

// Parses the formula's lines in turn into one piece list; a variable keeps
// its value across lines. Every character that is not part of a variable
// is literal text; a line that ends with "@" keeps the "@" as text, and the
// pieces of several lines join without a line break.
TextgenFormula ParseTextgenFormula(const std::vector<std::string>& lines);
// The text for the variables' current values.
std::string ComposeTextgenText(const TextgenFormula& formula);
// Every variable rises by one.
void AdvanceTextgenVariables(TextgenFormula& formula);

// The positions of the objects (0.1 mm) in array order, and the order in
// which they are written: indexes into the array.
struct TextgenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
std::vector<std::size_t> TextgenOrder(const std::vector<TextgenPoint>& points, int dir1, int dir2);

struct TextgenRequest {
  std::vector<std::string> formula;  // the lines of `Formel` (Windows-1252)
  int dir1 = kDirLeftToRight;        // index of `Dir1`
  int dir2 = 0;                      // index of `Dir2`
  int target = kTargetTitle;
  // A seam for tests: runs once the working records of the run exist,
  // before anything is written (a std::bad_alloc thrown from it is handled
  // as a failed allocation).
  std::function<void()> workingRecordsMade;
};

enum class TextgenResult { Written, NoSheet, NoObjects, OutOfMemory, ProgramError };

// The run over the current sheet. The three failures ("Kein Objekt",
// "Nicht genug Speicher für diese Operation", "Programmfehler!") are shown
// through the UI services and write nothing; the undo group is closed on
// every path and the sheet repainted after a run.
TextgenResult GenerateTexts(EditorState& state, const TextgenRequest& request);

}  // namespace kd
