// The arithmetic of the definition edit workspace that needs no window: the
// fit of a box into the view, the names of the edit sheets, and the copies of
// a symbol drawing and of a title block onto an edit sheet.
#include "library/definition_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/text_field.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

struct FitCase {
  const char* name;
  BoundingBox box;
  ViewRoom room;
  std::int32_t centreX;
  std::int32_t centreY;
  float zoom;
  int scrollX;
  int scrollY;
};

TEST(FitBoxInRoom, ZoomsToTheTighterSideAndCentresWithScrollsNeverBelowZero) {
  const FitCase cases[] = {
      // 1000 x 400 into 500 x 400: the width decides (0.5); centre (500, 200)
      // at 0.5 is (250, 100), less half the room (250, 200).
      {"width decides", {0, 0, 1000, 400}, {500, 400}, 0, 0, 0.5F, 0, 0},
      {"height decides", {100, 100, 300, 500}, {800, 200}, 0, 0, 0.5F, 0, 50},
      // Box 0..500 at zoom 0.8 into 400 x 400: centre 250 * 0.8 - 200 = 0.
      {"new symbol", {0, 0, 500, 500}, {400, 400}, 0, 0, 0.8F, 0, 0},
      // A box far right scrolls right: (2000 + 100) * 1 - 100 = 2000.
      {"far box", {2000, 0, 2200, 200}, {200, 200}, 0, 0, 1.0F, 2000, 0},
      // Around a placed symbol at (500, 800): box -50..50 becomes 450..550.
      {"placed symbol", {-50, -50, 50, 50}, {200, 400}, 500, 800, 2.0F, 900, 1400},
      {"empty box", {0, 0, 0, 0}, {200, 200}, 0, 0, 0.0F, 0, 0},
      {"inverted box", {10, 10, 0, 0}, {200, 200}, 0, 0, 0.0F, 0, 0},
      {"no room", {0, 0, 100, 100}, {0, 200}, 0, 0, 0.0F, 0, 0},
  };
  for (const FitCase& test : cases) {
    const FitView fit = FitBoxInRoom(test.box, test.room, test.centreX, test.centreY);
    EXPECT_FLOAT_EQ(fit.zoom, test.zoom) << test.name;
    EXPECT_EQ(fit.scrollX, test.scrollX) << test.name;
    EXPECT_EQ(fit.scrollY, test.scrollY) << test.name;
  }
}

TEST(SymbolEditSheetName, NamesTheOriginAndStopsAfterFiftyCharacters) {
  Symboldefinition relais;
  CopyFixedText("Relais", relais.name);
  EXPECT_EQ(SymbolEditSheetName(&relais, 2), "Bibliothekssymbol 'Relais' bearbeiten");
  EXPECT_EQ(SymbolEditSheetName(&relais, 1), "Projektsymbol 'Relais' bearbeiten");
  EXPECT_EQ(SymbolEditSheetName(&relais, 0), "Projektsymbol 'Relais' bearbeiten");
  EXPECT_EQ(SymbolEditSheetName(nullptr, 1), "Projektsymbol 'Neues Symbol' erstellen");
  Symboldefinition longName;
  CopyFixedText(std::string(60, 'X').c_str(), longName.name);
  const std::string caption = SymbolEditSheetName(&longName, 2);
  EXPECT_EQ(caption.size(), 50u);
  EXPECT_EQ(caption, "Bibliothekssymbol '" + std::string(31, 'X'));
}

GraphElement text(std::uint8_t kind, std::int32_t number, std::int32_t x, std::int32_t y) {
  GraphElement made = DrawnElement(kind, x, y, x + 100, y + 30);
  made.text.textNumber = number;
  return made;
}

std::vector<const GraphElement*> elementsOf(const Blattdefinition& sheet) {
  std::vector<const GraphElement*> found;
  for (const GraphListNode* node = sheet.graphics; node != nullptr; node = node->next) {
    if (node->element != nullptr) found.push_back(node->element.get());
  }
  return found;
}

std::string ownText(const GraphElement* element) {
  return element->ownText != nullptr ? std::string(element->ownText.get()) : "<none>";
}

TEST(CopySymbolToSheet, TextsByNumberNextNumbersOriginOffsetAndBox) {
  Symboldefinition symbol;
  symbol.drawing = std::make_unique<GraphDaten>();
  GraphDaten& drawing = *symbol.drawing;
  drawing.field0 = 100;  // origin offset
  drawing.field4 = 200;
  drawing.elements.push_back(text(ElementKind::Titelposition, 1, 0, 0));
  drawing.elements.push_back(text(ElementKind::Wertposition, 2, 0, 25));
  drawing.elements.push_back(text(ElementKind::Text, 5, -50, -40));
  drawing.elements.push_back(text(ElementKind::Text, 9, 10, 10));  // beyond the block: no text
  GraphElement pin = DrawnElement(ElementKind::Kontakt, 60, 0, 80, 0);
  pin.contact.pinNumber = 3;
  drawing.elements.push_back(std::move(pin));
  const std::string block("-K\0Wert\0c\0d\0Spule\0", 19);
  drawing.textBlock.assign(block.begin(), block.end());

  Blattdefinition sheet;
  Bearbeitungsdefinition editing;
  const BoundingBox box = CopySymbolToSheet(symbol, sheet, editing);
  const std::vector<const GraphElement*> copies = elementsOf(sheet);
  ASSERT_EQ(copies.size(), 5u);
  EXPECT_EQ(ownText(copies[0]), "-K");
  EXPECT_EQ(ownText(copies[1]), "Wert");
  EXPECT_EQ(ownText(copies[2]), "Spule");
  EXPECT_EQ(ownText(copies[3]), "<none>");
  EXPECT_EQ(editing.drawing.textCounter, 10);  // the largest number met, 9, plus one
  EXPECT_EQ(editing.drawing.pinCounter, 3);
  // Title and value positions move by one point, texts and pins by two.
  EXPECT_EQ(copies[0]->x1, 100);
  EXPECT_EQ(copies[0]->x2, 100);  // the second point of a title position stays
  EXPECT_EQ(copies[2]->x1, 50);
  EXPECT_EQ(copies[2]->y2, 190);
  EXPECT_EQ(copies[4]->x2, 180);
  // Points span x 50..210 (the 9's second point) and y 160..240, widened by 40.
  EXPECT_EQ(box, (BoundingBox{10, 120, 250, 280}));
  // The element buffer stands on the empty node the next element goes into.
  ASSERT_NE(editing.drawing.node, nullptr);
  EXPECT_EQ(editing.drawing.node->element, nullptr);
  EXPECT_EQ(editing.drawing.node->next, nullptr);
}

