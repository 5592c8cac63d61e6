// The picture and text-box frames over the real driver: what they show,
// what OK writes (one undo step), what "Neu" keeps after a cancel.
#include "dialogs/logic/graphic_frames.h"
#include "controls/input/taste.h"
#include "dialogs/logic/properties_dispatch.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "dialog_test_support.h"
#include "model/stored_record.h"
#include "platform/core/string_list.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_ui_services.h"
#include "support/real_input.h"

namespace kd {
namespace {

// A click on one of the frame's buttons.
void press(PropertyFrame& frame, const char* name) {
  TTaste* button = frame.button(name);
  ASSERT_NE(button, nullptr) << name;
  button->onClick(*button);
}

class GraphicFrames : public test::DialogFixture {
 protected:
  GraphicFrames() {
    catalogue.add({pictureElementFrame(), {}});
    catalogue.add({textBoxFrame(), {}});
    for (const char* name : {"Plan", "Foto"}) editor.NewBild(editor.project.get(), name);
    plan = editor.project->pictures;
    foto = plan->next;
  }

  GraphElement& element(std::uint8_t kind) {
    m_node.element = std::make_unique<GraphElement>();
    GraphElement* m_element = m_node.element.get();
    m_element->kind = kind;
    m_element->x1 = 100;
    m_element->y1 = 200;
    m_element->x2 = 400;
    m_element->y2 = 260;
    m_element->flags = 2;  // member of a group
    return *m_element;
  }
  // The list node the driver is given for the element.
  GraphListNode* node() { return &m_node; }
  FrameState& shown(FrameSlot slot) { return dialog().state().frame(slot); }

  // Runs `act` on the shown frame (its state, pushed to the widgets
  // afterwards), then OK or "Abbruch".
  TObjekt_Eigenschaften::Runner script(std::function<void(PropertyFrame&)> act, bool ok = true) {
    return [act, ok](TObjekt_Eigenschaften& dialog) {
      FrameSlot slot;
      if (!dialog.state().visibleFrame(&slot)) return 0;
      PropertyFrame& frame = *dialog.frame(slot);
      act(frame);
      frame.pushState();
      if (ok) {
        dialog.Button1Click();
      } else {
        dialog.Button2->click();
      }
      return dialog.result();
    };
  }

  // Shows the dialog, clicks the frame's "Schrift" (its font dialog is driven
  // meanwhile), then "OK".
  static int fontThenOk(TObjekt_Eigenschaften& shown) {
    shown.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
    FrameSlot slot;
    if (shown.state().visibleFrame(&slot)) {
      EXPECT_TRUE(test::click(*shown.frame(slot)->button("Button1")));
    }
    EXPECT_TRUE(test::click(*shown.Button1));
    return shown.result();
  }

  // Edits the element through "Schrift" and "OK"; `drive` works the font
  // dialog once, when it shows. Fails the test when it never showed.
  bool editDrivingTheFontDialog(const std::function<void(QWidget& fontDialog)>& drive) {
    bool driven = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* fontDialog = QApplication::activeModalWidget();
      if (fontDialog == nullptr || fontDialog->windowTitle() != QStringLiteral("Schriftart") || driven) return;
      driven = true;
      drive(*fontDialog);
    });
    driver.start(20);
    dialog().setRunner(fontThenOk);
    const bool edited = edit(SelectionKinds::GraphicElement, node());
    driver.stop();
    EXPECT_TRUE(driven);
    return edited;
  }

  Bilddefinition* plan = nullptr;
  Bilddefinition* foto = nullptr;

 private:
  GraphListNode m_node;
};

