// The project picture's frame over the real driver: the name it keeps, the
// image "Laden" puts into the preview, and that only OK changes the
// picture (marked modified, without an undo step).
#include "dialogs/logic/project_picture_frame.h"
#include "dialogs/logic/properties_dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include <QLabel>

#include "controls/input/in_field.h"
#include "controls/input/taste.h"
#include "dialog_test_support.h"
#include "model/jpeg_picture.h"
#include "platform/core/jpeg_codec.h"
#include "support/failing_paths.h"
#include "support/scratch_folder.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

RgbImage plainImage(int width, int height, std::uint8_t grey) {
  RgbImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(image.rowBytes() * static_cast<std::size_t>(height), grey);
  return image;
}

class ProjectPictureFrame : public test::DialogFixture {
 protected:
  ProjectPictureFrame() {
    catalogue.add({projectPictureFrame(), {}});
    picture = editor.NewBild(editor.project.get(), "Alt");
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(encodeJpeg(plainImage(8, 4, 0x40), 90, bytes));
    picture->picture = JpegPicture::fromJpeg(std::move(bytes));
    fs::create_directories(m_folder / "bilder");
  }
  ~ProjectPictureFrame() override { fs::remove_all(m_folder); }

  JpegPicture& jpeg() { return *dynamic_cast<JpegPicture*>(picture->picture.get()); }
  bool open() { return edit(SelectionKinds::ProjectPicture, picture); }
  // A JPEG file of 16 x 8 pixels under the test's folder.
  std::string jpegFile(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(encodeJpeg(plainImage(16, 8, 0xC0), 90, bytes));
    return file(name, std::string(bytes.begin(), bytes.end()));
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const fs::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // Runs `act` on the shown frame, then OK or "Abbruch".
  TObjekt_Eigenschaften::Runner script(std::function<void(PropertyFrame&)> act, bool ok) {
    return [act, ok](TObjekt_Eigenschaften& dialog) {
      PropertyFrame& frame = *dialog.frame(FrameSlot::Grafik1);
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
  static void load(PropertyFrame& frame) {
    TTaste* button = frame.button("Button1");
    ASSERT_NE(button, nullptr);
    button->onClick(*button);
  }

  Bilddefinition* picture = nullptr;

 private:
  test::ScratchFolder m_scratch{"kd_grafik"};

 protected:
  fs::path m_folder = m_scratch.path();
};

TEST_F(ProjectPictureFrame, ALongNameIsCutWithoutAnUndoStep) {
  const std::uint32_t step = undo().currentStep();
  const std::vector<std::uint8_t> kept = jpeg().jpegBytes();
  dialog().setRunner(script(
      [](PropertyFrame& frame) {
        EXPECT_EQ(frame.state()["G_Name"].text, "Alt");
        // The preview shows the picture.
        EXPECT_FALSE(frame.label("Image1")->pixmap().isNull());
        frame.state()["G_Name"].text = "Ein sehr langer Bildname";
      },
      true));
  ASSERT_TRUE(open());
  EXPECT_STREQ(picture->name, "Ein sehr langer Bil");
  EXPECT_EQ(std::string(picture->name).size(), 19u);
  EXPECT_EQ(undo().currentStep(), step);
  EXPECT_TRUE(undo().IsModified(nullptr));
  // The image was not touched: its stored bytes stay as they were.
  EXPECT_EQ(jpeg().jpegBytes(), kept);
}

// Wrong: once a picture had been shown, the dialog of another picture of the
// same size showed the first one's image (the preview was compared with the
// freed one by its address, which the next one could take). Right: each
// picture's dialog shows its own.
TEST_F(ProjectPictureFrame, EachPictureShowsItsOwnImage) {
  Bilddefinition* light = editor.NewBild(editor.project.get(), "Hell");
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(encodeJpeg(plainImage(8, 4, 0xF0), 90, bytes));
  light->picture = JpegPicture::fromJpeg(std::move(bytes));
  const auto shownGrey = [](PropertyFrame& frame) {
    const QImage shown = frame.label("Image1")->pixmap().toImage();
    return shown.isNull() ? -1 : qGray(shown.pixel(shown.width() / 2, shown.height() / 2));
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int dark = -1;
    int bright = -1;
    dialog().setRunner(script([&](PropertyFrame& frame) { dark = shownGrey(frame); }, false));
    open();
    dialog().setRunner(script([&](PropertyFrame& frame) { bright = shownGrey(frame); }, false));
    edit(SelectionKinds::ProjectPicture, light);
    EXPECT_GE(dark, 0);
    EXPECT_LT(dark, 0x60);
    EXPECT_GT(bright, 0xD0);
  }
}

TEST_F(ProjectPictureFrame, LoadFillsAnEmptyNameAndOnlyOkTakesTheImage) {
  const std::string path = jpegFile("bilder/Plan.jpg");
  ui.scriptFileDialog(FileDialogResult{path, 1});
  dialog().setRunner(script(
      [](PropertyFrame& frame) {
        frame.in("G_Name")->setText("");
        load(frame);
        EXPECT_EQ(frame.state()["G_Name"].text, "Plan");
      },
      false));
  EXPECT_FALSE(open());
  EXPECT_STREQ(picture->name, "Alt");
  EXPECT_EQ(jpeg().image()->width, 8);
  EXPECT_FALSE(undo().IsModified(nullptr));
  ASSERT_EQ(ui.fileDialogs().size(), 1u);
  EXPECT_EQ(ui.fileDialogs()[0].filter, "JPG Dateien|*.jpg");
  EXPECT_EQ(ui.fileDialogs()[0].filterIndex, 1);

  // A name of its own stays; OK takes the image.
  ui.scriptFileDialog(FileDialogResult{path, 1});
  const std::uint32_t step = undo().currentStep();
  dialog().setRunner(script([](PropertyFrame& frame) { load(frame); }, true));
  ASSERT_TRUE(open());
  EXPECT_STREQ(picture->name, "Alt");
  ASSERT_NE(jpeg().image(), nullptr);
  EXPECT_EQ(jpeg().image()->width, 16);
  EXPECT_EQ(undo().currentStep(), step);
  EXPECT_TRUE(undo().IsModified(nullptr));
}

// Regression: a file that could not be read gave the system's reason alone.
// The file is named with it; the picture stays.
TEST_F(ProjectPictureFrame, AnUnreadableFileIsNamedWithTheReason) {
  const std::vector<test::FailingPath> failing = test::unreadablePaths(m_folder, "bild.jpg");
  dialog().setRunner(script(
      [&](PropertyFrame& frame) {
        TTaste* button = frame.button("Button1");
        for (const test::FailingPath& path : failing) {
          SCOPED_TRACE(path.name);
          ui.scriptFileDialog(FileDialogResult{path.path, 1});
          std::string reason;
          try {
            button->onClick(*button);
          } catch (const std::runtime_error& error) {
            reason = error.what();
          }
          EXPECT_EQ(reason, "Die Datei konnte nicht gelesen werden\nDatei: " + path.path + "\nGrund: " + path.reason);
          EXPECT_EQ(frame.state()["Image1"].tag, 0);
        }
      },
      true));
  ASSERT_TRUE(open());
  EXPECT_EQ(jpeg().image()->width, 8);
}

TEST_F(ProjectPictureFrame, ADamagedFileChangesNothing) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(encodeJpeg(plainImage(16, 8, 0xC0), 90, bytes));
  const std::string path = file("kaputt.jpg", std::string(bytes.begin(), bytes.begin() + bytes.size() / 2));
  ui.scriptFileDialog(FileDialogResult{path, 1});
  dialog().setRunner(script(
      [](PropertyFrame& frame) {
        frame.in("G_Name")->setText("");
        TTaste* button = frame.button("Button1");
        EXPECT_THROW(button->onClick(*button), std::runtime_error);
        EXPECT_EQ(frame.state()["G_Name"].text, "");
        EXPECT_EQ(frame.state()["Image1"].tag, 0);
        frame.state()["G_Name"].text = "Alt";
      },
      true));
  ASSERT_TRUE(open());
  EXPECT_EQ(jpeg().image()->width, 8);
}

}  // namespace
}  // namespace kd
