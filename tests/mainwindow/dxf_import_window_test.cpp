// "Datei" -> "DXF Import" in the real main window: the menu item clicked
// where a person sees it, the file chosen in the open dialog, and the
// drawing's elements on the current sheet as the model keeps them.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <string>
#include <vector>

#include "mainwindow/shell/main_window.h"
#include "model/graph_data.h"
#include "sheet_window_support.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Regression: a drawing of a recent version, whose texts are UTF-8, put
// "SchÃ¼tz Ã–ffner" on the sheet for "Schütz Öffner", and its control codes
// ("%%d") as written. The text arrives in Windows-1252, its box as wide as its
// characters need.
TEST(DxfImportWindow, TextOfAUtf8DrawingArrivesAsWritten) {
  const std::string drawing =
      "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1027\r\n  0\r\nENDSEC\r\n"
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
      "  0\r\nLINE\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n100\r\n 21\r\n0\r\n"
      "  0\r\nTEXT\r\n 10\r\n5\r\n 20\r\n10\r\n 40\r\n5\r\n"
      "  1\r\nSch\xC3\xBCtz \xC3\x96"
      "ffner \xC3\x9F \xE2\x80\x93 20%%d \xC2\xB1"
      "1\r\n"
      "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  const std::string expected =
      "Sch\xFCtz \xD6"
      "ffner \xDF \x96 20\xB0 \xB1"
      "1";
  QTemporaryDir folder;
  const std::string path = folder.path().toStdString() + "/zeichnung.dxf";
  std::ofstream(path, std::ios::binary) << drawing;

  test::ScriptedUiServices ui;
  Form1 window;
  window.settingsPath = folder.path().toStdString() + "/Kordala.INI";
  EditorState& editor = window.editor();
  editor.settings.applyDefaults();
  editor.NewProject();
  ASSERT_NE(editor.currentSheet, nullptr);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  ui.scriptFileDialog(FileDialogResult{path, 1});
  test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("DXF Import"));
  ASSERT_EQ(ui.fileDialogs().size(), 1U);
  EXPECT_TRUE(ui.messages().empty());

  std::vector<const GraphElement*> elements;
  for (const GraphListNode* node = editor.currentSheet->graphics; node != nullptr; node = node->next) {
    if (node->element != nullptr) elements.push_back(node->element.get());
  }
  ASSERT_EQ(elements.size(), 2U);
  const GraphElement& text = *elements[1];
  ASSERT_EQ(text.kind, ElementKind::Text);
  ASSERT_NE(text.ownText, nullptr);
  EXPECT_EQ(std::string(text.ownText.get()), expected);
  const double height = text.y2 - text.y1;
  EXPECT_EQ(text.x2 - text.x1, static_cast<int>(height * expected.size() * 0.7));
}

}  // namespace
}  // namespace kd