TEST(CopySymbolToSheet, TheNumbersOfOneTwoAndFiveGiveSixAndBoxesStopAtZero) {
  Symboldefinition symbol;
  symbol.drawing = std::make_unique<GraphDaten>();
  GraphDaten& drawing = *symbol.drawing;
  drawing.elements.push_back(text(ElementKind::Titelposition, 1, 0, 0));
  drawing.elements.push_back(text(ElementKind::Text, 2, 10, 10));
  drawing.elements.push_back(text(ElementKind::Text, 5, 20, 20));
  const std::string block("a\0b\0c\0d\0e\0", 10);
  drawing.textBlock.assign(block.begin(), block.end());
  Blattdefinition sheet;
  Bearbeitungsdefinition editing;
  const BoundingBox box = CopySymbolToSheet(symbol, sheet, editing);
  EXPECT_EQ(editing.drawing.textCounter, 6);
  EXPECT_EQ(box.x1, 0);
  EXPECT_EQ(box.y1, 0);
}

TEST(CopySymbolToSheet, AGroupMemberWithoutItsGroupLosesTheFlag) {
  Symboldefinition symbol;
  symbol.drawing = std::make_unique<GraphDaten>();
  std::vector<GraphElement>& elements = symbol.drawing->elements;
  elements.push_back(DrawnElement(ElementKind::Linie, 0, 0, 10, 10));
  elements.back().flags = 2;  // a member with no group before it
  elements.push_back(DrawnElement(ElementKind::Gruppenauswahl, 0, 0, 10, 10));
  elements.push_back(DrawnElement(ElementKind::Linie, 0, 0, 10, 10));
  elements.back().flags = 2;                                           // a member of the group above
  elements.push_back(DrawnElement(ElementKind::Linie, 0, 0, 10, 10));  // ends the run
  elements.push_back(DrawnElement(ElementKind::Linie, 0, 0, 10, 10));
  elements.back().flags = 3;  // fixed, and a member after the run ended
  Blattdefinition sheet;
  Bearbeitungsdefinition editing;
  CopySymbolToSheet(symbol, sheet, editing);
  const std::vector<const GraphElement*> copies = elementsOf(sheet);
  ASSERT_EQ(copies.size(), 5u);
  EXPECT_EQ(copies[0]->flags, 0);
  EXPECT_EQ(copies[2]->flags, 2);
  EXPECT_EQ(copies[4]->flags, 1);
}

TEST(CopySymbolToSheet, ADrawingWithoutElementsGetsTheNewSymbolBox) {
  Symboldefinition symbol;
  symbol.drawing = std::make_unique<GraphDaten>();
  Blattdefinition sheet;
  Bearbeitungsdefinition editing;
  EXPECT_EQ(CopySymbolToSheet(symbol, sheet, editing), (BoundingBox{0, 0, 500, 500}));
}

TEST(CopySchriftfeldToSheet, ARelativeBlockSpansTheSheetBetweenItsMargins) {
  Anlagendefinition installation;
  installation.paperWidth = 2970;
  installation.marginLeft = 50;
  installation.marginRight = 50;
  Schriftfelddefinition titleBlock;
  titleBlock.height = 150;
  titleBlock.flags = 2;
  titleBlock.elements.push_back(DrawnElement(ElementKind::Linie, 0, 0, 10000, 10000));
  // 3333 of 2870 / 1000: 9565.71 tenths, 9565 -> 956.5 rounds up to 957.
  titleBlock.elements.push_back(text(ElementKind::Text, 1, 3333, 5000));
  const std::string block("Titel\0", 6);
  titleBlock.textBlock.assign(block.begin(), block.end());
  Blattdefinition sheet;
  Bearbeitungsdefinition editing;
  CopySchriftfeldToSheet(titleBlock, installation, sheet, editing);
  const std::vector<const GraphElement*> copies = elementsOf(sheet);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->x1, 50);
  EXPECT_EQ(copies[0]->x2, 2970 - 50);
  EXPECT_EQ(copies[0]->y2, 150);
  EXPECT_EQ(copies[1]->x1, 957 + 50);
  EXPECT_EQ(copies[1]->y1, 75);
  EXPECT_EQ(ownText(copies[1]), "Titel");
  EXPECT_EQ(editing.drawing.textCounter, 2);

  // An absolute block: tenths, the left margin added.
  titleBlock.flags = 0;
  Blattdefinition absolute;
  CopySchriftfeldToSheet(titleBlock, installation, absolute, editing);
  EXPECT_EQ(elementsOf(absolute)[0]->x2, 10000 + 50);
}

}  // namespace
}  // namespace kd