TEST_F(GraphicFrames, PictureShowsAndWritesInOneStep) {
  GraphElement& picture = element(ElementKind::Bild);
  picture.picture.pictureNumber = foto->number;
  picture.picture.fitMode = 1;
  const auto before = encodeStored(picture);
  const std::uint32_t step = undo().currentStep();
  dialog().setRunner(script([](PropertyFrame& frame) {
    FrameState& controls = frame.state();
    EXPECT_EQ(controls["Bild_Grafik"].choice.GetCount(), 2);
    EXPECT_EQ(controls["Bild_Grafik"].choice.GetIndex(), 1);
    EXPECT_EQ(controls["Oben"].text, "200");
    EXPECT_EQ(controls["Breite"].text, "300");
    EXPECT_EQ(controls["Hoehe"].text, "60");
    EXPECT_EQ(controls["Bild_Art"].choice.GetIndex(), 1);
    controls["Bild_Grafik"].choice.SetIndex(0);
    controls["Links"].text = "50";
    controls["Breite"].text = "20";
    controls["Bild_Anker"].checked = true;
    controls["Bild_Rahmen"].checked = true;
    controls["Bild_Art"].choice.SetIndex(2);
  }));
  ASSERT_TRUE(edit(SelectionKinds::GraphicElement, node()));
  EXPECT_EQ(picture.x1, 50);
  EXPECT_EQ(picture.x2, 70);
  EXPECT_EQ(picture.y2, 260);
  EXPECT_EQ(picture.picture.pictureNumber, plan->number);
  EXPECT_EQ(picture.picture.frame, 1);
  EXPECT_EQ(picture.picture.fitMode, 2);
  EXPECT_EQ(picture.flags, 3);  // fixed, still in its group
  EXPECT_EQ(undo().currentStep(), step + 1);
  undo().Undo();
  EXPECT_EQ(encodeStored(picture), before);
}

TEST_F(GraphicFrames, PictureOnTitleBlockSheetKeepsItsNumber) {
  sheet->kind = SheetKind::TitleBlockEditing;
  GraphElement& picture = element(ElementKind::Bild);
  picture.picture.pictureNumber = 77;
  dialog().setRunner(script([](PropertyFrame& frame) {
    const ControlState& pictures = frame.state()["Bild_Grafik"];
    ASSERT_EQ(pictures.choice.GetCount(), 1);
    EXPECT_EQ(pictures.choice.entries()[0].name, "Logo");
    EXPECT_EQ(pictures.choice.GetIndex(), 0);
    EXPECT_FALSE(pictures.enabled);
    EXPECT_FALSE(frame.state()["B_Neu"].enabled);
  }));
  ASSERT_TRUE(edit(SelectionKinds::GraphicElement, node()));
  EXPECT_EQ(picture.picture.pictureNumber, 77);
}

TEST_F(GraphicFrames, NewPictureStaysAfterCancel) {
  GraphElement& picture = element(ElementKind::Bild);
  picture.picture.pictureNumber = plan->number;
  const auto before = encodeStored(picture);
  Bilddefinition* made = nullptr;
  host.jpegPicture = [this, &made] { return made = editor.NewBild(editor.project.get(), "Neu1"); };
  dialog().setRunner(script(
      [&made](PropertyFrame& frame) {
        press(frame, "B_Neu");
        const ControlState& pictures = frame.state()["Bild_Grafik"];
        ASSERT_EQ(pictures.choice.GetCount(), 3);
        EXPECT_EQ(pictures.choice.GetIndex(), 2);
        EXPECT_EQ(pictures.choice.GetIndexZeiger(), reinterpret_cast<std::intptr_t>(made));
      },
      false));
  EXPECT_FALSE(edit(SelectionKinds::GraphicElement, node()));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(editor.FindBild(made->number), made);
  EXPECT_EQ(encodeStored(picture), before);
}

