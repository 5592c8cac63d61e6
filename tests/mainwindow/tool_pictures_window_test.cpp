// Every command shows its own picture: the tool buttons of the three bars and of the editing bar, and the menu
// items of commands that have one. They once showed letters ("N", "Ö", "Dr") or empty boxes where the font lacked
// the glyph.
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/shell/command_table.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/tool_images.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// The pixels of the image that differ from its top-left corner's (the background).
int drawnPixels(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != background ? 1 : 0;
  }
  return count;
}

// The pixels a picture covers (not fully transparent).
int coveredPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  }
  return count;
}

// The picture of every action and button of the tables, by the item's name.
std::map<std::string, std::string_view> tablePictures() {
  std::map<std::string, std::string_view> pictures;
  for (const ActionSpec& row : mainActions()) pictures.emplace(row.name, row.picture);
  for (const ToolBarSpec& bar : mainToolBars()) {
    for (const ToolSpec& tool : bar.tools) {
      if (tool.kind == ToolKind::Button) pictures.emplace(tool.name, tool.picture);
    }
  }
  for (const ToolSpec& tool : editingBarTools()) {
    if (tool.kind == ToolKind::Button) pictures.emplace(tool.name, tool.picture);
  }
  return pictures;
}

class ToolPicturesWindowTest : public ::testing::Test {
 protected:
  ToolPicturesWindowTest() {
    window.resize(1200, 700);
    window.show();
    // The editing bar shows while a definition is edited; here it is shown on its own to be looked at.
    window.BLeiste->show();
    for (QWidget* child : window.BLeiste->findChildren<QWidget*>()) child->show();
  }

  test::ScriptedUiServices ui;
  Form1 window;
};

TEST_F(ToolPicturesWindowTest, EveryToolButtonShowsAPictureOfItsOwn) {
  const std::map<std::string, std::string_view> pictures = tablePictures();
  std::map<std::string, QImage> pictureOfHint;  // one picture per command
  int buttons = 0;
  auto look = [&](QToolButton* button, const std::string& where) {
    QAction* item = button->defaultAction();
    if (item == nullptr || !item->isVisible()) return;
    ++buttons;
    SCOPED_TRACE(where + " " + item->objectName().toStdString() + " " + item->toolTip().toStdString());
    EXPECT_FALSE(item->icon().isNull());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);  // the picture, never a caption
    EXPECT_EQ(button->iconSize(), QSize(20, 20));
    // The picture is the command's drawing from the tables (a file of ours or of the Breeze set).
    const QVariant proxyOf = item->property("proxyOf");
    const std::string name = proxyOf.isValid() ? proxyOf.toString().toStdString() : item->objectName().toStdString();
    ASSERT_EQ(pictures.count(name), 1u);
    EXPECT_EQ(item->icon().pixmap(20, 20).toImage(), commandPicture(pictures.at(name)).pixmap(20, 20).toImage());
    // On screen: the button's own pixels show it.
    const QImage shown = button->grab().toImage();
    EXPECT_GT(drawnPixels(shown), 40);
    const QImage picture = item->icon().pixmap(20, 20).toImage();
    EXPECT_GT(coveredPixels(picture), 30);
    // The same hint is the same command (the editing bar repeats "Drehen"); other commands differ.
    const std::string hint = item->toolTip().toStdString();
    for (const auto& [otherHint, otherPicture] : pictureOfHint) {
      const bool sameCommand = otherHint == hint || (otherHint.find("peich") != std::string::npos &&
                                                     hint.find("peich") != std::string::npos);
      if (!sameCommand) {
        EXPECT_NE(picture, otherPicture) << "same picture as " << otherHint;
      }
    }
    pictureOfHint.emplace(hint, picture);
  };
  for (QToolBar* bar : {window.ToolBar1, window.ToolBar2, window.ToolBar3}) {
    for (QAction* item : bar->actions()) {
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(item)))
        look(button, bar->objectName().toStdString());
    }
  }
  for (QToolButton* button : window.BLeiste->findChildren<QToolButton*>()) look(button, "BLeiste");
  EXPECT_GE(buttons, 45);
}

TEST_F(ToolPicturesWindowTest, MenuItemsOfCommandsWithPicturesShowThemSmall) {
  std::vector<QMenu*> menus;
  for (QAction* entry : window.menuBar()->actions()) {
    if (entry->menu() != nullptr) menus.push_back(entry->menu());
  }
  for (int number = 1; number <= 3; ++number) menus.push_back(window.popupMenu(number));
  std::set<QAction*> actions;  // the items of actions show the action's picture
  for (const ActionSpec& row : mainActions()) actions.insert(window.action(row.name));
  int withPicture = 0;
  while (!menus.empty()) {
    QMenu* menu = menus.back();
    menus.pop_back();
    for (QAction* item : menu->actions()) {
      if (item->menu() != nullptr) menus.push_back(item->menu());
      const std::string handler = item->property("handler").toByteArray().toStdString();
      if (menuPicture(handler) == nullptr && actions.count(item) == 0) continue;
      SCOPED_TRACE(item->text().toStdString());
      ++withPicture;
      ASSERT_FALSE(item->icon().isNull());
      const QPixmap small = item->icon().pixmap(16, 16);
      EXPECT_EQ(small.size(), QSize(16, 16));
      EXPECT_GT(coveredPixels(small.toImage()), 20);
    }
  }
  // "Neu" / "Projekt", "Projekt öffnen", "Drucken", "Speichern", the edit actions, "Potential", "Leitung" ...
  EXPECT_GE(withPicture, 20);
}

