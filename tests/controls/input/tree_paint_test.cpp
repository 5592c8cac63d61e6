// Painting of the tree (lines, boxes, labels, selection, bold regions,
// icons, frame), node positions, and the scroll bars with bulk updates.
#include <QScrollBar>

#include "tree_test_fixture.h"

namespace kd::test {
namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);

class TreePaint : public TreeTest {
 protected:
  // Anlage (open) with A1 (closed, one child X) and the leaf A2.
  TreePaint() {
    root = tree.Add(nullptr, "Anlage", nullptr, 1, true);
    a1 = tree.Add(root, "A1", nullptr, 2, true);
    x = tree.Add(a1, "X", nullptr, 3, true);
    a2 = tree.Add(root, "A2", nullptr, 4, true);
    a1->open = false;
  }
  bool hasLine(DevicePoint from, DevicePoint to, COLORREF color) const {
    for (const CanvasRecord& r : recording.recordsOf(CanvasOp::LineTo))
      if (r.points.size() == 2 && r.points[0] == from && r.points[1] == to && r.pen.color() == color) return true;
    return false;
  }
  TreeElement* root = nullptr;
  TreeElement* a1 = nullptr;
  TreeElement* x = nullptr;
  TreeElement* a2 = nullptr;
};

TEST_F(TreePaint, DrawsLinesBoxesAndLabelsOfShownNodes) {
  paint();
  EXPECT_EQ(texts(), (std::vector<std::string>{"Anlage", "A1", "A2"}));
  EXPECT_EQ(textRecord("Anlage")->points[0], (DevicePoint{27, 5}));
  EXPECT_EQ(textRecord("A1")->points[0], (DevicePoint{42, 18}));
  EXPECT_EQ(textRecord("A2")->points[0], (DevicePoint{30, 31}));
  // Connecting lines: the first child's line starts 2 above its parent's row
  // bottom and runs to its own row bottom, as it has a next sibling.
  EXPECT_TRUE(hasLine({20, 16}, {20, 31}, kGrey));
  EXPECT_TRUE(hasLine({20, 24}, {30, 24}, kGrey));
  EXPECT_TRUE(hasLine({20, 31}, {20, 37}, kGrey));
  // Boxes: open root with a minus only, closed A1 with the vertical bar.
  auto boxes = recording.recordsOf(CanvasOp::Rectangle);
  ASSERT_EQ(boxes.size(), 3u);  // background, two boxes
  EXPECT_EQ(boxes[0].rect, (DeviceRect{0, 0, 200, 100}));
  EXPECT_EQ(boxes[1].rect, (DeviceRect{15, 6, 26, 17}));
  EXPECT_EQ(boxes[1].brush.style(), BrushStyle::Clear);
  EXPECT_EQ(boxes[2].rect, (DeviceRect{30, 19, 41, 30}));
  EXPECT_TRUE(hasLine({17, 11}, {24, 11}, kBlack));
  EXPECT_FALSE(hasLine({20, 8}, {20, 15}, kBlack));
  EXPECT_TRUE(hasLine({35, 21}, {35, 28}, kBlack));
  EXPECT_EQ(tree.posX(a1), 30);
  EXPECT_EQ(tree.posY(a1), 18);
  EXPECT_EQ(tree.posX(a2), 30);
  EXPECT_EQ(tree.posY(a2), 31);
  EXPECT_EQ(tree.posY(x), 0);  // never shown
}

TEST_F(TreePaint, DrawsTheSunkenFrameLast) {
  paint();
  const auto& records = recording.records();
  ASSERT_GE(records.size(), 8u);
  const CanvasRecord& last = records.back();
  EXPECT_EQ(last.points[0], (DevicePoint{198, 98}));
  EXPECT_EQ(last.points[1], (DevicePoint{0, 98}));
  EXPECT_EQ(last.pen.color(), RGB(221, 221, 221));
  EXPECT_TRUE(hasLine({0, 100}, {0, 0}, RGB(141, 141, 141)));
  EXPECT_TRUE(hasLine({0, 0}, {199, 0}, RGB(141, 141, 141)));
  EXPECT_TRUE(hasLine({199, 0}, {199, 99}, RGB(253, 253, 253)));
}

TEST_F(TreePaint, SelectedLabelIsWhiteOnBlueWithFocusAndOnGreyWithout) {
  tree.SetMarkiert(a2);
  paint();
  const CanvasRecord* label = textRecord("A2");
  EXPECT_EQ(label->font.color(), kWhite);
  EXPECT_EQ(label->brush.style(), BrushStyle::Solid);
  EXPECT_EQ(label->brush.color(), kGrey);
  EXPECT_EQ(textRecord("A1")->brush.style(), BrushStyle::Clear);
  EXPECT_EQ(textRecord("A1")->font.color(), kBlack);
  showActive();
  tree.setFocus();
  QApplication::processEvents();
  paint();
  EXPECT_EQ(textRecord("A2")->brush.color(), kBlue);
}

