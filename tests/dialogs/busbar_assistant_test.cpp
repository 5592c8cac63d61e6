// The busbar assistant's work: busbars reused by their "Kürzel" or made,
// named, "PE" with the dash-dot pen, one recorded point each.
#include "dialogs/logic/busbar_assistant.h"

#include <gtest/gtest.h>

#include "dialog_test_support.h"

namespace kd {
namespace {

// Runs PlaceAssistantBusbars on the fixture's installation and judges the outcome by two list
// walks: the busbar names in list order, and the busbar ids held by the busbar points on the
// sheet. Comparing the two shows whether a busbar was reused, because reuse adds a point but no
// name. Undo is then checked against the same two lists.
class BusbarAssistantTest : public test::DialogFixture {
 protected:
  std::vector<std::string> busbarNames() const {
    std::vector<std::string> names;
    for (const Schienendefinition* busbar = installation->busbars; busbar; busbar = busbar->next) {
      names.emplace_back(fixedText(busbar->name));
    }
    return names;
  }
  std::vector<ObjectId> pointBusbars() const {
    std::vector<ObjectId> ids;
    for (const Blattobjekt* object = sheet->sheetObjects; object; object = object->next) {
      if (object->type == SheetObjectType::BusbarPoint) ids.push_back(object->busbar.busbarId);
    }
    return ids;
  }
};

TEST_F(BusbarAssistantTest, ReusesByAbbreviationMakesTheRestAndUndoKeepsTheBusbars) {
  Schienendefinition* existing = editor.NewSchiene(installation, "Hauptschiene", true);
  SetTextField(&existing->abbreviation, "L1");
  // The search for an abbreviation is case-sensitive: "pe" does not count as "PE", so the run
  // below has to make a fourth busbar.
  Schienendefinition* lowerCase = editor.NewSchiene(installation, "pe", true);
  SetTextField(&lowerCase->abbreviation, "pe");
  // Bit 2 is set beforehand so that the check after the run can see it cleared.
  installation->sheets->flags |= 4;
  const std::uint32_t before = undo().currentStep();
  // L1, N and PE.
  EXPECT_EQ(PlaceAssistantBusbars(editor, 1 | 8 | 16), 3);
  EXPECT_EQ(busbarNames(), (std::vector<std::string>{"L1", "pe", "N", "PE"}));
  Schienendefinition* neutral = existing->next->next;
  Schienendefinition* earth = neutral->next;
  EXPECT_EQ(existing->abbreviation.view(), "L1");
  EXPECT_EQ(earth->abbreviation.view(), "PE");
  EXPECT_EQ(earth->penKey, kDashDotPenKey);
  EXPECT_EQ(neutral->penKey, 0);
  // The reused L1 gets a point like the two new busbars, which is why the call returned 3 with
  // only two records made. The lower-case busbar gets none.
  EXPECT_EQ(pointBusbars(), (std::vector<ObjectId>{existing->objectId, neutral->objectId, earth->objectId}));
  EXPECT_EQ(installation->sheets->flags & 4, 0);
  EXPECT_EQ(undo().currentStep(), before + 1);
  EXPECT_GT(window.repaints, 0);

  // A second run adds points, no busbars; a PE found again keeps its pen.
  earth->penKey = 0;
  EXPECT_EQ(PlaceAssistantBusbars(editor, 16), 1);
  EXPECT_EQ(busbarNames().size(), 4u);
  EXPECT_EQ(earth->penKey, kDashDotPenKey);
  EXPECT_EQ(pointBusbars().size(), 4u);

  // Each run is one step, so two undos remove 3 + 1 points. Made busbars and the pen set again lie
  // outside the steps and stay.
  undo().Undo();
  undo().Undo();
  EXPECT_TRUE(pointBusbars().empty());
  EXPECT_EQ(busbarNames(), (std::vector<std::string>{"L1", "pe", "N", "PE"}));
  EXPECT_EQ(earth->penKey, kDashDotPenKey);
  EXPECT_EQ(PlaceAssistantBusbars(editor, 0), 0);
}

}  // namespace
}  // namespace kd
