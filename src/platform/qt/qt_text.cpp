#include "platform/qt/qt_text.h"

#include "platform/core/cp1252.h"

namespace kd {

QString fromCp1252(std::string_view cp1252Text) {
  QString text;
  text.reserve(static_cast<qsizetype>(cp1252Text.size()));
  for (char byte : cp1252Text) {
    text.append(QChar(static_cast<char16_t>(cp1252::toUnicode(static_cast<unsigned char>(byte)))));
  }
  return text;
}

std::string toCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar character : text) {
    const int byte = cp1252::fromUnicode(character.unicode());
    bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace kd
