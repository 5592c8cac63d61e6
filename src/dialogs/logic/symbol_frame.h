// The placed-symbol and symbol-definition frame `Symbol1` (`TSymbol`):
// kind 1 edits the clicked placed symbol and, by the multi-selection rule,
// every other selected placed symbol of the current sheet; kind 3 edits the
// defaults of a symbol definition of the project or of the library. No Qt.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/logic/object_properties_state.h"

namespace kd {

struct SymbolListendefinition;
struct Symboldefinition;

// The frame's definition: controls, fill, start-up, write-back, handlers
// and the check run by OK.
FrameDefinition SymbolFrameDefinition();

// The scale as `LO_Skal` shows it: trunc(scale x 100) with two decimals,
// right-aligned in six characters ("  1,00").
std::string ScaleText(float scale);

// `LO_Counter` is enabled exactly while "Korrektur" is checked.
void Symbol1LO_IndexkorrekturClick(FrameState& frame);

// A page tab was chosen: the preview is to show that page.
void Symbol1SeitenChange(FrameContext& context);
// The page the preview shows: the chosen tab's index, 0 without tabs.
std::int32_t SymbolPreviewPage(const FrameState& frame);

// OK: the message refusing a typed scale of 0 or below (caption
// kScaleCaption), null when the dialog may close.
const char* CheckSymbolFrame(FrameContext& context);

// UTF-8, as every message box text.
inline constexpr const char* kScaleMessage =
    "Die Skalierung muss gr\xC3\xB6\xC3\x9F"
    "er als 0 sein!";
inline constexpr const char* kScaleCaption = "Achtung";

}  // namespace kd
