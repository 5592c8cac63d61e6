#include "platform/qt/composed_text.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

namespace kd {

void acceptComposedText(QWidget& widget) {
  widget.setAttribute(Qt::WA_InputMethodEnabled);
}

void pressCommittedText(QInputMethodEvent& event, const std::function<void(QKeyEvent&)>& press) {
  event.accept();
  const QString text = event.commitString();
  for (qsizetype at = 0; at < text.size(); ++at) {
    // A character outside the basic plane comes as a pair; the pair is one character typed.
    const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(at, length));
    press(key);
    at += length - 1;
  }
}

}  // namespace kd
