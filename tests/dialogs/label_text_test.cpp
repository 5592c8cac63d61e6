// A text label's own text without the driver or a prompt window: the
// prompt it gets, and the answer written back as one undo step.
#include "dialogs/logic/label_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dialog_test_support.h"
#include "model/undo_history.h"

namespace kd {
namespace {

// Builds label references over the fixture's first symbol or over a local connection label and
// hands them straight to LabelTextPromptFor and WriteLabelText. The outcome is read from the text
// itself, from the undo history's step and group depth, and from the messages and repaints the
// fixture collects.
class LabelTextTest : public test::DialogFixture {
 protected:
  LabelReference fieldLabel(std::uint8_t kind) {
    LabelReference reference;
    reference.text = &first->value;
    reference.kind = kind;
    return reference;
  }
  // The buffer holds three bytes, 'W', '1' and the terminator, while textLength counts only the
  // two characters. Both pointers lead to the wire member, so the reference must not outlive the
  // test.
  LabelReference connectionLabel() {
    wire.text = std::make_unique<char[]>(3);
    std::memcpy(wire.text.get(), "W1", 3);
    wire.textLength = 2;
    LabelReference reference;
    reference.text = &wire;
    reference.label = &wire;
    reference.kind = 3;
    return reference;
  }
  Bezeichnungsdefinition wire;
};

TEST_F(LabelTextTest, PromptFollowsTheLabelKind) {
  const struct {
    std::uint8_t kind;
    int mode;
  } cases[] = {{0, kLabelPromptTitle}, {1, kLabelPromptValue}};
  for (const auto& row : cases) {
    const std::optional<LabelTextPrompt> prompt = LabelTextPromptFor(fieldLabel(row.kind));
    ASSERT_TRUE(prompt) << int(row.kind);
    EXPECT_EQ(prompt->mode, row.mode);
    EXPECT_EQ(prompt->text, "230V");
  }
  const std::optional<LabelTextPrompt> wirePrompt = LabelTextPromptFor(connectionLabel());
  ASSERT_TRUE(wirePrompt);
  EXPECT_EQ(wirePrompt->mode, kLabelPromptTitle);
  EXPECT_EQ(wirePrompt->text, "W1");
  EXPECT_TRUE(ui.messages().empty());

  // Nothing to edit: no text; the owner's title is refused with a message.
  EXPECT_FALSE(LabelTextPromptFor(LabelReference{}));
  EXPECT_TRUE(ui.messages().empty());
  // The same text was accepted for kinds 0 and 1 above, so it is the kind alone that brings the
  // refusal.
  EXPECT_FALSE(LabelTextPromptFor(fieldLabel(2)));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "Geht nicht");
}

TEST_F(LabelTextTest, AConnectionLabelsTextAndLengthAreOneStep) {
  const LabelReference reference = connectionLabel();
  const std::uint32_t step = undo().currentStep();
  // Writing the text already stored reports false and leaves neither a step nor a repaint.
  EXPECT_FALSE(WriteLabelText(editor, reference, "W1"));
  EXPECT_EQ(undo().currentStep(), step);
  EXPECT_EQ(window.repaints, 0);

  EXPECT_TRUE(WriteLabelText(editor, reference, "Netz"));
  // "Netz" needs five bytes and the old buffer had three, so this also covers a text that outgrows
  // its storage.
  EXPECT_STREQ(wire.text.get(), "Netz");
  EXPECT_EQ(wire.textLength, 4);
  EXPECT_EQ(undo().currentStep(), step + 1);
  EXPECT_EQ(undo().groupDepth(), 0);
  EXPECT_EQ(window.repaints, 1);
  // A single Undo has to bring back text and length together; as two steps, "W1" could be left
  // with length 4.
  undo().Undo();
  EXPECT_STREQ(wire.text.get(), "W1");
  EXPECT_EQ(wire.textLength, 2);
}

TEST_F(LabelTextTest, NothingIsWrittenWithoutHistoryOrForTheOwnersTitle) {
  EXPECT_FALSE(WriteLabelText(editor, fieldLabel(2), "X"));
  EXPECT_STREQ(first->value.c_str(), "230V");
  // Moving the history out leaves the editor's pointer null. Kind 1 is otherwise writable, so the
  // refusal comes from the absent history. It is moved back for the fixture's further use.
  std::unique_ptr<TUndo> history = std::move(editor.undoHistory);
  EXPECT_FALSE(WriteLabelText(editor, fieldLabel(1), "X"));
  EXPECT_STREQ(first->value.c_str(), "230V");
  editor.undoHistory = std::move(history);
}

}  // namespace
}  // namespace kd
