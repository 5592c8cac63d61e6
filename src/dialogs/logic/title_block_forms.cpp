// The title-block dialogs' values and their write-back (see title_block_forms.h).
#include "dialogs/logic/title_block_forms.h"

#include <limits>

#include "geometry/element_transform.h"
#include "model/fixed_point.h"
#include "model/title_block_file.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

constexpr const char* kWholeProject = "Gesamtes Projekt";
// The 'X' at kUnnamedCountPlace is replaced by the count while it is a digit.
constexpr const char* kUnnamedInstallation = "[AnlageX ohne Namen]";
// Must be the index of the 'X' in the text above: "[Anlage" takes up places 0 to 6.
constexpr std::size_t kUnnamedCountPlace = 7;

// Message texts (UTF-8).
constexpr const char* kAdjustQuestion =
    "Sollen die Zeichenobjekte an die ge\xC3\xA4nderte H\xC3\xB6he angepasst werden?";
constexpr const char* kAdjustCaption = "Anpassen?";

// Limits a 64-bit result to the 32-bit range of the model's fields instead of letting it wrap:
// 2147483640 + 50 becomes 2147483647.
std::int32_t clampToInt(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace

// ------------------------------------------------------------ "Neues Schriftfeld"

void NewTitleBlockForm::FormShow(const EditorState::TitleBlockChoices& targets) {
  // One caption is added per target, in the same order, so `anlage` indexes both lists. Assignment
  // must therefore be given the same targets as this call.
  m_captions.clear();
  int unnamed = 0;
  for (const EditorState::TitleBlockChoice& target : targets.entries) {
    if (target.installation == nullptr) {
      m_captions.emplace_back(kWholeProject);
    } else if (!target.name.empty()) {
      m_captions.push_back(target.name);
    } else {
      // Numbered in place: GCC 12 took the move of a local string into the vector for an
      // out-of-bounds copy (-Warray-bounds).
      m_captions.emplace_back(kUnnamedInstallation);
      ++unnamed;
      if (unnamed <= 9) m_captions.back()[kUnnamedCountPlace] = static_cast<char>('0' + unnamed);
    }
  }
  anlage = 0;
  ausDatei = false;
  datei.clear();
}

bool NewTitleBlockForm::Button3Click() {
  FileDialogRequest request;
  request.filter = kTitleBlockFileFilter;
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  if (!chosen) return false;
  ausDatei = true;
  datei = chosen->path;
  return true;
}

EditorState::TitleBlockAssignment NewTitleBlockForm::Assignment(const EditorState::TitleBlockChoices& targets) const {
  EditorState::TitleBlockAssignment assignment;
  // An index outside the entries, -1 included, leaves the installation at its default.
  if (anlage >= 0 && anlage < static_cast<int>(targets.entries.size())) {
    assignment.installation = targets.entries[static_cast<std::size_t>(anlage)].installation;
  }
  // The path is passed on only while "Aus Datei" is checked; one chosen earlier stays in `datei`
  // without effect.
  if (ausDatei) {
    assignment.source = EditorState::TitleBlockSource::AusDatei;
    assignment.fileName = datei;
  }
  return assignment;
}

// ------------------------------------------------------------ "Schriftfeldeigenschaften"

std::string TitleBlockHeightText(std::int32_t tenths) {
  const std::int64_t value = tenths;
  const std::int64_t magnitude = value < 0 ? -value : value;
  // The sign is written separately, because the whole part of a small negative height is 0 and
  // would lose it: -5 becomes "-0,5".
  std::string text = value < 0 ? "-" : "";
  text += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) text += "," + std::to_string(magnitude % 10);
  return text;
}

TitleBlockSettings FillTitleBlockSettings(const Schriftfelddefinition& titleBlock) {
  TitleBlockSettings settings;
  settings.relative = (titleBlock.flags & kTitleBlockRelativeFlag) != 0;
  settings.height = TitleBlockHeightText(titleBlock.height);
  return settings;
}

bool ApplyTitleBlockSettings(TUndo& undo, const TitleBlockEdit& edit, const TitleBlockSettings& settings) {
  Schriftfelddefinition* titleBlock = edit.titleBlock;
  if (titleBlock == nullptr) return false;
  const std::int32_t oldHeight = titleBlock->height;
  // One decimal makes this the counterpart of TitleBlockHeightText: "15,5" is read as 155 tenths.
  const std::int32_t newHeight = clampToInt(ParseFixedPoint(settings.height.c_str(), 1));
  // Asked before anything is set: "Abbrechen" takes back the whole edit,
  // the height and the measures included.
  bool stretch = false;
  // An old height of 0 would be a division by zero in the factor below, a new one of 0 would
  // flatten the drawing, and without a sheet there is nothing to stretch; in these cases the
  // height is set without a question.
  if (newHeight != oldHeight && oldHeight != 0 && newHeight != 0 && edit.sheet != nullptr) {
    const int answer =
        currentUiServices().messageBox(kAdjustQuestion, kAdjustCaption, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    // "No" still applies the flags, the height and the extent; only the drawing keeps its size.
    stretch = answer == IDYES;
  }
  // One step: the extent and the stretched drawing belong to the height
  // they follow, so one Undo takes all of it back.
  UndoChangeSet changes(undo);
  bool changed = undo.SetInt(&titleBlock->flags, settings.relative ? kTitleBlockRelativeFlag : 0) != 0;
  if (undo.SetInt(&titleBlock->height, newHeight) != 0) {
    changed = true;
    if (edit.installation != nullptr) {
      // Added in 64 bits and then limited, as the height may already be the largest 32-bit value.
      // A height of 200 gives an extent of 250.
      undo.SetInt(&edit.installation->paperHeight,
                  clampToInt(static_cast<std::int64_t>(newHeight) + kTitleBlockEditMargin));
    }
    if (stretch) {
      // Uses the height saved at the start, since the block already holds the new one. From 150 to
      // 300 the factor is 2. `stretch` is set only after the check above, so neither the divisor
      // nor the sheet can be null here.
      const float factor = static_cast<float>(static_cast<double>(newHeight) / oldHeight);
      for (GraphListNode* node = edit.sheet->graphics; node != nullptr; node = node->next) {
        // The horizontal factor stays 1, so widths are kept. The undo history is handed along so
        // that the stretching joins the same step as the height.
        if (node->element != nullptr) ScaleGraphElement(node->element.get(), 0, 0, 1.0f, factor, &undo, true);
      }
    }
  }
  changes.commit();
  return changed;
}

}  // namespace kd
