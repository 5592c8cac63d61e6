/*
 * Lets only text into the field: both overrides test the data before Qt's own insertion can run.
 */
#include "platform/qt/memo_edit.h"

#include <QMimeData>

namespace kd {

bool MemoEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText();
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace kd