TEST_F(TreePaint, RegionNodesAreBoldOthersKeepTheFontStyle) {
  tree.SetRegion(a1, true);
  paint();
  EXPECT_TRUE(textRecord("A1")->font.isBold());
  EXPECT_FALSE(textRecord("A2")->font.isBold());
  Font bold;
  bold.setStyle(kFontBold | kFontItalic);
  tree.setTreeFont(bold);
  paint();
  EXPECT_EQ(textRecord("A1")->font.style(), kFontBold);  // bold only
  EXPECT_EQ(textRecord("A2")->font.style(), kFontBold | kFontItalic);
}

TEST_F(TreePaint, StatusIconsAndNodeIconsReplaceTheBoxAndShiftTheLabel) {
  TreeIcons icons;
  icons.width = 16;
  icons.height = 19;
  for (int i = 0; i < 3; ++i) icons.images.emplace_back(16, 19, QImage::Format_ARGB32);
  tree.SetIcons(&icons);
  tree.SetStatus(true);
  tree.SetIconIndex(a2, 3);
  paint();
  auto images = recording.recordsOf(CanvasOp::DrawImage);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0].rect.left, 15);  // root open: image 1
  EXPECT_EQ(images[0].rect.top, 5);
  // Rows with an image are as high as the icon; the text is lowered by 3.
  EXPECT_EQ(textRecord("Anlage")->points[0], (DevicePoint{5 + 27, 5 + 3}));
  EXPECT_EQ(textRecord("A1")->points[0], (DevicePoint{20 + 29, 24 + 3}));  // first child: 2 more
  EXPECT_EQ(textRecord("A2")->points[0], (DevicePoint{20 + 10 + 16, 43 + 3}));
  EXPECT_EQ(recording.recordsOf(CanvasOp::Rectangle).size(), 1u);  // no boxes
}

TEST_F(TreePaint, ScrollBarsFollowTheExtentOfShownNodes) {
  tree.SetScroller();
  EXPECT_EQ(tree.vMax(), 0);
  EXPECT_EQ(tree.hMax(), 0);
  EXPECT_FALSE(tree.verticalBar()->isVisibleTo(&tree));
  tree.resize(200, 40);  // rows end at 5 + 3 * 13 + 5 = 49
  EXPECT_GT(tree.vMax(), 0);
  EXPECT_EQ(tree.vMax(), 49 - 40);
  EXPECT_TRUE(tree.verticalBar()->isVisibleTo(&tree));
  EXPECT_EQ(tree.barSize(), tree.verticalBar()->width());
  a1->open = true;
  tree.SetScroller();
  EXPECT_EQ(tree.vMax(), 62 - 40);
  tree.resize(30, 200);  // "Anlage" ends at 5 + 30 + 22 = 57
  EXPECT_EQ(tree.vMax(), 0);
  EXPECT_EQ(tree.hMax(), 57 - 30 + 5 + tree.barSize());
}

TEST_F(TreePaint, ScrollBarMovesShiftTheDrawingAndSelectionScrollsBackIntoView) {
  tree.resize(200, 40);
  EXPECT_EQ(tree.verticalBar()->singleStep(), 13);
  EXPECT_EQ(tree.verticalBar()->pageStep(), 30);
  tree.verticalBar()->triggerAction(QScrollBar::SliderSingleStepAdd);
  EXPECT_EQ(tree.vPos(), 9);  // bounded by the range
  paint();
  EXPECT_EQ(textRecord("Anlage")->points[0], (DevicePoint{27, 5 - 9}));
  tree.SetMarkiert(root);  // row top -4 lies above 3
  EXPECT_EQ(tree.vPos(), 2);
  EXPECT_EQ(tree.verticalBar()->value(), 2);
}

TEST_F(TreePaint, BulkFillWithUpdatesOffPaintsOnlyTheBackground) {
  tree.Delete(nullptr);
  tree.SetUpdate(false);
  for (int i = 0; i < 1000; ++i) tree.Add(nullptr, "Knoten", nullptr, i, true);
  EXPECT_EQ(tree.vMax(), 0);
  paint();
  ASSERT_EQ(recording.records().size(), 1u);
  EXPECT_EQ(recording.records()[0].op, CanvasOp::Rectangle);
  tree.SetUpdate(true);
  EXPECT_EQ(tree.vMax(), 5 + 1000 * 13 + 5 - 100);
  EXPECT_EQ(tree.verticalBar()->maximum(), tree.vMax());
  EXPECT_EQ(tree.hMax(), 0);
  paint();
  EXPECT_EQ(tree.posY(tree.GetZweig(999, nullptr)), 5 + 999 * 13);
  EXPECT_EQ(recording.recordsOf(CanvasOp::TextOut).size(), 8u);  // only the visible rows
}

TEST_F(TreePaint, HitTestCoversLabelAndBoxOfShownNodesOnly) {
  paint();
  // A1: from PosX 30, two characters (10) plus 14 for its box.
  struct Case {
    int x, y;
    TreeElement* expected;
  };
  const Case cases[] = {{30, 18, a1}, {53, 30, a1},      {54, 18, nullptr}, {29, 18, nullptr},
                        {30, 31, a2}, {31, 44, nullptr}, {15, 5, root}};
  for (const Case& c : cases) EXPECT_EQ(tree.FindZweig(tree.GetWurzel(), c.x, c.y), c.expected) << c.x << "," << c.y;
}

}  // namespace
}  // namespace kd::test
