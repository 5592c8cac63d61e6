// The graphic-element grid `Zeichen1`: the rows each kind shows, typed and
// chosen cells, the write-back to one and to several selected elements
// (stored bytes compared), colours and swatches, pens, page assignment and
// options on symbol-editing sheets, undo and cancel. The dialog runs with a
// scripted runner that works the grid's own in-place editor.
#include <gtest/gtest.h>

#include <QListWidget>

#include "controls/table/input_fenster.h"
#include "dialog_test_support.h"
#include "dialogs/logic/element_grid.h"
#include "dialogs/logic/properties_dispatch.h"
#include "dialogs/zeichen_frame.h"
#include "model/editor_observers.h"
#include "model/graph_data.h"
#include "model/stored_record.h"
#include "platform/core/cp1252.h"
#include "platform/qt/recording_canvas.h"
#include "support/real_input.h"

namespace kd {
namespace {

using namespace cp1252;
using test::DialogFixture;

class ElementGrid : public DialogFixture {
 protected:
  ElementGrid() { registerElementGridFrame(catalogue); }
  ~ElementGrid() override { editor.shownView = nullptr; }

  // Appends an element to the current sheet's graphic list and selects it.
  GraphListNode* add(std::uint8_t kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     bool selected = true) {
    auto* node = new GraphListNode;
    node->element = std::make_unique<GraphElement>();
    GraphElement& element = *node->element;
    element.kind = kind;
    element.x1 = x1;
    element.y1 = y1;
    element.x2 = x2;
    element.y2 = y2;
    element.orMask = 0xFFFFFFFFu;
    // Before the empty node that ends every graphic list.
    GraphListNode* empty = sheet->graphics;
    while (empty->next != nullptr) empty = empty->next;
    node->next = empty;
    node->previous = empty->previous;
    if (empty->previous != nullptr) {
      empty->previous->next = node;
    } else {
      sheet->graphics = node;
    }
    empty->previous = node;
    if (selected) {
      node->selected = 1;
      ++editor.selection.graphics;
    }
    return node;
  }
  GraphListNode* addText(const char* text, std::int32_t x, std::int32_t y) {
    GraphListNode* node = add(ElementKind::Text, x, y, x + 200, y + 50);
    SetTextField(&node->element->ownText, text, nullptr, false);
    node->element->text.lineCount = 1;
    return node;
  }

  // Makes the current sheet a symbol-editing sheet whose tab edits
  // `definition` with the drawing `drawing` (pens, options).
  GraphDaten& symbolSheet() {
    sheet->kind = SheetKind::SymbolEditing;
    definition->drawing = std::make_unique<GraphDaten>();
    view.sheet = sheet;
    view.editing = std::make_unique<Bearbeitungsdefinition>();
    view.editing->symbol = definition;
    editor.shownView = &view;
    return *definition->drawing;
  }

