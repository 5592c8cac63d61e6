// The text of a PDF file that Qt's printer wrote, page stream by page
// stream, for tests that check what a print job put on paper without
// comparing glyph pixels.
//
// Qt writes every glyph as "<gid> Tj" of a subset font selected with
// "/F<object> <size> Tf", and gives each font a ToUnicode map; streams are
// deflated. This reader knows exactly that much: it inflates the streams,
// reads the maps' bfchar and bfrange entries and turns the glyphs of every
// content stream into UTF-8 in drawing order. Other PDF files are not its
// business.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <map>
#include <string>
#include <vector>

namespace kd::test {

namespace pdf_detail {

struct PdfObject {
  QByteArray dictionary;
  QByteArray stream;  // inflated when it was deflated
};

inline QByteArray inflate(const QByteArray& deflated) {
  // qUncompress wants the expected size first (big-endian); it grows the
  // buffer when the guess is short.
  QByteArray sized(4, '\0');
  const quint32 guess = static_cast<quint32>(deflated.size()) * 8U + 1024U;
  sized[0] = static_cast<char>((guess >> 24) & 0xFF);
  sized[1] = static_cast<char>((guess >> 16) & 0xFF);
  sized[2] = static_cast<char>((guess >> 8) & 0xFF);
  sized[3] = static_cast<char>(guess & 0xFF);
  return qUncompress(sized + deflated);
}

inline std::map<int, PdfObject> readObjects(const QByteArray& bytes) {
  std::map<int, PdfObject> objects;
  qsizetype at = 0;
  while (true) {
    const qsizetype found = bytes.indexOf(" 0 obj", at);
    if (found < 0) break;
    qsizetype numberStart = found;
    while (numberStart > 0 && bytes[numberStart - 1] >= '0' && bytes[numberStart - 1] <= '9') --numberStart;
    const int number = bytes.mid(numberStart, found - numberStart).toInt();
    const qsizetype bodyStart = found + 6;
    const qsizetype end = bytes.indexOf("endobj", bodyStart);
    if (end < 0) break;
    PdfObject object;
    const qsizetype streamAt = bytes.indexOf("stream", bodyStart);
    if (streamAt >= 0 && streamAt < end) {
      object.dictionary = bytes.mid(bodyStart, streamAt - bodyStart);
      qsizetype dataStart = streamAt + 6;
      if (bytes[dataStart] == '\r') ++dataStart;
      if (bytes[dataStart] == '\n') ++dataStart;
      const qsizetype dataEnd = bytes.lastIndexOf("endstream", end);
      QByteArray data = bytes.mid(dataStart, dataEnd - dataStart);
      object.stream = object.dictionary.contains("/FlateDecode") ? inflate(data) : data;
    } else {
      object.dictionary = bytes.mid(bodyStart, end - bodyStart);
    }
    objects[number] = object;
    at = end + 6;
  }
  return objects;
}

inline unsigned hexValue(const QByteArray& hex) {
  return hex.toUInt(nullptr, 16);
}

// UTF-16BE hex to UTF-8.
inline std::string utf8Of(const QByteArray& hex) {
  QString text;
  for (qsizetype at = 0; at + 4 <= hex.size(); at += 4) text += QChar(static_cast<char16_t>(hexValue(hex.mid(at, 4))));
  return text.toStdString();
}

// The glyph-to-text map of one ToUnicode CMap.
inline std::map<unsigned, std::string> readCMap(const QByteArray& cmap) {
  std::map<unsigned, std::string> glyphs;
  static const QRegularExpression hexToken(QStringLiteral("<([0-9A-Fa-f]+)>|\\[|\\]"));
  qsizetype at = 0;
  while (true) {
    const qsizetype chars = cmap.indexOf("beginbfchar", at);
    const qsizetype ranges = cmap.indexOf("beginbfrange", at);
    if (chars < 0 && ranges < 0) break;
    const bool isRange = chars < 0 || (ranges >= 0 && ranges < chars);
    const qsizetype start = isRange ? ranges + 12 : chars + 11;
    const qsizetype end = cmap.indexOf(isRange ? "endbfrange" : "endbfchar", start);
    const QString section = QString::fromLatin1(cmap.mid(start, end - start));
    std::vector<QString> tokens;
    for (auto match = hexToken.globalMatch(section); match.hasNext();) tokens.push_back(match.next().captured(0));
    std::size_t index = 0;
    auto hexOf = [](const QString& token) { return token.mid(1, token.size() - 2).toLatin1(); };
    while (index < tokens.size()) {
      if (!isRange) {
        if (index + 1 >= tokens.size()) break;
        glyphs[hexValue(hexOf(tokens[index]))] = utf8Of(hexOf(tokens[index + 1]));
        index += 2;
        continue;
      }
      if (index + 2 >= tokens.size()) break;
      const unsigned low = hexValue(hexOf(tokens[index]));
      const unsigned high = hexValue(hexOf(tokens[index + 1]));
      index += 2;
      if (tokens[index] == QStringLiteral("[")) {
        ++index;
        for (unsigned glyph = low; index < tokens.size() && tokens[index] != QStringLiteral("]"); ++glyph, ++index) {
          glyphs[glyph] = utf8Of(hexOf(tokens[index]));
        }
        ++index;
      } else {
        const unsigned first = hexValue(hexOf(tokens[index]));
        for (unsigned glyph = low; glyph <= high; ++glyph) {
          glyphs[glyph] = QString(QChar(static_cast<char16_t>(first + (glyph - low)))).toStdString();
        }
        ++index;
      }
    }
    at = end;
  }
  return glyphs;
}

}  // namespace pdf_detail

// The text of every content stream that draws text, in file order (for a
// print job: one entry per page); empty when the file cannot be read.
inline std::vector<std::string> pdfPageTexts(const QString& path) {
  using namespace pdf_detail;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const std::map<int, PdfObject> objects = readObjects(file.readAll());

  std::map<int, std::map<unsigned, std::string>> fonts;  // by font object number
  static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
  for (const auto& [number, object] : objects) {
    const QRegularExpressionMatch match = toUnicode.match(QString::fromLatin1(object.dictionary));
    if (!match.hasMatch()) continue;
    const auto cmap = objects.find(match.captured(1).toInt());
    if (cmap != objects.end()) fonts[number] = readCMap(cmap->second.stream);
  }

  std::vector<std::string> pages;
  static const QRegularExpression operation(QStringLiteral("/F(\\d+) [-0-9.]+ Tf|<([0-9A-Fa-f]*)> Tj"));
  for (const auto& [number, object] : objects) {
    if (!object.stream.contains(" Tj")) continue;
    std::string text;
    const std::map<unsigned, std::string>* font = nullptr;
    for (auto match = operation.globalMatch(QString::fromLatin1(object.stream)); match.hasNext();) {
      const QRegularExpressionMatch step = match.next();
      if (!step.captured(1).isEmpty()) {
        const auto found = fonts.find(step.captured(1).toInt());
        font = found != fonts.end() ? &found->second : nullptr;
        continue;
      }
      const QByteArray glyphs = step.captured(2).toLatin1();
      for (qsizetype at = 0; font != nullptr && at + 4 <= glyphs.size(); at += 4) {
        const auto glyph = font->find(hexValue(glyphs.mid(at, 4)));
        if (glyph != font->end()) text += glyph->second;
      }
    }
    pages.push_back(text);
  }
  return pages;
}

}  // namespace kd::test
