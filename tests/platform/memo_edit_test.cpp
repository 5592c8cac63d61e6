// The multi-line text field's paste with the keys, from a clipboard with text and from one without.
#include "platform/qt/memo_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

namespace kd {
namespace {

// Wrong: Ctrl+V with nothing on the clipboard crashed the program inside Qt's paste (every unsaved change lost).
// Right: a paste of nothing leaves the text as it was; a text is pasted at the caret.
TEST(MemoEditTest, CtrlVPastesTextAndLeavesTheFieldAloneWithoutAny) {
  MemoEdit field;
  field.resize(200, 100);
  field.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
  field.setFocus();
  field.setPlainText(QStringLiteral("Zeile"));
  field.moveCursor(QTextCursor::End);
  struct Case {
    QMimeData* clipboard;  // null: cleared
    const char* after;
  };
  auto* text = new QMimeData;
  text->setText(QStringLiteral(" eins"));
  for (const Case& paste : {Case{nullptr, "Zeile"}, Case{new QMimeData, "Zeile"}, Case{text, "Zeile eins"}}) {
    if (paste.clipboard == nullptr)
      QGuiApplication::clipboard()->clear();
    else
      QGuiApplication::clipboard()->setMimeData(paste.clipboard);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.toPlainText().toStdString(), paste.after);
  }
  QGuiApplication::clipboard()->clear();
}

}  // namespace
}  // namespace kd
