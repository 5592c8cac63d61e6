// The one text boundary of the dialogs' standard Qt widgets (labels, combo
// boxes, memos, group boxes): the model's Windows-1252 bytes with lines
// ended by CR LF on one side, QString with LF on the other. Our own input
// controls hold 1252 bytes already and need no conversion.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kd {

// 1252 bytes to a widget's text: CR LF (and a lone CR) become LF.
QString toWidgetText(std::string_view cp1252Text);
// A widget's text to 1252 bytes: every line ends with CR LF but the last;
// characters 1252 lacks become '?'.
std::string fromWidgetText(const QString& text);

}  // namespace kd
