#include "platform/qt/qt_text_metrics.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/qt/qt_text.h"

namespace kd {

namespace {

// The Windows faces fontconfig has no metric-compatible alias for.
void registerFaceSubstitutes() {
  static const bool registered = [] {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    return true;
  }();
  (void)registered;
}

constexpr double kInchesPerMetre = 39.37007874015748;

const TextMetrics* g_installed = nullptr;

}  // namespace

int displayPixelsPerInch() {
  if (qGuiApp == nullptr) return 96;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 96;
  const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
  return dpi > 0 ? dpi : 96;
}

QFont toQFont(const Font& font, int emHeight) {
  registerFaceSubstitutes();
  QFont result(fromCp1252(font.name()));
  result.setPixelSize(emHeight > 0 ? emHeight : 1);
  result.setBold(font.isBold());
  result.setItalic((font.style() & kFontItalic) != 0);
  result.setUnderline((font.style() & kFontUnderline) != 0);
  result.setStrikeOut((font.style() & kFontStrikeOut) != 0);
  result.setKerning(false);
  result.setStyleStrategy(QFont::NoAntialias);
  return result;
}

QtTextMetrics::QtTextMetrics() : QtTextMetrics(displayPixelsPerInch()) {}

QtTextMetrics::QtTextMetrics(int pixelsPerInch)
    : m_pixelsPerInch(pixelsPerInch > 0 ? pixelsPerInch : 96), m_reference(1, 1, QImage::Format_RGB32) {
  const int dotsPerMetre = static_cast<int>(std::lround(m_pixelsPerInch * kInchesPerMetre));
  m_reference.setDotsPerMeterX(dotsPerMetre);
  m_reference.setDotsPerMeterY(dotsPerMetre);
}

int QtTextMetrics::cellPerThousandEm(const Font& font) const {
  if (font.height() <= 0) return 0;  // not needed: the height is the em height
  const QFontMetricsF reference(toQFont(font, 1000), &m_reference);
  return static_cast<int>(std::lround(reference.ascent() + reference.descent()));
}

const QtTextMetrics::Measured& QtTextMetrics::measured(const Font& font) const {
  if (!m_last || !(m_last->font == font)) {
    const int em = emHeightOf(font, cellPerThousandEm(font));
    m_last.reset();
    m_last.emplace(Measured{font, em, QFontMetrics(toQFont(font, em), &m_reference)});
  }
  return *m_last;
}

FontCell QtTextMetrics::fontCell(const Font& font) const {
  const Measured& entry = measured(font);
  return FontCell{entry.metrics.ascent(), entry.metrics.descent(), entry.emHeight};
}

DeviceSize QtTextMetrics::textExtent(const Font& font, std::string_view utf8Text) const {
  const Measured& entry = measured(font);
  const QString text = QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
  return DeviceSize{entry.metrics.horizontalAdvance(text), entry.metrics.ascent() + entry.metrics.descent()};
}

const TextMetrics& currentTextMetrics() {
  if (g_installed != nullptr) return *g_installed;
  static const QtTextMetrics display;
  return display;
}

const TextMetrics* installTextMetrics(const TextMetrics* metrics) {
  const TextMetrics* previous = g_installed;
  g_installed = metrics;
  return previous;
}

}  // namespace kd