TEST_F(GraphicFrames, TextBoxRotationWrapAndNewLines) {
  GraphElement& box = element(ElementKind::Textbox);
  box.textBox.angle = 270;
  box.textBox.alignment = 2;
  const std::uint32_t step = undo().currentStep();
  dialog().setRunner(script([](PropertyFrame& frame) {
    FrameState& controls = frame.state();
    EXPECT_EQ(controls["T_Drehung"].choice.GetIndex(), 3);
    EXPECT_EQ(controls["T_Aus"].choice.GetIndex(), 2);
    EXPECT_FALSE(controls["T_Umbruch"].enabled);
    EXPECT_TRUE(controls["T_Text"].text.empty());
    frame.pushState();
    frame.memo("T_Text")->setPlainText("a\nb");
    frame.pullState();
  }));
  ASSERT_TRUE(edit(SelectionKinds::GraphicElement, node()));
  EXPECT_EQ(box.textBox.angle, 270);
  EXPECT_EQ(box.textBox.alignment, 2);
  ASSERT_NE(box.lines, nullptr);
  EXPECT_EQ(box.lines->lines(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(undo().currentStep(), step + 1);
}

// Wrong: Tab typed a tab into the text box's text and kept the focus
// there, and a line longer than the field wrapped onto a second line with
// no scroll bar to say so. Right: Tab moves on to the next control, as from
// every field of the frame, the text stays as typed, a long line stays one
// line and both scroll bars are there to reach the rest.
TEST_F(GraphicFrames, TabInTheTextBoxTextMovesOnAndLongLinesStayWhole) {
  element(ElementKind::Textbox);
  QString text;
  bool movedOn = false;
  int shownLines = 0;
  bool barsShown = false;
  dialog().setRunner(script([&](PropertyFrame& frame) {
    frame.pushState();
    QWidget* window = frame.window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QPlainTextEdit* memo = frame.memo("T_Text");
    memo->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClicks(memo, QStringLiteral("ab"));
    const QString longWords = QStringLiteral(" Motorschutzschalter Hauptstromkreis Steuerstromkreis Klemmleiste");
    QTest::keyClicks(memo, longWords);
    QCoreApplication::processEvents();
    shownLines = memo->document()->firstBlock().layout()->lineCount();
    barsShown = memo->horizontalScrollBar()->isVisible() && memo->verticalScrollBar()->isVisible();
    for (int count = 0; count < longWords.size(); ++count) QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    movedOn = QApplication::focusWidget() != memo;
    text = memo->toPlainText();
    frame.pullState();
  }));
  ASSERT_TRUE(edit(SelectionKinds::GraphicElement, node()));
  EXPECT_TRUE(movedOn);
  EXPECT_EQ(text, QStringLiteral("ab"));
  EXPECT_EQ(shownLines, 1);
  EXPECT_TRUE(barsShown);
}

// Wrong: a picture or text box given another size or place in its frame
// kept the selection's frame and resize handle at the old box (a drag of
// the handle then scaled against it). Right: a changed box has the
// selection's bounds worked out anew; an unchanged one does not.
TEST_F(GraphicFrames, AChangedBoxHasTheSelectionBoundsWorkedOutAnew) {
  int boundsUpdates = 0;
  editor.updateSelectionBounds = [&] { ++boundsUpdates; };
  for (const std::uint8_t kind : {ElementKind::Bild, ElementKind::Textbox}) {
    SCOPED_TRACE(static_cast<int>(kind));
    GraphElement& box = element(kind);
    box.x1 = 100;
    box.y1 = 100;
    box.x2 = 1000;
    box.y2 = 600;
    for (const char* width : {"900", "400"}) {
      boundsUpdates = 0;
      dialog().setRunner(script([width](PropertyFrame& frame) {
        frame.state()["Breite"].text = width;
        frame.pushState();
      }));
      ASSERT_TRUE(edit(SelectionKinds::GraphicElement, node()));
      EXPECT_EQ(box.x2, 100 + std::stoi(width));
      EXPECT_EQ(boundsUpdates, std::string(width) == "900" ? 0 : 1);
    }
  }
}

TEST_F(GraphicFrames, TextBoxEditUndoesInOneStep) {
  GraphElement& box = element(ElementKind::Textbox);
  box.lines = std::make_unique<StringList>("alt\r\n");
  box.textBox.frame = 1;
  const auto before = encodeStored(box);
  dialog().setRunner(script([](PropertyFrame& frame) {
    FrameState& controls = frame.state();
    EXPECT_EQ(controls["T_Text"].text, "alt\r\n");
    controls["T_Text"].text = "neu\r\nzwei";
    controls["T_Rahmen"].checked = false;
    controls["T_Anker"].checked = true;
    controls["T_Drehung"].choice.SetIndex(1);
    controls["Hoehe"].text = "abc";  // not a number: 0
  }));
  ASSERT_TRUE(edit(SelectionKinds::GraphicElement, node()));
  EXPECT_EQ(box.lines->lines(), (std::vector<std::string>{"neu", "zwei"}));
  EXPECT_EQ(box.textBox.frame, 0);
  EXPECT_EQ(box.textBox.angle, 90);
  EXPECT_EQ(box.flags, 3);
  EXPECT_EQ(box.y2, box.y1);
  undo().Undo();
  EXPECT_EQ(encodeStored(box), before);
  EXPECT_EQ(box.lines->lines(), (std::vector<std::string>{"alt"}));
}

TEST_F(GraphicFrames, UnchangedTextBoxRecordsNothing) {
  GraphElement& box = element(ElementKind::Textbox);
  box.lines = std::make_unique<StringList>("eins\r\nzwei\r\n");
  box.textBox.angle = 180;
  const std::uint32_t step = undo().currentStep();
  dialog().setRunner(script([](PropertyFrame&) {}));
  ASSERT_TRUE(edit(SelectionKinds::GraphicElement, node()));
  EXPECT_EQ(undo().currentStep(), step);
  EXPECT_FALSE(undo().IsModified(nullptr));
}

TEST_F(GraphicFrames, ConfirmedFontIsKeptOutsideUndoEvenAfterCancel) {
  GraphElement& box = element(ElementKind::Textbox);
  box.textBox.fontSize = 8;
  box.textBox.bold = 1;
  host.canvasFont = "Times New Roman";
  FontChoice answer{"Arial", 14, false, true, 0x0000FF};
  ui.scriptFont(answer);
  ui.scriptFont(FontChoice{"Times New Roman", 10, true, false, 0});
  const std::uint32_t step = undo().currentStep();
  dialog().setRunner(script(
      [&box, &answer](PropertyFrame& frame) {
        press(frame, "Button1");
        EXPECT_EQ(box.textBox.fontSize, 14);
        EXPECT_EQ(box.textBox.colour, 0x0000FF);
        EXPECT_EQ(box.textBox.bold, 0);
        EXPECT_EQ(box.textBox.italic, 1);
        ASSERT_NE(box.font, nullptr);
        EXPECT_EQ(box.font->name, "Arial");
        (void)answer;
      },
      false));
  EXPECT_FALSE(edit(SelectionKinds::GraphicElement, node()));
  EXPECT_EQ(box.textBox.fontSize, 14);
  ASSERT_NE(box.font, nullptr);
  EXPECT_EQ(undo().currentStep(), step);
  EXPECT_TRUE(undo().IsModified(nullptr));
  ASSERT_EQ(ui.fontRequests().size(), 1U);
  EXPECT_EQ(ui.fontRequests()[0], (FontChoice{"Times New Roman", 8, true, false, 0}));

  // The canvas font's name: no name of its own.
  dialog().setRunner(script([](PropertyFrame& frame) { press(frame, "Button1"); }, false));
  EXPECT_FALSE(edit(SelectionKinds::GraphicElement, node()));
  EXPECT_EQ(box.font, nullptr);
  EXPECT_EQ(box.textBox.fontSize, 10);
  EXPECT_EQ(ui.fontRequests().back().name, "Arial");
}

// "Schrift" and OK in the program's own font dialog, nothing changed, for a
// box in the canvas font, which is not installed here. Wrong: the dialog
// gave back the stand-in it shows for that font, which the box then stored
// as its own font, marking the project changed; and the button "Farbe",
// painted in the box's black, had a black caption. Right: the box keeps its
// font and bytes, nothing is marked changed, and the caption stands out
// from the colour it is painted in.
TEST_F(GraphicFrames, AnUnchangedFontLeavesTheBoxAsItWasAndShowsItsColour) {
  QtUiServices fontDialogs;
  UiServices* scripted = installUiServices(&fontDialogs);
  host.canvasFont = "Kordala Nirgendschrift";
  for (const COLORREF colour : {COLORREF{0x000000}, COLORREF{0xFFFFFF}}) {
    SCOPED_TRACE(colour);
    GraphElement& box = element(ElementKind::Textbox);
    box.textBox.fontSize = 8;
    box.textBox.colour = static_cast<std::int32_t>(colour);
    const auto before = encodeStored(box);
    undo().MarkSaved();
    const bool edited = editDrivingTheFontDialog([&](QWidget& fontDialog) {
      QPushButton* colourButton = nullptr;
      QPushButton* ok = nullptr;
      for (QPushButton* button : fontDialog.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Farbe")) colourButton = button;
        if (button->text() == QStringLiteral("OK")) ok = button;
      }
      ASSERT_NE(colourButton, nullptr);
      ASSERT_NE(ok, nullptr);
      // Within the border: mostly the colour (the style may shade it a
      // little), and a caption far from it.
      const QImage face = colourButton->grab(colourButton->rect().adjusted(4, 4, -4, -4)).toImage();
      const QRgb ground = toQColor(colour).rgb();
      int groundPixels = 0;
      int captionPixels = 0;
      for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
          const QRgb pixel = face.pixel(x, y);
          if (std::abs(qGray(pixel) - qGray(ground)) < 16) ++groundPixels;
          if (std::abs(qGray(pixel) - qGray(ground)) > 128) ++captionPixels;
        }
      }
      EXPECT_GT(groundPixels, face.width() * face.height() / 2);
      EXPECT_GT(captionPixels, 20);
      EXPECT_TRUE(test::click(*ok));
    });
    ASSERT_TRUE(edited);
    EXPECT_EQ(box.font, nullptr);
    EXPECT_EQ(encodeStored(box), before);
    EXPECT_FALSE(undo().IsModified(nullptr));
  }
  installUiServices(scripted);
}

