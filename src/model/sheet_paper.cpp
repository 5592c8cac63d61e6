/*
 * Derives a sheet's usable geometry from its installation's paper size and margins, and from that
 * how many list rows fit. The orientation is settled once, in SheetPaperOf; the drawing area and
 * the list capacity both start from its result. ListSheetsNeeded adds up the capacities of a run
 * of sheets. Nothing is stored or changed, so a new margin or title block counts at the next call.
 */
#include "model/sheet_paper.h"

#include <algorithm>

#include "model/project_records.h"

namespace kd {

SheetPaper SheetPaperOf(const Anlagendefinition& installation, const Blattdefinition& sheet) {
  SheetPaper paper;
  if (sheet.isPortrait()) {
    paper.width = installation.paperWidth;
    paper.height = installation.paperHeight;
    paper.left = installation.marginLeft;
    paper.right = installation.marginRight;
    paper.top = installation.marginTop;
    paper.bottom = installation.marginBottom;
  } else {
    paper.width = installation.paperHeight;
    paper.height = installation.paperWidth;
    paper.left = installation.marginBottom;
    paper.right = installation.marginTop;
    paper.top = installation.marginLeft;
    paper.bottom = installation.marginRight;
  }
  return paper;
}

DrawingArea DrawingAreaOf(const Anlagendefinition& installation, const Blattdefinition& sheet) {
  const SheetPaper paper = SheetPaperOf(installation, sheet);
  DrawingArea area;
  area.drawingLeft = paper.left;
  area.drawingRight = paper.width - paper.right;
  // These kinds return with the x range set and the path origin still at its default 0.
  if (sheet.kind == SheetKind::SymbolEditing || sheet.kind == SheetKind::ComponentEditing) return area;
  area.pathOriginX = paper.left;
  area.pathOriginY = (sheet.kind == SheetKind::TitleBlockEditing) ? 0 : paper.top + installation.currentPathHeight;
  return area;
}

int ListSheetCapacity(const Projektdefinition* project, const Anlagendefinition& installation,
                      const Blattdefinition& sheet) {
  if (sheet.kind != SheetKind::Inhaltsverzeichnis && sheet.kind != SheetKind::Querverweise) return 0;
  const SheetPaper paper = SheetPaperOf(installation, sheet);
  // The installation's own title block goes before the project's; with neither, the title height
  // is 0.
  const Schriftfelddefinition* titleBlock = installation.titleBlock != nullptr ? installation.titleBlock.get()
                                            : project != nullptr               ? project->titleBlock.get()
                                                                               : nullptr;
  const std::int64_t titleHeight = titleBlock != nullptr ? titleBlock->height : 0;
  const std::int64_t usableHeight = std::int64_t{paper.height} - paper.top - paper.bottom;
  const std::int64_t usableWidth = std::int64_t{paper.width} - paper.left - paper.right;
  // Height 2970, margins 100 and 100, title 200: (2770 - 150 - 200) / 50 gives 48 rows.
  const std::int64_t rows = (usableHeight - 150 - titleHeight) / 50;
  if (sheet.kind == SheetKind::Inhaltsverzeichnis) {
    // With 48 rows, 48 sheets still fit one column; 49 switch to two columns and 94 rows.
    return static_cast<int>(rows < installation.sheetCount ? 2 * rows - 2 : rows);
  }
  std::int64_t columns = std::max<std::int64_t>(1, (usableWidth - 120) / 800);
  // Only the low byte counts; 0 tables make the capacity 0.
  const std::int64_t tables = static_cast<std::uint8_t>(sheet.kindOption & 0xFF);
  columns = std::min(columns, tables);
  return static_cast<int>(rows * columns - columns);
}

int ListSheetsNeeded(const Projektdefinition* project, const Anlagendefinition& installation,
                     const Blattdefinition& sheet, int entries) {
  const Blattdefinition* first = &sheet;
  while (first->previous != nullptr && first->previous->kind == sheet.kind) first = first->previous;
  std::int64_t sum = 0;
  int lastCapacity = 0;
  // Sheets of one run can differ in orientation or table count, so each is measured by itself.
  for (const Blattdefinition* member = first; member != nullptr && member->kind == sheet.kind; member = member->next) {
    lastCapacity = ListSheetCapacity(project, installation, *member);
    sum += lastCapacity;
  }
  // The capacity test also keeps the division below from dividing by zero.
  if (sum >= entries || lastCapacity <= 0) return 1;
  // 200 entries, one sheet of 94: 106 / 94 + 2 = 3.
  return static_cast<int>((entries - sum) / lastCapacity + 2);
}

}  // namespace kd