  static TIconTab& grid(TObjekt_Eigenschaften& shown) {
    return *static_cast<TZeichen*>(shown.frame(FrameSlot::Zeichen1))->Tab;
  }
  static CellEditor& open(TIconTab& tab, int table, int row, int col) {
    if (tab.EditorOpen && tab.Editor) tab.Editor->Input_Show(false);
    tab.EditorOpen = false;
    tab.SetSelectTab(table);
    tab.ChangeRow(row, tab.GetTabelle(table, false));
    tab.Set_Eingabefocus(col, row, table);
    EXPECT_EQ(tab.Editor->col(), col);
    return *tab.Editor;
  }
  // Types `text` into a cell and commits it, as the user does.
  static void type(TIconTab& tab, int table, int row, int col, const std::string& text) {
    CellEditor& editor = open(tab, table, row, col);
    editor.DelSelect(false);
    for (char character : text) editor.keyChar(character);
    editor.TextChange();
  }
  // Chooses entry `index` of a cell's list and commits it.
  static void choose(TIconTab& tab, int table, int row, int col, int index) {
    CellEditor& editor = open(tab, table, row, col);
    editor.Draw_Liste();
    editor.SetListIndex(index, 0);
    editor.takeListItem();
    editor.closeList();
    editor.TextChange();
  }
  // The data rows of a table: column 0 of every row from 2.
  static std::vector<std::string> names(TIconTab& tab, int table) {
    std::vector<std::string> out;
    for (int row = 2; row < tab.GetRowCount(true, table); ++row) out.push_back(tab.GetCell(0, row, table));
    return out;
  }
  static int rowNamed(TIconTab& tab, int table, const std::string& name) {
    for (int row = 2; row < tab.GetRowCount(true, table); ++row) {
      if (tab.GetCell(0, row, table) == name) return row;
    }
    ADD_FAILURE() << "no row " << name;
    return 0;
  }
  // Runs the dialog on `node`: `script` works the grid, then OK (or cancel).
  bool run(GraphListNode* node, std::function<void(TIconTab&)> script, bool ok = true) {
    dialog().setRunner([script, ok](TObjekt_Eigenschaften& shown) {
      shown.FormActivate();
      if (script) script(grid(shown));
      if (!ok) return cancelBy(kModalCancel)(shown);
      shown.Button1Click();
      return shown.result();
    });
    return edit(SelectionKinds::GraphicElement, node);
  }

