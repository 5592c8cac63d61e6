/*
 * Turns a sheet's kind into a list number and, for a sheet with a list, derives the box and block
 * grid from the paper size, its margins and the title block height. The vertical extent and row
 * count come first and are common to all lists, because the contents list needs the row count to
 * decide whether to split.
 */
#include "render/list_sheet_layout.h"

#include <algorithm>

#include "model/catalogue_records.h"
#include "model/project_records.h"
#include "model/sheet_paper.h"
#include "model/sheet_records.h"
#include "render/device_math.h"

namespace kd {

std::uint8_t ListKindOfSheet(std::uint8_t sheetKind) {
  switch (sheetKind) {
    case SheetKind::Inhaltsverzeichnis:
      return 1;
    case SheetKind::Querverweise:
      return 2;
    case SheetKind::Klemmenplan:
      return 3;
    case SheetKind::Sicherungsplan:
      return 4;
    case SheetKind::Artikelliste:
      return 5;
    default:
      return 0;
  }
}

ListSheetLayout ListSheetLayoutOf(const Projektdefinition* project, const Anlagendefinition& installation,
                                  const Blattdefinition& sheet) {
  ListSheetLayout layout;
  layout.listKind = ListKindOfSheet(sheet.kind);
  // The box stays all zero while rows and blocks stay 1, so listKind is what tells a caller there
  // is no list.
  if (layout.listKind == 0) return layout;
  const SheetPaper paper = SheetPaperOf(installation, sheet);
  const Schriftfelddefinition* titleBlock = installation.titleBlock != nullptr ? installation.titleBlock.get()
                                            : project != nullptr               ? project->titleBlock.get()
                                                                               : nullptr;
  const long long titleHeight = titleBlock != nullptr ? titleBlock->height : 0;
  // 64 bits: the sums of a damaged installation's sizes must not overflow.
  const long long w = paper.width;
  const long long h = paper.height;
  const long long usable = w - paper.right - paper.left;
  layout.x1 = clampToInt(paper.left + 50LL);
  layout.y1 = clampToInt(paper.top + 100LL);
  layout.y2 = clampToInt(h - paper.bottom - 50 - titleHeight);
  // A row is 50 high and a partial row is dropped: 1680 of free height gives 33 rows.
  layout.rows = std::max(1, clampToInt((h - paper.bottom - 50 - paper.top - 100 - titleHeight) / 50));
  if (layout.listKind == 1) {
    // One row beyond the sheet count is needed, so 33 rows with 33 sheets already split.
    if (!sheet.isPortrait() && layout.rows < installation.sheetCount + 1LL) layout.blocks = 2;
    layout.x2 = clampToInt(layout.blocks == 2 ? layout.x1 + (usable - 120) / 2 : w - paper.right - 49);
    layout.step = clampToInt((usable - 80) / 2);
  } else if (layout.listKind == 2) {
    const std::int64_t kindOption = sheet.kindOption;
    // The low byte is read as signed, so 200 becomes -56 and yields one block. With usable 2800 at
    // most 2680 / 800 = 3 blocks fit. The minimum of 1 also keeps the divisions below from
    // dividing by zero.
    layout.blocks = static_cast<std::int32_t>(
        std::max<long long>(1, std::min<long long>((usable - 120) / 800, static_cast<std::int8_t>(kindOption & 0xFF))));
    layout.x2 = clampToInt(layout.x1 + (usable - 120) / layout.blocks);
    // Dividing 40 more than the width does leaves a gap between blocks: for three, step 906
    // against width 893.
    layout.step = clampToInt((usable - 80) / layout.blocks);
  } else {
    layout.x2 = clampToInt(layout.x1 + usable - 120);
  }
  return layout;
}

}  // namespace kd
