// The boundary between the model's Windows-1252 bytes and Qt's strings. Every
// text that reaches a widget, a painter or the clipboard passes here.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

QString fromCp1252(std::string_view cp1252Text);
// Characters 1252 lacks become '?'.
std::string toCp1252(const QString& text);
// The clipboard's plain text as a text field takes it: the platform's text
// format ends at its first NUL, so nothing behind one is pasted (a field
// would show it, and the record that keeps the text would lose it unseen).
inline std::string pastedCp1252(const QString& clipboardText) {
  const qsizetype end = clipboardText.indexOf(QChar(u'\0'));
  return toCp1252(end < 0 ? clipboardText : clipboardText.left(end));
}

inline QString fromUtf8(std::string_view utf8Text) {
  return QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
}
inline std::string toUtf8(const QString& text) {
  return text.toStdString();
}

// Menu items and tabs take '&' as the mark of a shortcut letter: a name or a
// path shown there has its '&'s doubled, so that it shows as it stands, and
// read back from there they are made single again.
inline QString asCaption(QString text) {
  return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
inline QString fromCaption(QString caption) {
  return caption.replace(QLatin1String("&&"), QLatin1String("&"));
}

// The font faces to offer, each once and sorted, as Windows-1252 names a
// file can hold: a family that several foundries provide comes from Qt once
// per foundry with the foundry in brackets ("C059 [urw]"), which is no face
// name; vertical faces ('@') and names outside the code page are left out.
std::vector<std::string> fontFaceNames(const QStringList& families);
// The same of the installed fonts that write Latin.
std::vector<std::string> installedFontFaceNames();

}  // namespace kd