  Ansichtsdefinition view;
  int boundsUpdates = 0;
};

const std::string kFillColour = std::string("Füllfarbe"_w1252);

TEST_F(ElementGrid, RowsFollowTheKindAndTheSheet) {
  GraphListNode* line = add(ElementKind::Linie, 0, 0, 100, 100);
  std::vector<std::string> points;
  int tables = 0;
  ASSERT_FALSE(run(
      line,
      [&](TIconTab& tab) {
        points = names(tab, 0);
        tables = tab.tableCount();
        EXPECT_EQ(tab.GetCell(0, 0, 0), "Linienkoordinaten");
        EXPECT_EQ(tab.GetCell(1, 1, 0), "X");
        EXPECT_EQ(names(tab, 1), (std::vector<std::string>{"Farbe", "Stift", "Fixiert"}));
      },
      false));
  EXPECT_EQ(points, (std::vector<std::string>{"Punkt 1", "Punkt 2"}));
  EXPECT_EQ(tables, 2);

  // On a symbol-editing sheet: the page offset and the two further tables.
  symbolSheet();
  ASSERT_FALSE(run(
      line,
      [&](TIconTab& tab) {
        EXPECT_EQ(names(tab, 0), (std::vector<std::string>{"Punkt 1", "Punkt 2", "Seitenoffset"}));
        ASSERT_EQ(tab.tableCount(), 4);
        EXPECT_EQ(tab.GetCell(0, 0, 2), "Seitenzuordnung");
        EXPECT_EQ(tab.GetCell(0, 0, 3), "Optionen");
      },
      false));

  // A reference point: no page offset, no further tables (they go).
  GraphListNode* reference = add(ElementKind::Referenz, 5, 5, 0, 0, false);
  ASSERT_FALSE(run(
      reference,
      [&](TIconTab& tab) {
        EXPECT_EQ(names(tab, 0), (std::vector<std::string>{"Koordinaten"}));
        EXPECT_EQ(tab.tableCount(), 2);
      },
      false));

  // A text offers ten rows ending with "Fixiert" on an ordinary sheet,
  // twelve on a symbol sheet.
  GraphListNode* text = addText("A", 0, 0);
  editor.selection.graphics = 1;
  ASSERT_FALSE(run(
      text,
      [&](TIconTab& tab) {
        const auto rows = names(tab, 1);
        ASSERT_EQ(rows.size(), 12u);
        EXPECT_EQ(rows[10], "Rotationsfreigabe");
        EXPECT_EQ(rows[11], "Alternativtext");
      },
      false));
  sheet->kind = SheetKind::Schaltplan;
  ASSERT_FALSE(run(
      text,
      [&](TIconTab& tab) {
        const auto rows = names(tab, 1);
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_EQ(rows.back(), "Fixiert");
        EXPECT_EQ(rows.front(), "Text");
      },
      false));
}

TEST_F(ElementGrid, AGroupShowsOnlyFixedAndFixesEveryMember) {
  GraphListNode* group = add(ElementKind::Gruppenauswahl, 0, 0, 0, 0);
  group->element->group.memberCount = 2;
  GraphListNode* first = add(ElementKind::Linie, 0, 0, 10, 10);
  GraphListNode* second = add(ElementKind::Viereck, 0, 0, 10, 10);
  first->element->flags = second->element->flags = 2;
  ASSERT_TRUE(run(group, [&](TIconTab& tab) {
    EXPECT_TRUE(names(tab, 0).empty());
    EXPECT_EQ(names(tab, 1), (std::vector<std::string>{"Fixiert"}));
    choose(tab, 1, 2, 1, 1);  // "Ja"
  }));
  for (GraphListNode* node : {group, first, second}) EXPECT_EQ(node->element->flags & 1, 1);
  EXPECT_EQ(first->element->flags, 3);
}

TEST_F(ElementGrid, TypedNumbersAreNormalisedAndWideValuesKeepEveryDigit) {
  GraphListNode* line = add(ElementKind::Linie, -12345, 40, 100, 100);
  ASSERT_TRUE(run(line, [&](TIconTab& tab) {
    EXPECT_EQ(tab.GetCell(1, 2, 0), "-1234,5");
    EXPECT_EQ(tab.GetCell(2, 2, 0), "   4,0");
    type(tab, 0, 3, 1, "12.5");
    EXPECT_EQ(tab.GetCell(1, 3, 0), "  12,5");
    // Text that is no number changes nothing (it once stored 0,0).
    type(tab, 0, 3, 2, "abc");
    EXPECT_EQ(tab.GetCell(2, 3, 0), "  10,0");
  }));
  EXPECT_EQ(line->element->x1, -12345);
  EXPECT_EQ(line->element->y1, 40);
  EXPECT_EQ(line->element->x2, 125);
  EXPECT_EQ(line->element->y2, 100);

  // A text typed into "Text" stays as typed and sets the line count.
  GraphListNode* text = addText("alt", 0, 0);
  line->selected = 0;
  editor.selection.graphics = 1;
  ASSERT_TRUE(run(text, [&](TIconTab& tab) {
    const int row = rowNamed(tab, 1, "Text");
    CellEditor& cell = open(tab, 1, row, 1);
    cell.DelSelect(false);
    for (char character : std::string("12.5")) cell.keyChar(character);
    cell.keyChar(26);  // a line break
    cell.keyChar('b');
    cell.TextChange();
    EXPECT_EQ(tab.GetCell(1, row, 1), "12.5\r\nb");
  }));
  EXPECT_STREQ(text->element->ownText.get(), "12.5\r\nb");
  EXPECT_EQ(text->element->text.lineCount, 2);
}

// The shown dialog worked with the mouse and the keyboard. Wrong: a click
// on a coordinate cell loaded the editor with the choices of the table that
// was current before the click (the properties table): "Punkt 2" X offered
// the pen list of the row with the same number, typed digits were ignored,
// and choosing "Gepunktet" there wrote the pen list's text into the point
// (X = 0) and made the line dotted. Right: the editor and its choices
// belong to the clicked table and cell; a coordinate takes typed numbers,
// other text changes nothing; the pen list of "Stift" sets the pen only.
TEST_F(ElementGrid, ClicksAndKeysWorkTheClickedCellOfTheShownDialog) {
  GraphListNode* line = add(ElementKind::Linie, 100, 200, 300, 400);
  // A point inside a cell, in the control's coordinates.
  const auto cellPoint = [](TIconTab& tab, int table, int row, int col) {
    DeviceRect rect;
    EXPECT_TRUE(tab.GetZellRect(rect, col, row, tab.GetTabelle(table, false)));
    constexpr int kFrame = 2;  // the control's edge around its client area
    return QPoint(rect.left + kFrame + 6, (rect.top + rect.bottom) / 2 + kFrame);
  };
  int result = -1;
  dialog().setRunner([&](TObjekt_Eigenschaften& shown) {
    return result = test::execWith(shown, [&] {
             TIconTab& tab = grid(shown);
             ASSERT_TRUE(test::clickAt(tab, cellPoint(tab, 0, 3, 1)));  // "Punkt 2", X
             ASSERT_TRUE(tab.EditorOpen);
             EXPECT_EQ(tab.Editor->editTab(), tab.GetTabelle(0, false));
             EXPECT_EQ(tab.Editor->inputArt(), InputText);
             EXPECT_FALSE(tab.Editor->listOpen());
             test::typeTo(tab, "12.5");
             test::keyTo(tab, Qt::Key_Return);
             EXPECT_EQ(tab.GetCell(1, 3, 0), "  12,5");
             // Return moved on to Y; a word there changes nothing.
             EXPECT_EQ(tab.Editor->col(), 2);
             test::typeTo(tab, "abc");
             test::keyTo(tab, Qt::Key_Return);
             EXPECT_EQ(tab.GetCell(2, 3, 0), "  40,0");
             // "Stift": the first click opens the editor, the second the list.
             const int pen = rowNamed(tab, 1, "Stift");
             ASSERT_TRUE(test::clickAt(tab, cellPoint(tab, 1, pen, 1)));
             ASSERT_EQ(tab.Editor->inputArt(), InputList);
             ASSERT_TRUE(test::clickAt(tab, cellPoint(tab, 1, pen, 1)));
             const QWidget* shownList = static_cast<InputFenster&>(*tab.Editor).listWindow();
             auto* list = const_cast<QListWidget*>(qobject_cast<const QListWidget*>(shownList));
             ASSERT_NE(list, nullptr);
             ASSERT_EQ(list->item(3)->text().toStdString(), "Gepunktet");
             ASSERT_TRUE(test::clickListLine(*list, 3));
             EXPECT_FALSE(tab.Editor->listOpen());
             EXPECT_EQ(tab.GetCell(1, pen, 1), "Gepunktet");
             EXPECT_EQ(tab.GetCell(1, 3, 0), "  12,5");
             test::click(*shown.Button1);
           });
  });
  ASSERT_TRUE(edit(SelectionKinds::GraphicElement, line));
  EXPECT_EQ(result, kModalOk);
  EXPECT_EQ(line->element->x1, 100);
  EXPECT_EQ(line->element->y1, 200);
  EXPECT_EQ(line->element->x2, 125);
  EXPECT_EQ(line->element->y2, 400);
  EXPECT_EQ(line->element->penKey, 3);
}

TEST_F(ElementGrid, DifferentKindsShareOnlyFixedPenAndFillColour) {
  GraphListNode* rectangle = add(ElementKind::Viereck, 0, 0, 100, 100);
  GraphListNode* text = addText("T", 0, 0);
  rectangle->element->flags = 2;
  text->element->flags = 2;
  rectangle->element->shape.colour = 0xFF;
  text->element->text.colour = 0x00FF00;
  const auto textBefore = encodeStored(*text->element);
  ASSERT_TRUE(run(rectangle, [&](TIconTab& tab) {
    EXPECT_EQ(tab.GetCell(0, 0, 0), "Unterschiedliche Objekte");
    EXPECT_EQ(tab.GetTabelle(0, false)->RowDefs[0]->Color, kGridTitleRed);
    EXPECT_TRUE(names(tab, 0).empty());
    EXPECT_EQ(tab.GetCell(0, 0, 1), "Gemeinsame Eigenschaften");
    EXPECT_EQ(names(tab, 1), (std::vector<std::string>{kFillColour, "Stift", "Fixiert"}));
    // The colours differ: no name, no swatch.
    EXPECT_EQ(tab.GetCell(1, 2, 1), "");
    choose(tab, 1, 4, 1, 1);
  }));
  EXPECT_EQ(rectangle->element->flags, 3);
  EXPECT_EQ(text->element->flags, 3);
  // Apart from the fixed bit, the text is untouched.
  auto expected = textBefore;
  expected[62] = 3;
  EXPECT_EQ(encodeStored(*text->element), expected);
  EXPECT_EQ(rectangle->element->shape.colour, 0xFF);
}

TEST_F(ElementGrid, DifferingTextsStayUnlessTypedAndUnconfirmedFieldsKeepEachValue) {
  GraphListNode* first = addText("eins", 0, 0);
  GraphListNode* second = addText("zwei", 50, 50);
  first->element->text.fixedSize = second->element->text.fixedSize = 12;
  first->element->penKey = 1;
  second->element->penKey = 2;
  ASSERT_TRUE(run(first, [&](TIconTab& tab) {
    EXPECT_EQ(tab.GetCell(1, rowNamed(tab, 1, "Text"), 1), "");
    EXPECT_EQ(tab.GetCell(1, rowNamed(tab, 1, "Stift"), 1), "");
    const int size = rowNamed(tab, 1,
                              "Schriftgr\xF6\xDF"
                              "e");
    EXPECT_EQ(tab.GetCell(1, size, 1), "     12");
    type(tab, 1, size, 1, "12");
  }));
  EXPECT_STREQ(first->element->ownText.get(), "eins");
  EXPECT_STREQ(second->element->ownText.get(), "zwei");
  EXPECT_EQ(first->element->penKey, 1);
  EXPECT_EQ(second->element->penKey, 2);

  ASSERT_TRUE(run(first, [&](TIconTab& tab) {
    CellEditor& cell = open(tab, 1, rowNamed(tab, 1, "Text"), 1);
    for (char character : std::string("neu")) cell.keyChar(character);
    cell.keyChar(26);
    cell.keyChar('x');
    cell.TextChange();
  }));
  for (GraphListNode* node : {first, second}) {
    EXPECT_STREQ(node->element->ownText.get(), "neu\r\nx");
    EXPECT_EQ(node->element->text.lineCount, 2);
  }
}

TEST_F(ElementGrid, ColourNamesSwatchesAndTheColourDialog) {
  GraphListNode* rectangle = add(ElementKind::Viereck, 0, 0, 100, 100);
  RecordingCanvas recording(CanvasRole::Other, 96, DeviceSize{400, 400}, currentTextMetrics());
  ASSERT_FALSE(run(
      rectangle,
      [&](TIconTab& tab) {
        const int row = rowNamed(tab, 1, kFillColour);
        EXPECT_EQ(tab.GetCell(1, row, 1), "Transparent");
        // The cell shows its swatch while the editor is elsewhere.
        tab.Editor->Input_Show(false);
        tab.Paint(recording);
        bool hollow = false;
        for (const CanvasRecord& record : recording.recordsOf(CanvasOp::Rectangle)) {
          if (record.brush.style() == BrushStyle::Clear && record.pen.color() == clBlack) hollow = true;
        }
        EXPECT_TRUE(hollow);
      },
      false));

  GraphListNode* line = add(ElementKind::Linie, 0, 0, 100, 100, false);
  rectangle->selected = 0;
  ASSERT_FALSE(run(
      line, [&](TIconTab& tab) { EXPECT_EQ(tab.GetCell(1, rowNamed(tab, 1, "Farbe"), 1), "Schwarz als Vorgabe"); },
      false));

  line->element->shape.colour = static_cast<std::int32_t>(RGB(128, 128, 128));
  ASSERT_FALSE(run(
      line,
      [&](TIconTab& tab) {
        const int row = rowNamed(tab, 1, "Farbe");
        EXPECT_EQ(tab.GetCell(1, row, 1), "Dunkel Grau");
        tab.Editor->Input_Show(false);
        recording.clearRecords();
        tab.Paint(recording);
        bool solid = false;
        for (const CanvasRecord& record : recording.recordsOf(CanvasOp::Rectangle)) {
          if (record.brush.style() == BrushStyle::Solid && record.brush.color() == RGB(128, 128, 128)) {
            // Inset by 3 pixels from the 20-pixel row at top and bottom.
            EXPECT_EQ(record.rect.bottom - record.rect.top, 20 - 2 * 3);
            EXPECT_EQ(record.pen.color(), clBlack);
            solid = true;
          }
        }
        EXPECT_TRUE(solid);
      },
      false));

  // "Benutzerdefiniert": a cancelled colour dialog keeps the colour, a
  // chosen one is stored.
  ui.scriptColour(std::nullopt);
  ASSERT_TRUE(run(line, [&](TIconTab& tab) { choose(tab, 1, rowNamed(tab, 1, "Farbe"), 1, 19); }));
  EXPECT_EQ(line->element->shape.colour, static_cast<std::int32_t>(RGB(128, 128, 128)));
  ui.scriptColour(RGB(10, 20, 30));
  ASSERT_TRUE(run(line, [&](TIconTab& tab) { choose(tab, 1, rowNamed(tab, 1, "Farbe"), 1, 19); }));
  EXPECT_EQ(line->element->shape.colour, static_cast<std::int32_t>(RGB(10, 20, 30)));
  ASSERT_TRUE(run(line, [&](TIconTab& tab) { choose(tab, 1, rowNamed(tab, 1, "Farbe"), 1, 3); }));
  EXPECT_EQ(line->element->shape.colour, static_cast<std::int32_t>(RGB(0, 0, 255)));
}

TEST_F(ElementGrid, AColourReachesOnlyElementsThatHaveOne) {
  // The write-back over a grid whose colour row was chosen: a contact and a
  // reference point keep every byte, the rectangle takes the colour.
  GraphListNode* rectangle = add(ElementKind::Viereck, 0, 0, 10, 10);
  GraphListNode* contact = add(ElementKind::Kontakt, 0, 0, 10, 10);
  GraphListNode* reference = add(ElementKind::Referenz, 0, 0, 10, 10);
  contact->element->contact.flags = 1;
  const auto contactBefore = encodeStored(*contact->element);
  const auto referenceBefore = encodeStored(*reference->element);
  ObjectPropertiesState& state = dialog().state();
  ElementGridTable properties;
  properties.cols = 3;
  properties.addRow();
  properties.addRow();
  const int row = properties.addRow();
  properties.setCell(row, 0, kFillColour);
  properties.setCell(row, 1, "Rot");
  properties.setCell(row, 2, std::to_string(RGB(255, 0, 0)));
  state.elementGrid.tables = {ElementGridTable{}, properties};
  state.elementGrid.severalElements = true;
  FrameContext context{editor, host, state, state.frame(FrameSlot::Zeichen1)};
  context.kind = SelectionKinds::GraphicElement;
  context.object = rectangle;
  context.selection = &editor.selection;
  WriteBackResult result;
  WriteBackElementGrid(context, result);
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(rectangle->element->shape.colour, static_cast<std::int32_t>(RGB(255, 0, 0)));
  EXPECT_EQ(encodeStored(*contact->element), contactBefore);
  EXPECT_EQ(encodeStored(*reference->element), referenceBefore);
}

TEST_F(ElementGrid, PensComeFromTheEditRecordOnSymbolSheetsOnly) {
  symbolSheet();
  auto* own = new Stiftdefinition;
  CopyFixedText("Eigen", own->name);
  own->key = 9;
  view.editing->pens = own;
  GraphListNode* line = add(ElementKind::Linie, 0, 0, 10, 10);
  line->element->penKey = 9;
  ASSERT_TRUE(run(line, [&](TIconTab& tab) {
    const int row = rowNamed(tab, 1, "Stift");
    EXPECT_EQ(tab.GetCell(1, row, 1), "Eigen");
    choose(tab, 1, row, 1, 2);
  }));
  EXPECT_EQ(line->element->penKey, 2);
  ASSERT_TRUE(run(line, [&](TIconTab& tab) { choose(tab, 1, rowNamed(tab, 1, "Stift"), 1, 4); }));
  EXPECT_EQ(line->element->penKey, 9);

  ObjectPropertiesState& state = dialog().state();
  FrameContext context{editor, host, state, state.frame(FrameSlot::Zeichen1)};
  ASSERT_TRUE(FillElementGrid((context.object = line, context)));
  const int row = 2 + 1;  // "Stift"
  EXPECT_EQ(Zeichen1TabGetFilter(context, 1, row, 1).built,
            (std::vector<std::string>{"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet", "Eigen"}));
  // A position without a pen stores key 0.
  std::string text = "x";
  Zeichen1TabCellChange(context, 1, row, 1, text, 7, {});
  EXPECT_EQ(state.elementGrid.table(1)->cell(row, 2), "0");
  // On a title-block sheet the project's pens are offered.
  sheet->kind = SheetKind::TitleBlockEditing;
  EXPECT_EQ(Zeichen1TabGetFilter(context, 1, row, 1).built.back(), "Stift 4");
}

TEST_F(ElementGrid, PageAssignmentAndOptionStates) {
  GraphDaten& drawing = symbolSheet();
  host.symbolPages = {"Standard", "Seite 2"};
  Optionsdefinition* options[3];
  for (int index = 0; index < 3; ++index) {
    options[index] = new Optionsdefinition;
    options[index]->mask = 1u << index;
    SetTextField(&options[index]->text, index == 0 ? "A" : index == 1 ? "B" : "C");
    if (index > 0) options[index - 1]->next = options[index];
  }
  drawing.options = options[0];
  GraphListNode* line = add(ElementKind::Linie, 0, 0, 10, 10);
  GraphElement& element = *line->element;
  element.valueMask = 0b100;       // C: m1 only, "Und"
  element.orMask = 0b110 | 0x100;  // A: neither ("Gelöscht"), B: m2 only ("Inaktiv")
  element.page = 5;                // beyond the two page tabs
  element.pageCondition = 1;
  ASSERT_TRUE(run(line, [&](TIconTab& tab) {
    EXPECT_EQ(tab.GetCell(0, 2, 2), ">=");
    EXPECT_EQ(tab.GetCell(1, 2, 2), "");
    EXPECT_EQ(names(tab, 3), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(tab.GetCell(1, 2, 3), "Gel\xF6scht");
    EXPECT_EQ(tab.GetCell(1, 3, 3), "Inaktiv");
    EXPECT_EQ(tab.GetCell(1, 4, 3), "Oder");
    choose(tab, 3, 3, 1, 2);  // B: "Und"
    choose(tab, 2, 2, 0, 2);  // "<="
  }));
  EXPECT_EQ(element.pageCondition, 2);
  EXPECT_EQ(element.page, 5);  // not shown, not written
  EXPECT_EQ(element.valueMask, 0b110u);
  // Bits of no option end 0 in m1 and 1 in m2.
  EXPECT_EQ(element.orMask, 0xFFFFFFF8u | 0b100u);

  ASSERT_TRUE(run(line, [&](TIconTab& tab) { choose(tab, 2, 2, 1, 1); }));
  EXPECT_EQ(element.page, 1);
}

TEST_F(ElementGrid, SeveralLinesAreOneUndoStepAndOnlyMovedPointsUpdateTheBounds) {
  editor.updateSelectionBounds = [this] { ++boundsUpdates; };
  GraphListNode* lines[3] = {add(ElementKind::Linie, 0, 0, 10, 10), add(ElementKind::Linie, 5, 0, 20, 10),
                             add(ElementKind::Linie, 7, 0, 30, 10)};
  std::vector<std::array<std::uint8_t, 80>> before;
  for (GraphListNode* node : lines) before.push_back(encodeStored(*node->element));
  const std::uint32_t step = undo().currentStep();
  ASSERT_TRUE(run(lines[1], [&](TIconTab& tab) {
    EXPECT_EQ(tab.GetCell(1, 2, 0), "");        // x1 differs
    EXPECT_EQ(tab.GetCell(2, 2, 0), "   0,0");  // y1 shared
    type(tab, 0, 2, 2, "3");
  }));
  EXPECT_EQ(undo().currentStep(), step + 1);
  EXPECT_EQ(boundsUpdates, 1);
  for (GraphListNode* node : lines) EXPECT_EQ(node->element->y1, 30);
  EXPECT_EQ(lines[0]->element->x1, 0);
  EXPECT_EQ(lines[2]->element->x1, 7);
  undo().Undo();
  for (int index = 0; index < 3; ++index) {
    EXPECT_EQ(encodeStored(*lines[index]->element), before[index]);
  }

  // Width, height and page offset move no bounds.
  for (GraphListNode* node : lines) node->selected = 0;
  editor.selection.graphics = 0;
  symbolSheet();
  GraphListNode* ellipse = add(ElementKind::Ellipse, 0, 0, 50, 50);
  ASSERT_TRUE(run(ellipse, [&](TIconTab& tab) {
    type(tab, 1, rowNamed(tab, 1, "Breite"), 1, "8");
    type(tab, 0, rowNamed(tab, 0, "Seitenoffset"), 1, "2");
  }));
  EXPECT_EQ(ellipse->element->x2, 80);
  EXPECT_EQ(ellipse->element->y2, 50);
  EXPECT_EQ(ellipse->element->pageStepX, 20);
  EXPECT_EQ(boundsUpdates, 1);
}

TEST_F(ElementGrid, CancelChangesNoByte) {
  GraphListNode* text = addText("bleibt", 10, 10);
  const auto before = encodeStored(*text->element);
  const std::uint32_t stamp = undo().GetChangeStamp();
  EXPECT_FALSE(run(
      text,
      [&](TIconTab& tab) {
        type(tab, 0, 2, 1, "99");
        type(tab, 1, rowNamed(tab, 1, "Text"), 1, "weg");
      },
      false));
  EXPECT_EQ(encodeStored(*text->element), before);
  EXPECT_STREQ(text->element->ownText.get(), "bleibt");
  EXPECT_EQ(undo().GetChangeStamp(), stamp);
}

TEST(ElementGridLogic, MaskBitsAndNumberTexts) {
  GraphElement clicked;
  clicked.kind = ElementKind::Linie;
  GraphElement other;
  other.kind = ElementKind::Text;
  GraphListNode first;
  GraphListNode second;
  first.element = std::make_unique<GraphElement>(std::move(clicked));
  second.element = std::make_unique<GraphElement>(std::move(other));
  first.next = &second;
  first.selected = second.selected = 1;
  EXPECT_EQ(DifferenceMask(*first.element, &first, &first, false), 0u);
  const std::uint32_t mask = DifferenceMask(*first.element, &first, &first, true);
  EXPECT_NE(mask & (1u << DifferenceBits::KindsDiffer), 0u);
  EXPECT_EQ(mask & (1u << DifferenceBits::KindAboveSix), 0u);
  second.element->kind = ElementKind::Kontakt;
  EXPECT_NE(DifferenceMask(*first.element, &first, &first, true) & (1u << DifferenceBits::KindAboveSix), 0u);
  first.next = nullptr;

  struct Case {
    std::int32_t value;
    int width;
    int decimals;
    const char* text;
  };
  for (const Case& c : {Case{125, 6, 1, "  12,5"}, Case{0, 6, 1, "   0,0"}, Case{-35, 6, 1, "  -3,5"},
                        Case{-12345, 6, 1, "-1234,5"}, Case{999999, 6, 1, "99999,9"}, Case{12, 7, 0, "     12"}}) {
    EXPECT_EQ(GridNumberText(c.value, c.width, c.decimals), c.text) << c.value;
  }
  // A group selected as a whole is one element.
  GraphElement group;
  group.kind = ElementKind::Gruppenauswahl;
  group.group.memberCount = 2;
  EXPECT_FALSE(IsElementMultiSelection(group, 3, true));
  EXPECT_TRUE(IsElementMultiSelection(group, 4, true));
}

}  // namespace
}  // namespace kd
