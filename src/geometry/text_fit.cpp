/*
 * Picks the line that decides the width, estimates a font size from one measurement at size 3,
 * then steps down until that line fits. All measuring goes through the caller's font, so order
 * matters: the deciding line is chosen at the size the font arrives with, and the last size tried
 * stays set.
 */
#include "geometry/text_fit.h"

#include <algorithm>
#include <string_view>

#include "geometry/model_point.h"
#include "model/editor_state.h"

namespace kd {

namespace {

constexpr int kStartSize = 3;

// The line that decides the size: the whole text for one line, else the
// widest line at the font's present size (the first of equally wide ones).
std::string_view widestLine(const char* text, int lineCount, const TextMetrics& metrics, const Font& font) {
  if (lineCount < 2) return std::string_view(text);
  std::string_view widest;
  int widestWidth = -1;
  for (int lineNumber = 1; lineNumber <= lineCount; ++lineNumber) {
    int start = 0;
    int length = 0;
    FindTextZeile(&start, &length, text, lineNumber);
    const std::string_view line(text + start, static_cast<std::size_t>(length));
    const int width = metrics.cp1252Extent(font, line).cx;
    if (width > widestWidth) {
      widestWidth = width;
      widest = line;
    }
  }
  return widest;
}

// trunc(limit / measured * 3), 0 when nothing was measured.
int estimatedSize(int limit, int measured) {
  if (measured == 0) return 0;
  return truncToInt32(static_cast<long double>(limit) / measured * kStartSize);
}

}  // namespace

DeviceSize FitTextSize(int boxWidth, int lineCount, const char* text, const TextMetrics& metrics, Font& font,
                       int boxHeight) {
  if (text == nullptr) text = "";
  const std::string_view line = widestLine(text, lineCount, metrics, font);
  const int heightBudget = lineCount < 2 ? boxHeight : boxHeight / lineCount;
  if (boxWidth == 0) return DeviceSize{1, 1};

  font.setSize(kStartSize);
  const DeviceSize atStart = metrics.cp1252Extent(font, line);
  int size = std::max(1, std::min(estimatedSize(boxWidth, atStart.cx), estimatedSize(heightBudget, atStart.cy)));
  DeviceSize measured;
  for (;;) {
    font.setSize(size);
    measured = metrics.cp1252Extent(font, line);
    // Lowered before the tests, while the font keeps the size just measured. Sizes 2 and 1 end the
    // loop whether or not the line fits.
    --size;
    if (size <= 1) break;
    if (measured.cx <= boxWidth && measured.cy < heightBudget) break;
  }
  return measured;
}

}  // namespace kd
