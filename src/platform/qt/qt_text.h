// The boundary between the model's Windows-1252 bytes and Qt's strings. Every
// text that reaches a widget, a painter or the clipboard passes here.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kd {

QString fromCp1252(std::string_view cp1252Text);
// Characters 1252 lacks become '?'.
std::string toCp1252(const QString& text);

inline QString fromUtf8(std::string_view utf8Text) {
  return QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
}
inline std::string toUtf8(const QString& text) {
  return text.toStdString();
}

}  // namespace kd
