// The values of the title-block dialogs and what their users do with them,
// without Qt:
// - "Neues Schriftfeld" (`TForm10`): the list "Anlagen" with the names it
//   gives unnamed installations, the source ("Vorgabeschriftfeld" or "Aus
//   Datei"), the file field `In1` and its "Suchen", and the assignment "OK"
//   stands for (carried out by EditorState::AssignTitleBlock);
// - "Schriftfeldeigenschaften" (`TSchriftfeld`): the height and measures of
//   the title block of a title-block edit, filled from the block and written
//   back as one undo step, with the edit sheet's extent following the height
//   and, when the user agrees, its drawing stretched to the new height.
//
// The Qt windows (dialogs/title_block_dialogs.*) push these values into
// their controls and pull them back; the file dialog and the question go
// through the UI services. Plain values; nothing here owns model data.
#pragma once

#include <string>
#include <vector>

#include "model/editor_state.h"

namespace kd {

class TUndo;

// ------------------------------------------------------------ "Neues Schriftfeld"

// The default text of the file field `In1` while it is empty.
inline constexpr const char* kNoTitleBlockFileText = "Keine Datei";

class NewTitleBlockForm {
 public:
  // `TForm10::FormShow`: the list rebuilt from the targets ("Gesamtes
  // Projekt" first, chosen), "Vorgabeschriftfeld" checked and the file
  // field empty (and so disabled).
  void FormShow(const EditorState::TitleBlockChoices& targets);

  // The captions of "Anlagen" (Windows-1252), one per target: an
  // installation without a name is "[AnlageX ohne Namen]" with X the count
  // of unnamed ones so far, "1" to "9", the letter X itself from the tenth.
  const std::vector<std::string>& captions() const { return m_captions; }

  // The chosen entry of "Anlagen" (-1: none, which is the whole project).
  int anlage = 0;
  // "Aus Datei" checked; else "Vorgabeschriftfeld".
  bool ausDatei = false;
  // The path in `In1` as the file system names it; empty shows "Keine Datei".
  std::string datei;

  // `TForm10::RadioButton1Click`: `In1` is enabled exactly while "Aus
  // Datei" is checked.
  bool dateiEnabled() const { return ausDatei; }
  // `TForm10::Button3Click` ("Suchen"): the open dialog over title-block
  // files; a chosen file checks "Aus Datei" and goes into `In1`. False,
  // and nothing changed, when the dialog was cancelled.
  bool Button3Click();

  // What "OK" asks for: the chosen target (the project for "Gesamtes
  // Projekt"), the source and, from a file, the path (empty: the target's
  // title block is removed).
  EditorState::TitleBlockAssignment Assignment(const EditorState::TitleBlockChoices& targets) const;

 private:
  std::vector<std::string> m_captions;
};

// ------------------------------------------------------------ "Schriftfeldeigenschaften"

// What `TSchriftfeld` shows: "Relativ" (else "Absolut") and the height in
// millimetres as text (Windows-1252, a decimal comma).
struct TitleBlockSettings {
  bool relative = false;
  std::string height;
};

// The title-block edit the settings belong to: the edited block, the edit
// installation whose paper height is the edit sheet's vertical extent, and
// the edit sheet with the block's drawing. Not owned.
struct TitleBlockEdit {
  Schriftfelddefinition* titleBlock = nullptr;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
};

// The title block's height (tenths of a millimetre) in millimetres: "15"
// for 150, "15,5" for 155.
std::string TitleBlockHeightText(std::int32_t tenths);

// The dialog's values for a title block: relative when flag bit 1 is set.
TitleBlockSettings FillTitleBlockSettings(const Schriftfelddefinition& titleBlock);

inline constexpr std::int32_t kTitleBlockRelativeFlag = 2;
// Room below the title block on its edit sheet, in tenths of a millimetre.
inline constexpr std::int32_t kTitleBlockEditMargin = 50;

// "OK": as one undo step, the block's whole flag value becomes 2 for
// "Relativ" and 0 for "Absolut", and its height the text read with one
// decimal. When the height changed, the edit sheet's vertical extent becomes
// the new height + 50, and, when neither height is 0, the question
// "Sollen die Zeichenobjekte an die geänderte Höhe angepasst werden?"
// decides (Yes) whether every element of the edit sheet is stretched
// vertically by new / old height about y = 0; "Abbrechen" (Cancel) leaves
// everything as it was, flags and height included. True when anything
// changed.
// Without a title block nothing happens.
bool ApplyTitleBlockSettings(TUndo& undo, const TitleBlockEdit& edit, const TitleBlockSettings& settings);

}  // namespace kd