// "Schrift", a family picked in the font dialog's list with the mouse and the
// keyboard, OK. Wrong: the list showed a family that two makers provide once
// per maker, with the maker's tag ("Z003 [urw]"), and the box stored the tag
// as part of its font's name, which no other font list matches. Right: the
// dialog lists the face names the other font lists offer, and the box stores
// the plain name.
TEST_F(GraphicFrames, AFontPickedInTheDialogIsStoredByItsFaceName) {
  QtUiServices fontDialogs;
  UiServices* scripted = installUiServices(&fontDialogs);
  // Where the font system tags a family with its maker, that one; else any other than the box's.
  std::string target;
  for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
    const qsizetype tag = family.lastIndexOf(QStringLiteral(" ["));
    if (tag > 0 && family.endsWith(QLatin1Char(']')) && family.left(tag).toLatin1() == family.left(tag).toUtf8()) {
      target = family.left(tag).toStdString();
      break;
    }
  }
  const std::vector<std::string> faces = installedFontFaceNames();
  ASSERT_GE(faces.size(), 2U);
  if (target.empty()) target = faces.front() != "Arial" ? faces.front() : faces.back();
  GraphElement& box = element(ElementKind::Textbox);
  box.textBox.fontSize = 8;
  QStringList listed;
  const bool edited = editDrivingTheFontDialog([&](QWidget& fontDialog) {
    // A failed step leaves the dialog open: it is closed, so the test goes on.
    const struct CloseLeftOpen {
      QWidget* dialog;
      ~CloseLeftOpen() {
        if (auto* left = qobject_cast<QDialog*>(dialog); left != nullptr && left->isVisible()) left->reject();
      }
    } closeLeftOpen{&fontDialog};
    auto* family = fontDialog.findChild<QComboBox*>();
    ASSERT_NE(family, nullptr);
    for (int index = 0; index < family->count(); ++index) listed << family->itemText(index);
    EXPECT_TRUE(test::click(*family));
    QAbstractItemView* list = family->view();
    ASSERT_TRUE(list->isVisible());
    test::typeTo(*list, target);
    test::keyTo(*list, Qt::Key_Return);
    EXPECT_EQ(family->currentText().toStdString(), target);
    for (QPushButton* button : fontDialog.findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("OK")) {
        EXPECT_TRUE(test::click(*button));
      }
    }
  });
  EXPECT_TRUE(edited);
  ASSERT_NE(box.font, nullptr);
  EXPECT_EQ(box.font->name, target);
  EXPECT_GE(listed.size(), static_cast<qsizetype>(faces.size()));
  for (const QString& name : listed) {
    EXPECT_FALSE(name.endsWith(QLatin1Char(']'))) << name.toStdString();
    EXPECT_EQ(fromCp1252(toCp1252(name)), name) << name.toStdString();
  }
  installUiServices(scripted);
}

}  // namespace
}  // namespace kd
