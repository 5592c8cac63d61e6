/*
 * Measures text with Qt and remembers what it measured. Cell and text queries both go through one
 * look-up, which finds the font's entry or builds it from a QFont at the em height. For a font
 * given by cell height, that look-up first measures the face at a large reference size. The caches
 * are filled from const methods without a lock. Callers reach a service through a process-wide
 * pointer, with a display service as the fallback.
 */
#include "platform/qt/qt_text_metrics.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/qt/qt_text.h"

namespace kd {

void registerFaceSubstitutes() {
  // The static's initialiser runs once, so toQFont can call this for every font at little cost.
  static const bool registered = [] {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    return true;
  }();
  (void)registered;
}

namespace {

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
  // Qt refuses pixel sizes of 0 or less, so 1 is the floor.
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
  // QImage keeps its resolution in whole dots per metre: 96 per inch gives 3779.53, stored as
  // 3780.
  const int dotsPerMetre = static_cast<int>(std::lround(m_pixelsPerInch * kInchesPerMetre));
  m_reference.setDotsPerMeterX(dotsPerMetre);
  m_reference.setDotsPerMeterY(dotsPerMetre);
}

namespace {
// Looks texts up by string_view, without making a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
}  // namespace

struct QtTextMetrics::Measured {
  int emHeight = 0;
  QFontMetrics metrics;
  int ascent = 0;
  int descent = 0;
  std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths;
};

// Defaulted here, where Measured is complete, because the map's unique_ptr needs the full type to
// delete it.
QtTextMetrics::~QtTextMetrics() = default;

int QtTextMetrics::cellPerThousandEm(const Font& font) const {
  if (font.height() <= 0) return 0;  // not needed: the height is the em height
  const auto key = std::make_pair(font.name(), font.style());
  const auto found = m_cellPerThousandEm.find(key);
  if (found != m_cellPerThousandEm.end()) return found->second;
  // At 1000 pixels the rounded sum is the cell height per thousand em: an ascent of 905 and a
  // descent of 212 give 1117. One value therefore serves every height of this face and style.
  const QFontMetricsF reference(toQFont(font, 1000), &m_reference);
  const int cell = static_cast<int>(std::lround(reference.ascent() + reference.descent()));
  if (m_cellPerThousandEm.size() >= kMaxFonts) m_cellPerThousandEm.clear();
  m_cellPerThousandEm.emplace(key, cell);
  return cell;
}

QtTextMetrics::Measured& QtTextMetrics::measured(const Font& font) const {
  // Drawing code measures runs of texts in one font: the last one is
  // compared without making a key.
  if (m_lastFont != nullptr && m_lastFont->first.height == font.height() && m_lastFont->first.style == font.style() &&
      m_lastFont->first.pixelsPerInch == font.pixelsPerInch() && m_lastFont->first.name == font.name())
    return *m_lastFont->second;
  FontKey key{font.name(), font.height(), font.style(), font.pixelsPerInch()};
  // Noted before the cache look-up, so fonts measured long ago are listed too. The shortcut above
  // can skip this, since a font becomes the last one only by passing here.
  if (m_noting && std::find_if(m_noted.begin(), m_noted.end(), [&font](const Font& noted) {
                    return noted.height() == font.height() && noted.style() == font.style() &&
                           noted.pixelsPerInch() == font.pixelsPerInch() && noted.name() == font.name();
                  }) == m_noted.end()) {
    m_noted.push_back(font);
  }
  const auto found = m_fonts.find(key);
  if (found != m_fonts.end()) {
    m_lastFont = &*found;
    return *found->second;
  }
  const int em = emHeightOf(font, cellPerThousandEm(font));
  auto entry = std::make_unique<Measured>(Measured{em, QFontMetrics(toQFont(font, em), &m_reference), 0, 0, {}});
  entry->ascent = entry->metrics.ascent();
  entry->descent = entry->metrics.descent();
  // Emptying the map destroys the entry m_lastFont points at, which the next line replaces, and
  // ends references returned earlier. A caller must not hold one across another call.
  if (m_fonts.size() >= kMaxFonts) m_fonts.clear();
  m_lastFont = &*m_fonts.emplace(std::move(key), std::move(entry)).first;
  return *m_lastFont->second;
}

void QtTextMetrics::startNotingFonts() const {
  m_noted.clear();
  m_noting = true;
  // The next measurement takes the keyed path, which notes its font.
  m_lastFont = nullptr;
}

std::vector<Font> QtTextMetrics::takeNotedFonts() const {
  m_noting = false;
  std::vector<Font> noted = std::move(m_noted);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  m_noted.clear();
  return noted;
}

std::vector<Font> fontsAtZoom(std::span<const Font> fonts, double factor) {
  std::vector<Font> scaled;
  for (const Font& font : fonts) {
    const int height = static_cast<int>(std::lround(font.height() * factor));
    // A height of -13 at factor 1.25 gives -16, hence -17, -16 and -15. A height of -1 at 0.25
    // rounds to 0, and only -1 passes the sign check.
    for (const int candidate : {height - 1, height, height + 1}) {
      // The sign tells em from cell height: a candidate crossing 0 is another kind of size.
      if (candidate == 0 || (candidate < 0) != (font.height() < 0)) continue;
      Font sized = font;
      sized.setHeight(candidate);
      // Neighbouring heights overlap: 12 and 13 at factor 1 both propose 12 and 13, which are kept
      // once.
      if (std::find(scaled.begin(), scaled.end(), sized) == scaled.end()) scaled.push_back(std::move(sized));
    }
  }
  return scaled;
}

FontCell QtTextMetrics::fontCell(const Font& font) const {
  const Measured& entry = measured(font);
  return FontCell{entry.ascent, entry.descent, entry.emHeight};
}

DeviceSize QtTextMetrics::textExtent(const Font& font, std::string_view utf8Text) const {
  Measured& entry = measured(font);
  // The height comes from the font alone, so an empty text still has the full cell height.
  const int cellHeight = entry.ascent + entry.descent;
  const auto found = entry.widths.find(utf8Text);
  if (found != entry.widths.end()) return DeviceSize{found->second, cellHeight};
  const int width =
      entry.metrics.horizontalAdvance(QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())));
  // Only this font's widths are dropped; its metrics stay, so the reference to the entry remains
  // good.
  if (entry.widths.size() >= kMaxTextsPerFont) entry.widths.clear();
  entry.widths.emplace(std::string(utf8Text), width);
  return DeviceSize{width, cellHeight};
}

const TextMetrics& currentTextMetrics() {
  if (g_installed != nullptr) return *g_installed;
  // Built on the first call that finds nothing installed; the resolution read then stays for the
  // rest of the program.
  static const QtTextMetrics display;
  return display;
}

// Only the pointer is kept: the caller owns the service and must keep it alive while installed.
// Handing back the previous one lets nested installations be undone in reverse order.
const TextMetrics* installTextMetrics(const TextMetrics* metrics) {
  const TextMetrics* previous = g_installed;
  g_installed = metrics;
  return previous;
}

}  // namespace kd
