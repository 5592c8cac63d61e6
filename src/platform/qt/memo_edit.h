// The program's multi-line text fields. Qt's own paste into such a field
// crashes the program when the clipboard or the mouse selection holds no text
// (an empty clipboard on the X server: Ctrl+V or a middle click): this field
// pastes only text and leaves itself unchanged otherwise, as a paste of
// nothing does everywhere else. Qt only. User-interface thread only.
#pragma once

#include <QPlainTextEdit>

namespace kd {

class MemoEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace kd
