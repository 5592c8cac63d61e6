// The manufacturer names of the generated lists and the list export, driven
// through the main window with a real library database: a component's maker
// is the library group of kind 2 with its manufacturer key.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "controls/table/icon_tab.h"

#include "library/library_database.h"
#include "lists/list_export_window.h"
#include "lists/list_generator.h"
#include "mainwindow/shell/main_window.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/recording_canvas.h"
#include "render/render_context.h"
#include "render/sheet_renderer.h"
#include "support/scripted_ui_services.h"
#include "window_library_fixture.h"

namespace kd {
namespace {

class ListMakersTest : public test::WindowLibraryTest {
 protected:
  // A library group of that kind; returns its ID in the library.
  std::uint64_t libraryGroup(std::uint64_t id, const char* name, std::uint8_t art) {
    Gruppendefinition group;
    group.id = id;
    group.name = name;
    group.nameLength = static_cast<std::int32_t>(group.name.size());
    group.art = art;
    return window->library().MapGroupId(&group, &group, nullptr);
  }

  // A project component with that maker key, used once on the first sheet.
  void usedComponent(const char* name, std::uint64_t maker) {
    EditorState& editor = window->editor();
    Bauteildefinition* part = editor.NewBauteil(&editor.project->components, name, true, true, 0, 0);
    ASSERT_NE(part, nullptr);
    part->manufacturerId = static_cast<std::int64_t>(maker);
    Blattdefinition* sheet = editor.project->installations->sheets;
    ASSERT_NE(sheet, nullptr);
    auto* placed = appendToList(sheet->placedSymbols, new SymbolListendefinition);
    placed->objectId = ++m_nextId;
    SetTextField(&placed->title, "-K1");
    appendToList(placed->idLinks, new IdListendefinition)->id = part->objectId;
  }

  QAction* menuItem(const char* handler) const {
    for (QAction* item : window->items()) {
      if (item->property("handler").toByteArray() == handler) return item;
    }
    return nullptr;
  }

 private:
  ObjectId m_nextId = 90000;
};

TEST_F(ListMakersTest, ListExportAndPartsListNameTheLibraryMakerByItsId) {
  const std::uint64_t maker = libraryGroup(6100, "Elektra", kMakerGroup);
  ASSERT_EQ(maker, 6100u);
  // A component group with the key of the second component is no maker.
  const std::uint64_t notAMaker = libraryGroup(6200, "Relais", kComponentGroup);
  ASSERT_EQ(notAMaker, 6200u);
  usedComponent("Motor", maker);
  usedComponent("Relais", notAMaker);

  // "Listen Export": the parts table's "Firma" column.
  std::vector<std::vector<QString>> shown;
  window->setDialogRunner([&shown](QDialog& dialog) {
    auto* list = dynamic_cast<ListExportWindow*>(&dialog);
    if (list == nullptr) return 0;
    list->show();
    TIconTab* table = list->table();
    for (int row = 0; row < table->GetRowCount(true, -1); ++row) {
      shown.emplace_back();
      for (int column = 0; column < table->GetTabelle(-1, false)->VisibleCols; ++column)
        shown.back().push_back(fromCp1252(table->GetCell(column, row)));
    }
    return 0;
  });
  QAction* item = menuItem("ListenExport1Click");
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0][5], QStringLiteral("Firma"));
  EXPECT_EQ(shown[1][0], QStringLiteral("Motor"));
  EXPECT_EQ(shown[1][5], QStringLiteral("Elektra"));
  EXPECT_EQ(shown[2][0], QStringLiteral("Relais"));
  EXPECT_EQ(shown[2][5], QString());

  // The parts list of the generator with the program's hooks: "Hersteller".
  EditorState& editor = window->editor();
  editor.undoHistory->MarkModified();
  const ListenDaten* data = BuildList(editor, editor.project.get(), editor.project->installations, ListenArt::PartsList,
                                      0, 0, window->listHooks());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->rowCount, 3);
  const ListenZeile* motor = data->rows->next;
  ASSERT_NE(motor->cells->next->next->next, nullptr);
  const ListenZelle* hersteller = motor->cells->next->next->next;
  ASSERT_NE(hersteller->text, nullptr);
  EXPECT_STREQ(hersteller->text.get(), "Elektra");
  EXPECT_EQ(motor->next->cells->next->next->next->text, nullptr);

  // A parts-list sheet drawn by the window's renderer names the maker too.
  EditorState::NewSheetFields fields;
  fields.kind = SheetKind::Artikelliste;
  Blattdefinition* sheet = editor.AddNumberedSheet(editor.project->installations, fields, 9 * 256, nullptr);
  ASSERT_NE(sheet, nullptr);
  RecordingCanvas canvas(CanvasRole::Other, 96, DeviceSize{3000, 3000}, window->textMetrics());
  RenderContext context;
  InitRenderContext(&context, &canvas, sheet, editor.project->installations, editor.project.get());
  context.scale = 1.0F;
  window->renderer().RenderSheet(&context);
  std::string drawn;
  for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::TextOut)) drawn += record.text;
  for (const char* text : {"Hersteller", "Motor", "Elektra"}) EXPECT_NE(drawn.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace kd