// The trees' "Eigenschaften" calls the same handler as their "Löschen" but shows the properties picture, as the
// sheet menu's "Eigenschaften" does, not the waste bin.
TEST_F(ToolPicturesWindowTest, TreeMenuPropertiesAreNotDrawnAsDelete) {
  auto pictureOf = [](QMenu* menu, const QString& caption) {
    for (QAction* item : menu->actions()) {
      if (item->text() == caption) return item->icon().pixmap(16, 16).toImage();
    }
    ADD_FAILURE() << caption.toStdString();
    return QImage();
  };
  const QImage properties = pictureOf(window.popupMenu(2), QStringLiteral("Eigenschaften"));
  EXPECT_GT(coveredPixels(properties), 20);
  EXPECT_EQ(properties, pictureOf(window.popupMenu(1), QStringLiteral("Eigenschaften")));
  EXPECT_NE(properties, pictureOf(window.popupMenu(2), QStringLiteral("Löschen")));
}

TEST(ToolPictures, EveryPictureIsThereWithAndWithoutTheBreezeSet) {
  ASSERT_TRUE(registerBreezePictures());
  // Without the Breeze resource file every command still gets a drawing of ours.
  for (const auto& [item, name] : tablePictures()) {
    SCOPED_TRACE(item + " " + std::string(name));
    for (bool breeze : {true, false}) {
      const QStringList files = pictureFiles(name, breeze);
      ASSERT_FALSE(files.isEmpty());
      for (const QString& file : files) {
        const QImage image(file);
        EXPECT_FALSE(image.isNull()) << file.toStdString();
      }
      if (!breeze) {
        EXPECT_TRUE(files.front().startsWith(":/kordala/pictures/")) << files.front().toStdString();
      }
    }
  }
  EXPECT_EQ(pictureFiles("breeze:edit-copy", true),
            (QStringList{":/breeze/actions/16/edit-copy.svg", ":/breeze/actions/22/edit-copy.svg"}));
  EXPECT_EQ(pictureFiles("breeze:edit-copy", false), QStringList{":/kordala/pictures/befehl.svg"});
  EXPECT_TRUE(pictureFiles("", true).isEmpty());
  EXPECT_TRUE(commandPicture("").isNull());
}

// The pictures are drawn when first asked for, no longer while the window is made. Asked for at any size and in
// any mode, a picture must give what the icon of its three drawn sizes (16, 20, 22) gives; wrong would be a picture
// scaled from one size, a missing disabled look, or sizes the bars and menus lay out differently by.
TEST(ToolPictures, APictureDrawnOnUseIsTheIconOfItsThreeDrawnSizes) {
  for (const char* name : {"klemmstelle", "breeze:edit-copy", "breeze:zoom-in"}) {
    SCOPED_TRACE(name);
    const QStringList files = pictureFiles(name, registerBreezePictures());
    ASSERT_FALSE(files.isEmpty());
    QIcon drawnAtOnce;
    for (const auto& [file, size] : {std::pair{files.front(), 16}, {files.back(), 20}, {files.back(), 22}}) {
      QImageReader reader(file);
      reader.setScaledSize(QSize(size, size));
      drawnAtOnce.addPixmap(QPixmap::fromImage(reader.read()));
    }
    const QIcon picture = commandPicture(name);
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(picture.availableSizes(), drawnAtOnce.availableSizes());
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
      for (const int size : {16, 20, 22, 24, 32}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(picture.actualSize(QSize(size, size), mode), drawnAtOnce.actualSize(QSize(size, size), mode));
        EXPECT_EQ(picture.pixmap(size, size, mode).toImage(), drawnAtOnce.pixmap(size, size, mode).toImage());
        QImage painted(size, size, QImage::Format_ARGB32_Premultiplied);
        QImage paintedAtOnce = painted;
        painted.fill(Qt::transparent);
        paintedAtOnce.fill(Qt::transparent);
        {
          QPainter painter(&painted);
          picture.paint(&painter, painted.rect(), Qt::AlignCenter, mode);
          QPainter painterAtOnce(&paintedAtOnce);
          drawnAtOnce.paint(&painterAtOnce, paintedAtOnce.rect(), Qt::AlignCenter, mode);
        }
        EXPECT_EQ(painted, paintedAtOnce);
      }
    }
  }
}

}  // namespace
}  // namespace kd
