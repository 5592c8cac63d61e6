// Text measurement on Qt: the real text-metrics service, the one conversion
// from our font description to a QFont, and the process-wide service that
// canvases measure with.
//
// Windows face names stay as they are in the model; fontconfig resolves them
// (the Liberation faces stand in with the same metrics for Arial, Times New
// Roman and Courier New; "MS Sans Serif" is mapped to Liberation Sans here,
// because fontconfig knows no metric twin for it).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/text_metrics.h"

namespace kd {

// The display's logical pixels per inch; 96 when there is no screen.
int displayPixelsPerInch();

// The QFont for a font description: pixel size = em height, no antialiasing,
// no kerning (advances add up character by character, as on Windows).
QFont toQFont(const Font& font, int emHeight);

// Measures with Qt's font metrics on a reference surface that has the
// display's pixels per inch (96 when unknown). Keeps the metrics of every font
// it measured and the widths of the texts measured in it: a sheet's repaint
// measures the same few hundred texts in a handful of fonts again and again
// (and text fitting tries font heights one by one), and building a font's
// metrics or shaping a text costs far more than looking it up. The caches are
// bounded (emptied when full); a font's colour and escapement do not change
// its metrics and are no part of the key. User-interface thread only.
class QtTextMetrics final : public TextMetrics {
 public:
  QtTextMetrics();
  explicit QtTextMetrics(int pixelsPerInch);
  ~QtTextMetrics() override;
  int pixelsPerInch() const override { return m_pixelsPerInch; }
  FontCell fontCell(const Font& font) const override;
  DeviceSize textExtent(const Font& font, std::string_view utf8Text) const override;

  // A view at a new zoom asks for every font at sizes it never had, and a
  // font's first metrics cost Qt a font-configuration look-up each (about a
  // third of such a repaint). The view notes the fonts a repaint measures and
  // builds those of the neighbouring zooms while it waits for input.
  // Notes the distinct fonts measured from now on.
  void startNotingFonts() const;
  // The fonts measured since startNotingFonts, in order of their first use;
  // noting stops.
  std::vector<Font> takeNotedFonts() const;
  // Measures the font now, ahead of its first use: its metrics and Qt's font
  // behind them are ready when a repaint asks.
  void prepareFont(const Font& font) const { (void)measured(font); }
  // How many fonts the metrics know now.
  std::size_t knownFontCount() const { return m_fonts.size(); }

  // Room for the fonts of a few dozen zooms of a dense sheet with those made
  // ahead for the neighbouring zooms: a full cache is emptied, and the next
  // repaint then measures every text again.
  static constexpr std::size_t kMaxFonts = 1024;
  static constexpr std::size_t kMaxTextsPerFont = 8192;

 private:
  struct Measured;
  struct FontKey {
    std::string name;
    int height = 0;
    unsigned style = 0;
    int pixelsPerInch = 0;
    friend auto operator<=>(const FontKey&, const FontKey&) = default;
  };
  Measured& measured(const Font& font) const;
  int cellPerThousandEm(const Font& font) const;
  int m_pixelsPerInch;
  QImage m_reference;
  mutable std::map<FontKey, std::unique_ptr<Measured>> m_fonts;
  // The entry found last (map nodes stay where they are until the map is emptied).
  mutable std::pair<const FontKey, std::unique_ptr<Measured>>* m_lastFont = nullptr;
  // Per face and style (the height plays no part).
  mutable std::map<std::pair<std::string, unsigned>, int> m_cellPerThousandEm;
  mutable bool m_noting = false;
  mutable std::vector<Font> m_noted;
};

// The fonts a view zoomed by `factor` will likely ask for: each font's height
// scaled, with the heights next to it (the drawing rounds its sizes and
// narrows a fitted text by a pixel at a time). Distinct; heights of 0 (the
// default size) are left out.
std::vector<Font> fontsAtZoom(std::span<const Font> fonts, double factor);

// The service canvases measure with unless they are given another: the
// installed one, else one QtTextMetrics for the display.
// Maps the Windows faces fontconfig has no metric-compatible alias for
// ("MS Sans Serif", "Arial", "Times New Roman", "Courier New") to the
// Liberation faces; once per program, before fonts are made.
void registerFaceSubstitutes();

const TextMetrics& currentTextMetrics();
// Installs a service (nullptr: back to the display's). Returns the previous one.
const TextMetrics* installTextMetrics(const TextMetrics* metrics);

// Installs a service for its lifetime (tests: FixedTextMetrics).
class ScopedTextMetrics {
 public:
  explicit ScopedTextMetrics(const TextMetrics& metrics) : m_previous(installTextMetrics(&metrics)) {}
  ~ScopedTextMetrics() { installTextMetrics(m_previous); }
  ScopedTextMetrics(const ScopedTextMetrics&) = delete;
  ScopedTextMetrics& operator=(const ScopedTextMetrics&) = delete;

 private:
  const TextMetrics* m_previous;
};

}  // namespace kd
