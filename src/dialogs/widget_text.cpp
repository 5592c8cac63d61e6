// Text boundary of the dialogs' standard widgets (see widget_text.h).
#include "dialogs/widget_text.h"

#include "platform/qt/qt_text.h"

namespace kd {

QString toWidgetText(std::string_view cp1252Text) {
  QString text = fromCp1252(cp1252Text);
  // The pair goes first; replacing lone CRs first would turn one CR LF into two line ends.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

std::string fromWidgetText(const QString& text) {
  QString lines = text;
  // Everything is brought to LF first, so a CR LF already present does not end up as CR CR LF.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return toCp1252(lines);
}

}  // namespace kd
