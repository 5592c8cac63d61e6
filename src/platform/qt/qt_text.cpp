/*
 * Converts text between Windows-1252 bytes and QString one unit at a time, and uses that pair of
 * conversions to filter font family names.
 */
#include "platform/qt/qt_text.h"

#include <QFontDatabase>
#include <algorithm>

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

std::vector<std::string> fontFaceNames(const QStringList& families) {
  std::vector<std::string> names;
  for (QString family : families) {
    // With "C059 [urw]" the bracket part starts at 4, so "C059" remains; the same family from a
    // second foundry then becomes an equal string.
    const qsizetype foundry = family.lastIndexOf(QLatin1String(" ["));
    if (foundry > 0 && family.endsWith(QLatin1Char(']'))) family.truncate(foundry);
    if (family.isEmpty() || family.startsWith(QLatin1Char('@'))) continue;
    std::string name = toCp1252(family);
    // A character the code page lacks has turned into '?', so the way back differs and the family
    // is dropped.
    if (fromCp1252(name) != family) continue;
    names.push_back(std::move(name));
  }
  // std::unique removes only adjacent equals, so the sort must come first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> installedFontFaceNames() {
  return fontFaceNames(QFontDatabase::families(QFontDatabase::Latin));
}

}  // namespace kd
