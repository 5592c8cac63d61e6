// The paper of a sheet by orientation and the capacity of generated list
// sheets.
#include "model/sheet_paper.h"

#include <gtest/gtest.h>

#include "editor_test_support.h"

namespace kd::test {
namespace {

TEST(SheetPaper, PortraitAsStoredLandscapeTurned) {
  Projektdefinition project;
  Anlagendefinition* installation = addInstallation(project, 1);  // 2100 x 2970; 100, 150, 200, 50
  Blattdefinition* portrait = addSheet(*installation, 2, 256, true);
  Blattdefinition* landscape = addSheet(*installation, 3, 512, false);
  const SheetPaper upright = SheetPaperOf(*installation, *portrait);
  EXPECT_EQ((std::vector<int>{upright.width, upright.height, upright.left, upright.right, upright.top, upright.bottom}),
            (std::vector<int>{2100, 2970, 200, 50, 100, 150}));
  const SheetPaper turned = SheetPaperOf(*installation, *landscape);
  EXPECT_EQ((std::vector<int>{turned.width, turned.height, turned.left, turned.right, turned.top, turned.bottom}),
            (std::vector<int>{2970, 2100, 150, 100, 200, 50}));
}

TEST(SheetPaper, CrossReferenceSheetCapacityByColumnsAndTables) {
  Projektdefinition project;
  Anlagendefinition* installation = addInstallation(project, 1);
  installation->marginTop = installation->marginBottom = installation->marginLeft = installation->marginRight = 0;
  // Landscape A4 without title block: 39 rows; (2970 - 120) / 800 = 3 columns.
  Blattdefinition* sheet = addSheet(*installation, 2, 256, false);
  sheet->kind = SheetKind::Querverweise;
  struct Row {
    std::int64_t tables;
    int capacity;
  } rows[] = {{1, 38}, {2, 76}, {3, 114}, {5, 114}, {0, 0}};
  for (const Row& row : rows) {
    sheet->kindOption = row.tables;
    EXPECT_EQ(ListSheetCapacity(&project, *installation, *sheet), row.capacity) << row.tables;
  }
  // A title block takes its height off the rows: (2100 - 150 - 500) / 50 = 29.
  project.titleBlock = std::make_unique<Schriftfelddefinition>();
  project.titleBlock->height = 500;
  sheet->kindOption = 1;
  EXPECT_EQ(ListSheetCapacity(&project, *installation, *sheet), 28);
  // A second sheet of the run adds its capacity; entries beyond both need
  // further sheets of the last one's size.
  Blattdefinition* next = addSheet(*installation, 3, 512, false);
  next->kind = SheetKind::Querverweise;
  next->kindOption = 1;
  EXPECT_EQ(ListSheetsNeeded(&project, *installation, *sheet, 56), 1);
  EXPECT_EQ(ListSheetsNeeded(&project, *installation, *next, 57), 2);
  EXPECT_EQ(ListSheetsNeeded(&project, *installation, *sheet, 56 + 28 + 1), 3);
  // A run whose last sheet holds nothing proposes nothing.
  next->kindOption = 0;
  EXPECT_EQ(ListSheetsNeeded(&project, *installation, *sheet, 1000), 1);
}

}  // namespace
}  // namespace kd::test
