#include "platform/qt/qt_canvas.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QPolygon>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/qt/qt_color.h"
#include "platform/qt/qt_text.h"

namespace kd {

namespace {

// Whether two fonts make the same QFont at the same em height (colour and
// escapement are applied while drawing).
bool sameFace(const Font& a, const Font& b) {
  return a.name() == b.name() && a.height() == b.height() && a.style() == b.style() &&
         a.pixelsPerInch() == b.pixelsPerInch();
}

QPolygon toQPolygon(std::span<const DevicePoint> points) {
  QPolygon polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const DevicePoint& point : points) polygon << QPoint(point.x, point.y);
  return polygon;
}

// The outline path of a rectangle or ellipse that excludes the right and
// bottom edge: Qt's aliased one-pixel stroke lights the pixels below and right
// of the path, so the path runs one pixel short.
QRectF outlineRect(const DeviceRect& rect) {
  return QRectF(rect.left, rect.top, rect.width() - 1, rect.height() - 1);
}

// An inside-frame pen wider than a pixel keeps its whole width inside the
// box: the path moves inwards by half the width.
DeviceRect frameBox(const DeviceRect& rect, const Pen& pen) {
  if (pen.style() != PenStyle::InsideFrame || pen.width() <= 1) return rect;
  const int inset = pen.width() / 2;
  return DeviceRect{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
}

// The dash patterns of Windows' cosmetic pens, in pixels on and off.
QVector<qreal> dashPattern(PenStyle style) {
  switch (style) {
    case PenStyle::Dash:
      return {18, 6};
    case PenStyle::Dot:
      return {3, 3};
    case PenStyle::DashDot:
      return {9, 6, 3, 6};
    case PenStyle::DashDotDot:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

QPen toQPen(const Pen& pen) {
  if (pen.style() == PenStyle::Clear) return QPen(Qt::NoPen);
  QPen result(toQColor(pen.color()));
  if (pen.width() <= 1) {
    // One pixel: flat caps leave out the end pixel of every line.
    result.setWidth(0);
    result.setCapStyle(Qt::FlatCap);
    result.setJoinStyle(Qt::MiterJoin);
    const QVector<qreal> pattern = dashPattern(pen.style());
    if (!pattern.isEmpty()) result.setDashPattern(pattern);
  } else {
    // Wider pens are solid with round caps and joins whatever their style.
    result.setWidth(pen.width());
    result.setCapStyle(Qt::RoundCap);
    result.setJoinStyle(Qt::RoundJoin);
  }
  return result;
}

QBrush toQBrush(const Brush& brush) {
  const QColor color = toQColor(brush.color());
  switch (brush.style()) {
    case BrushStyle::Solid:
      return QBrush(color, Qt::SolidPattern);
    case BrushStyle::Clear:
      return QBrush(Qt::NoBrush);
    case BrushStyle::Horizontal:
      return QBrush(color, Qt::HorPattern);
    case BrushStyle::Vertical:
      return QBrush(color, Qt::VerPattern);
    case BrushStyle::FDiagonal:
      return QBrush(color, Qt::FDiagPattern);
    case BrushStyle::BDiagonal:
      return QBrush(color, Qt::BDiagPattern);
    case BrushStyle::Cross:
      return QBrush(color, Qt::CrossPattern);
    case BrushStyle::DiagCross:
      return QBrush(color, Qt::DiagCrossPattern);
  }
  return QBrush(Qt::NoBrush);
}

QPainter::CompositionMode toCompositionMode(PenMode mode) {
  switch (mode) {
    case PenMode::Copy:
      return QPainter::CompositionMode_SourceOver;
    case PenMode::Not:
      return QPainter::RasterOp_NotDestination;
    case PenMode::Xor:
      return QPainter::RasterOp_SourceXorDestination;
    case PenMode::NotXor:
      return QPainter::RasterOp_NotSourceXorDestination;
  }
  return QPainter::CompositionMode_SourceOver;
}

// Segments longer than this many pixels are not walked pixel by pixel.
constexpr long long kLongestPixelWalk = 1 << 16;

// Bresenham from `from` up to, not including, `to`.
template <typename Plot>
void walkLine(QPoint from, QPoint to, Plot&& plot) {
  const int dx = std::abs(to.x() - from.x());
  const int dy = -std::abs(to.y() - from.y());
  const int stepX = from.x() < to.x() ? 1 : -1;
  const int stepY = from.y() < to.y() ? 1 : -1;
  int error = dx + dy;
  for (int x = from.x(), y = from.y(); x != to.x() || y != to.y();) {
    plot(x, y);
    const int doubled = 2 * error;
    if (doubled >= dy) error += dy, x += stepX;
    if (doubled <= dx) error += dx, y += stepY;
  }
}

// The pixels a segment can touch, its end included.
DeviceRect segmentBox(QPoint from, QPoint to) {
  return DeviceRect{std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::max(from.x(), to.x()) + 1,
                    std::max(from.y(), to.y()) + 1};
}

// Writes single pixels of a pen into an image, combined by the pen mode.
class PixelWriter {
 public:
  PixelWriter(QImage& image, const Pen& pen)
      : m_image(image), m_color(toQColor(pen.color()).rgb()), m_mode(pen.mode()), m_direct(image.depth() == 32) {}

  void write(int x, int y) const {
    const QRgb old = m_direct ? reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x] : m_image.pixel(x, y);
    QRgb value = m_color;
    switch (m_mode) {
      case PenMode::Copy:
        break;
      case PenMode::Not:
        value = ~old | 0xFF000000u;
        break;
      case PenMode::Xor:
        value = (old ^ m_color) | 0xFF000000u;
        break;
      case PenMode::NotXor:
        value = ~(old ^ m_color) | 0xFF000000u;
        break;
    }
    if (m_direct) {
      reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = value;
    } else {
      m_image.setPixel(x, y, value);
    }
  }

  // The pixels first..last (inclusive) of row y, or of column x when
  // `vertical`; the caller has clipped them to the image.
  void writeRun(int fixed, int first, int last, bool vertical) const {
    if (m_direct && m_mode == PenMode::Copy && !vertical) {
      QRgb* row = reinterpret_cast<QRgb*>(m_image.scanLine(fixed));
      std::fill(row + first, row + last + 1, m_color);
      return;
    }
    if (m_direct && m_mode == PenMode::Copy) {
      // A column (the grid's many lines): one step of a row per pixel.
      const qsizetype step = m_image.bytesPerLine();
      uchar* at = m_image.bits() + first * step + static_cast<qsizetype>(fixed) * 4;
      for (int row = first; row <= last; ++row, at += step) *reinterpret_cast<QRgb*>(at) = m_color;
      return;
    }
    for (int at = first; at <= last; ++at) {
      if (vertical) {
        write(fixed, at);
      } else {
        write(at, fixed);
      }
    }
  }

 private:
  QImage& m_image;
  QRgb m_color;
  PenMode m_mode;
  bool m_direct;
};

// A kept picture as the runs of equal opaque pixels in its rows, which are
// written straight into the image. `picture` stays only when the picture
// has pixels that are neither opaque nor untouched.
struct Stamp {
  struct Run {
    int row;
    int first;
    int last;  // inclusive
    QRgb value;
  };
  std::vector<Run> runs;
  QImage picture;
  // Where the picture's top-left lies from the place it is drawn at.
  int left = 0;
  int top = 0;
  // False while the line was drawn only once and no picture was made yet.
  bool made = false;
};

// Whether any pixel on the border of a transparent picture is drawn.
bool touchesEdge(const QImage& picture) {
  const int lastRow = picture.height() - 1;
  const int lastColumn = picture.width() - 1;
  for (int row = 0; row <= lastRow; ++row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
    if (row == 0 || row == lastRow) {
      for (int column = 0; column <= lastColumn; ++column)
        if (qAlpha(pixels[column]) != 0) return true;
    } else if (qAlpha(pixels[0]) != 0 || qAlpha(pixels[lastColumn]) != 0) {
      return true;
    }
  }
  return false;
}

Stamp toStamp(QImage picture) {
  Stamp stamp;
  const int width = picture.width();
  const int height = picture.height();
  for (int row = 0; row < height; ++row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
    for (int column = 0; column < width;) {
      const QRgb value = pixels[column];
      if (qAlpha(value) == 0) {
        ++column;
        continue;
      }
      if (qAlpha(value) != 255) {
        stamp.runs.clear();
        stamp.picture = std::move(picture);
        return stamp;
      }
      int last = column;
      while (last + 1 < width && pixels[last + 1] == value) ++last;
      stamp.runs.push_back(Stamp::Run{row, column, last, value});
      column = last + 1;
    }
  }
  return stamp;
}

// Writes the runs of a stamp whose top-left lies at (left, top) into a
// 32-bit image, inside `area`: opaque pixels over anything are themselves.
void writeStamp(QImage& image, const DeviceRect& area, const Stamp& stamp, int left, int top) {
  uchar* const bits = image.bits();
  const qsizetype bytesPerLine = image.bytesPerLine();
  for (const Stamp::Run& run : stamp.runs) {
    const int row = top + run.row;
    if (row < area.top || row >= area.bottom) continue;
    const int first = std::max(area.left, left + run.first);
    const int last = std::min(area.right - 1, left + run.last);
    if (first > last) continue;
    QRgb* pixels = reinterpret_cast<QRgb*>(bits + row * bytesPerLine);
    std::fill(pixels + first, pixels + last + 1, run.value);
  }
}

bool isPlain32Bit(const QImage& image) {
  const QImage::Format format = image.format();
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

// A font texts were drawn in, as the painter has it, with the glyphs and
// positions Qt's shaping gave its texts (baseline at y = 0).
struct TextFont {
  Font font;
  int emHeight = 0;
  int dotsPerInchX = 0;
  int dotsPerInchY = 0;
  QFont qfont;
  int ascent = 0;
  QHash<QString, QList<QGlyphRun>> shaped;
  // Pictures of spaced lines in this font, by colour, characters and
  // offsets (lineKey); an empty stamp without a picture for a line drawn
  // once so far, or whose glyphs did not fit the picture's box, which is
  // drawn by Qt each time.
  QHash<QString, Stamp> lines;
};

// The key of a spaced line's picture: its colour, then each character with
// its offset.
QString lineKey(COLORREF colour, std::span<const SpacedCharacter> characters) {
  QString key;
  key.reserve(static_cast<qsizetype>(2 + 3 * characters.size()));
  const auto add = [&key](std::uint32_t value) {
    key.append(QChar(static_cast<char16_t>(value & 0xFFFF)));
    key.append(QChar(static_cast<char16_t>(value >> 16)));
  };
  add(colour);
  for (const SpacedCharacter& character : characters) {
    key.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(character.character))));
    add(static_cast<std::uint32_t>(character.offset));
  }
  return key;
}

// The fonts of the last texts drawn on any canvas, the one of the last text
// first: kept across canvases, since the sheet view and every export make
// a canvas per render. Emptied when the application ends, while Qt's fonts
// still exist (textFontFor arranges that whenever it fills an empty list).
// User-interface thread only, like all drawing.
std::vector<std::unique_ptr<TextFont>>& keptTextFonts() {
  static auto* fonts = new std::vector<std::unique_ptr<TextFont>>();
  return *fonts;
}

void forgetTextFonts() {
  keptTextFonts().clear();
}

TextFont& textFontFor(QPainter& painter, const Font& wanted, int emHeight) {
  std::vector<std::unique_ptr<TextFont>>& fonts = keptTextFonts();
  const int dotsPerInchX = painter.device()->logicalDpiX();
  const int dotsPerInchY = painter.device()->logicalDpiY();
  for (std::size_t index = 0; index < fonts.size(); ++index) {
    TextFont& known = *fonts[index];
    if (known.emHeight == emHeight && known.dotsPerInchX == dotsPerInchX && known.dotsPerInchY == dotsPerInchY &&
        sameFace(known.font, wanted)) {
      if (index != 0) std::swap(fonts[0], fonts[index]);
      return *fonts[0];
    }
  }
  constexpr std::size_t kKeptFonts = 48;
  if (fonts.size() >= kKeptFonts) fonts.pop_back();
  if (fonts.empty()) qAddPostRoutine(forgetTextFonts);
  auto made = std::make_unique<TextFont>(
      TextFont{wanted, emHeight, dotsPerInchX, dotsPerInchY, toQFont(wanted, emHeight), 0, {}, {}});
  painter.setFont(made->qfont);
  made->ascent = painter.fontMetrics().ascent();
  fonts.insert(fonts.begin(), std::move(made));
  return *fonts[0];
}

const QList<QGlyphRun>* shapedText(TextFont& textFont, const QString& text, QPaintDevice* device) {
  const auto known = textFont.shaped.constFind(text);
  if (known != textFont.shaped.constEnd()) return &known.value();
  for (const QChar character : text) {
    const char16_t code = character.unicode();
    // Tabs and other controls are laid out differently by a text layout;
    // Hebrew and later scripts may run right to left.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code >= 0x0590) return nullptr;
  }
  constexpr qsizetype kKeptTexts = 4096;
  if (textFont.shaped.size() >= kKeptTexts) textFont.shaped.clear();
  // Shaped as QPainter::drawText shapes it: one line, left to right, in the
  // font as resolved for the image.
  QTextLayout layout(text, textFont.qfont, device);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) line.setPosition(QPointF(0, 0));
  layout.endLayout();
  QList<QGlyphRun> runs;
  if (line.isValid()) {
    runs = line.glyphRuns();
    const qreal baseline = line.ascent();
    for (QGlyphRun& run : runs) {
      QList<QPointF> positions = run.positions();
      for (QPointF& position : positions) position.ry() -= baseline;
      run.setPositions(positions);
    }
  }
  return &textFont.shaped.insert(text, runs).value();
}

// The points of a stamped shape, relative to the top-left of its box.
constexpr std::size_t kMaxStampPoints = 8;
// A stamp covers at most this many pixels (margins included); all kept
// stamps together at most kKeptStampPixels, about 32 MB.
constexpr long long kMaxStampPixels = 1 << 15;
constexpr long long kKeptStampPixels = 1 << 23;

// The binade of every real strictly between the whole numbers low and high
// (low < high): the bit width of their magnitude, negative for negative
// numbers; 0 when the range holds 0 or reaches into two binades.
int binadeOf(long long low, long long high) {
  if (low >= 1) {
    const int width = static_cast<int>(std::bit_width(static_cast<unsigned long long>(low)));
    return static_cast<int>(std::bit_width(static_cast<unsigned long long>(high))) == width ? width : 0;
  }
  if (high <= -1) {
    const int width = static_cast<int>(std::bit_width(static_cast<unsigned long long>(-high)));
    return static_cast<int>(std::bit_width(static_cast<unsigned long long>(-low))) == width ? -width : 0;
  }
  return 0;
}

struct StampKey {
  StampShape shape = StampShape::Ellipse;
  // Shapes other than ellipses: the binades of their x and y range.
  int binadeX = 0;
  int binadeY = 0;
  int width = 0;
  int height = 0;
  int margin = 0;
  int count = 0;
  std::array<int, 2 * kMaxStampPoints> coordinates{};
  COLORREF penColour = 0;
  int penWidth = 0;
  PenStyle penStyle = PenStyle::Solid;
  COLORREF brushColour = 0;
  BrushStyle brushStyle = BrushStyle::Solid;
  bool operator==(const StampKey& other) const = default;
};

struct StampKeyHash {
  std::size_t operator()(const StampKey& key) const {
    std::size_t hash = 14695981039346656037ULL;
    const auto mix = [&hash](long long value) { hash = (hash ^ static_cast<std::size_t>(value)) * 1099511628211ULL; };
    mix(static_cast<int>(key.shape));
    mix(key.binadeX);
    mix(key.binadeY);
    mix(key.width);
    mix(key.height);
    mix(key.margin);
    mix(key.count);
    for (int index = 0; index < 2 * key.count; ++index) mix(key.coordinates[static_cast<std::size_t>(index)]);
    mix(key.penColour);
    mix(key.penWidth);
    mix(static_cast<int>(key.penStyle));
    mix(key.brushColour);
    mix(static_cast<int>(key.brushStyle));
    return hash;
  }
};

// The picture of a shape in a pen and brush, drawn with its box's top-left
// at (margin, margin) on a transparent image exactly as the canvas draws the
// shape through the painter (see beginShape and the draw functions). An
// ellipse is drawn there; other shapes are drawn at `boxLeft`, `boxTop` (the
// place of the shape that asks first) and moved onto the picture by the
// painter's transform, so that Qt works with the same reals as in place.
const Stamp& shapeStamp(const StampKey& key, const Pen& pen, const Brush& brush, int boxLeft, int boxTop) {
  static std::unordered_map<StampKey, Stamp, StampKeyHash> stamps;
  static long long keptPixels = 0;
  const auto known = stamps.find(key);
  if (known != stamps.end()) return known->second;
  const long long pixels = static_cast<long long>(key.width + 2 * key.margin) * (key.height + 2 * key.margin);
  if (stamps.size() >= 2048 || keptPixels + pixels > kKeptStampPixels) {
    stamps.clear();
    keptPixels = 0;
  }
  keptPixels += pixels;
  QImage stamp(key.width + 2 * key.margin, key.height + 2 * key.margin, QImage::Format_ARGB32_Premultiplied);
  stamp.fill(Qt::transparent);
  {
    QPainter painter(&stamp);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const bool withPen = pen.style() != PenStyle::Clear;
    painter.setPen(withPen ? toQPen(pen) : QPen(Qt::NoPen));
    const bool withBrush = key.shape == StampShape::Ellipse || key.shape == StampShape::Polygon;
    painter.setBrush(withBrush ? toQBrush(brush) : QBrush(Qt::NoBrush));
    painter.setBrushOrigin(0, 0);
    const double half = withPen && pen.width() > 1 ? 0.5 : 0.0;
    const bool inPlace = key.shape != StampShape::Ellipse;
    const int originX = inPlace ? boxLeft : key.margin;
    const int originY = inPlace ? boxTop : key.margin;
    const double shiftX = inPlace ? static_cast<double>(key.margin) - boxLeft : 0.0;
    const double shiftY = inPlace ? static_cast<double>(key.margin) - boxTop : 0.0;
    if (half != 0.0 || inPlace) painter.setTransform(QTransform::fromTranslate(half + shiftX, half + shiftY));
    QPolygon points;
    for (int index = 0; index < key.count; ++index) {
      points << QPoint(originX + key.coordinates[static_cast<std::size_t>(2 * index)],
                       originY + key.coordinates[static_cast<std::size_t>(2 * index + 1)]);
    }
    switch (key.shape) {
      case StampShape::Ellipse:
        painter.drawEllipse(outlineRect(
            frameBox(DeviceRect{key.margin, key.margin, key.margin + key.width, key.margin + key.height}, pen)));
        break;
      case StampShape::Line:
        painter.drawLine(points[0], points[1]);
        break;
      case StampShape::Polygon:
        painter.drawPolygon(points, Qt::OddEvenFill);
        break;
      case StampShape::Polyline:
        painter.drawPolyline(points);
        break;
    }
  }
  return stamps.emplace(key, toStamp(std::move(stamp))).first->second;
}

}  // namespace

QtCanvas::QtCanvas(QImage* image, CanvasRole role, int pixelsPerInch, const TextMetrics& metrics)
    : Canvas(role, pixelsPerInch, metrics), m_image(image) {}

QtCanvas::QtCanvas(CanvasRole role, int pixelsPerInch, const TextMetrics& metrics)
    : Canvas(role, pixelsPerInch, metrics) {}

QtCanvas::~QtCanvas() {
  flush();
}

void QtCanvas::setImage(QImage* image) {
  flush();
  m_image = image;
}

void QtCanvas::setDrawableRows(int first, int count) {
  m_rows = std::pair<int, int>(first, first + std::max(count, 0));
}

void QtCanvas::flush() {
  if (m_image != nullptr && m_painter.isActive()) m_painter.end();
}

DeviceCaps QtCanvas::deviceCaps() const {
  DeviceCaps caps;
  caps.pixelsPerInchX = caps.pixelsPerInchY = pixelsPerInch();
  // The whole surface, drawable rows or not.
  const DeviceRect surface = m_image == nullptr ? DeviceRect{} : DeviceRect{0, 0, m_image->width(), m_image->height()};
  caps.horzRes = caps.physicalWidth = surface.width();
  caps.vertRes = caps.physicalHeight = surface.height();
  return caps;
}

COLORREF QtCanvas::pixel(int x, int y) const {
  if (m_image == nullptr || !m_image->valid(x, y) || !bounds().contains(x, y)) return kInvalidColor;
  return fromQColor(QColor(m_image->pixel(x, y)));
}

DeviceRect QtCanvas::bounds() const {
  if (m_image == nullptr) return DeviceRect{};
  if (m_rows) {
    return DeviceRect{0, std::max(m_rows->first, 0), m_image->width(), std::min(m_rows->second, m_image->height())};
  }
  return DeviceRect{0, 0, m_image->width(), m_image->height()};
}

QPainter* QtCanvas::activePainter() {
  if (m_painter.isActive()) return &m_painter;
  if (m_image == nullptr || m_image->isNull()) return nullptr;
  if (!m_painter.begin(m_image)) return nullptr;
  preparePainter(m_painter);
  return &m_painter;
}

void QtCanvas::preparePainter(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void QtCanvas::applyClip(QPainter& painter, const std::optional<DeviceRect>& extra) {
  std::optional<DeviceRect> area = clip();
  if (extra) area = area ? area->normalized().intersected(*extra) : *extra;
  if (m_rows && m_image != nullptr) area = area ? area->normalized().intersected(bounds()) : bounds();
  if (area) {
    const DeviceRect rect = area->normalized();
    painter.setClipRect(QRect(rect.left, rect.top, rect.width(), rect.height()));
  } else {
    painter.setClipping(false);
  }
}

QPainter* QtCanvas::beginShape(bool withPen, bool withBrush) {
  QPainter* painter = activePainter();
  if (painter == nullptr) return nullptr;
  painter->setPen(withPen ? toQPen(pen()) : QPen(Qt::NoPen));
  painter->setBrush(withBrush ? toQBrush(brush()) : QBrush(Qt::NoBrush));
  painter->setBrushOrigin(0, 0);
  // Raster operations exist only on images; a printer draws them as Copy.
  const bool raster = m_image != nullptr;
  painter->setCompositionMode(raster ? toCompositionMode(pen().mode()) : QPainter::CompositionMode_SourceOver);
  // The clip is given in device pixels, so it is set before any transform.
  painter->setTransform(QTransform());
  applyClip(*painter, std::nullopt);
  // Wide pens are centred on the pixels their path runs through, as on
  // Windows; Qt's aliased fill samples pixel centres, hence half a pixel.
  const bool widePen = withPen && pen().width() > 1 && pen().style() != PenStyle::Clear;
  if (widePen) painter->setTransform(QTransform::fromTranslate(0.5, 0.5));
  return painter;
}

void QtCanvas::changed() {
  if (m_changed) m_changed(m_image != nullptr ? m_image->rect() : QRect());
}

void QtCanvas::changed(const QRect& area) {
  if (m_changed && m_image != nullptr) m_changed(area.intersected(m_image->rect()));
}

bool QtCanvas::thinPenOnImage() const {
  return m_image != nullptr && pen().width() <= 1 && pen().style() != PenStyle::Clear;
}

bool QtCanvas::missesImage(long long left, long long top, long long right, long long bottom, long long reach) const {
  if (m_image == nullptr) return false;
  const DeviceRect area = clipRect().normalized();
  return right + reach < area.left || left - reach >= area.right || bottom + reach < area.top ||
         top - reach >= area.bottom;
}

bool QtCanvas::missesImage(std::span<const DevicePoint> points, long long reach) const {
  if (m_image == nullptr || points.empty()) return false;
  long long left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
  for (const DevicePoint& point : points) {
    left = std::min<long long>(left, point.x);
    right = std::max<long long>(right, point.x);
    top = std::min<long long>(top, point.y);
    bottom = std::max<long long>(bottom, point.y);
  }
  return missesImage(left, top, right, bottom, reach);
}

long long QtCanvas::penReach() const {
  return pen().style() == PenStyle::Clear ? 1 : static_cast<long long>(std::max(1, pen().width())) + 2;
}

void QtCanvas::strokeThin(const QPolygon& chain, bool closed) {
  if (activePainter() == nullptr || chain.size() < 2) return;
  const DeviceRect area = clipRect();
  const QVector<qreal> pattern = dashPattern(pen().style());
  qreal patternLength = 0;
  for (qreal length : pattern) patternLength += length;
  long long step = 0;  // pixels along the chain, for the dash pattern
  auto dashOn = [&]() {
    if (pattern.isEmpty()) return true;
    qreal offset = std::fmod(static_cast<qreal>(step), patternLength);
    int part = 0;
    while (offset >= pattern[part]) offset -= pattern[part++];
    return part % 2 == 0;  // the even parts are the dashes
  };
  const PixelWriter writer(*m_image, pen());
  const qsizetype segmentCount = closed ? chain.size() : chain.size() - 1;
  for (qsizetype index = 0; index < segmentCount; ++index) {
    const QPoint from = chain[index];
    const QPoint to = chain[(index + 1) % chain.size()];
    const long long length = std::max(std::llabs(static_cast<long long>(to.x()) - from.x()),
                                      std::llabs(static_cast<long long>(to.y()) - from.y()));
    if (!area.intersects(segmentBox(from, to))) {
      step += length;
      continue;
    }
    if (length > kLongestPixelWalk) {
      // Far beyond any surface: Qt clips such a line before it rasterises.
      QPainter* painter = beginShape(true, false);
      painter->drawLine(from, to);
      step += length;
      continue;
    }
    if (pattern.isEmpty() && (from.x() == to.x() || from.y() == to.y())) {
      // A solid line along a row or column (grids, frames, most wires): the
      // pixels the walk would light inside the area, without the walk.
      const bool vertical = from.x() == to.x();
      const int fixed = vertical ? from.x() : from.y();
      const long long start = vertical ? from.y() : from.x();
      const long long end = vertical ? to.y() : to.x();
      // The end pixel is left out (64 bits: ends at the limits of int).
      const long long first = std::max<long long>(start < end ? start : end + 1, vertical ? area.top : area.left);
      const long long last = std::min<long long>(start < end ? end - 1 : start,
                                                 static_cast<long long>(vertical ? area.bottom : area.right) - 1);
      if (first <= last) writer.writeRun(fixed, static_cast<int>(first), static_cast<int>(last), vertical);
      step += length;
      continue;
    }
    walkLine(from, to, [&](int x, int y) {
      const bool on = dashOn();
      ++step;
      if (on && area.contains(x, y)) writer.write(x, y);
    });
  }
  // Every pixel lit lies in the box of the chain's points.
  long long left = chain[0].x(), right = left, top = chain[0].y(), bottom = top;
  for (const QPoint& point : chain) {
    left = std::min<long long>(left, point.x());
    right = std::max<long long>(right, point.x());
    top = std::min<long long>(top, point.y());
    bottom = std::max<long long>(bottom, point.y());
  }
  const QRect image = m_image->rect();
  const auto within = [](long long value, int low, int high) {
    return static_cast<int>(std::clamp<long long>(value, low - 1LL, high + 1LL));
  };
  changed(QRect(QPoint(within(left, image.left(), image.right()), within(top, image.top(), image.bottom())),
                QPoint(within(right, image.left(), image.right()), within(bottom, image.top(), image.bottom()))));
}

bool QtCanvas::drawStamped(StampShape shape, std::span<const DevicePoint> points) {
  const bool withBrush = shape == StampShape::Ellipse || shape == StampShape::Polygon;
  const bool plainBrush = !withBrush || brush().style() == BrushStyle::Solid || brush().style() == BrushStyle::Clear;
  if (m_image == nullptr || pen().mode() != PenMode::Copy || pen().width() > 24 || !plainBrush || points.empty() ||
      points.size() > kMaxStampPoints)
    return false;
  if (!isPlain32Bit(*m_image)) return false;
  long long left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
  for (const DevicePoint& point : points) {
    left = std::min<long long>(left, point.x);
    right = std::max<long long>(right, point.x);
    top = std::min<long long>(top, point.y);
    bottom = std::max<long long>(bottom, point.y);
  }
  const long long margin = penReach();
  if ((right - left + 2 * margin) * (bottom - top + 2 * margin) > kMaxStampPixels) return false;
  // Near the image's edges Qt cuts the outline of a shape before it fills
  // it, which the picture's outline is not.
  constexpr long long kUncut = 60;
  if (left - margin < -kUncut || top - margin < -kUncut || right + margin > m_image->width() + kUncut ||
      bottom + margin > m_image->height() + kUncut)
    return false;
  StampKey key;
  key.shape = shape;
  if (shape != StampShape::Ellipse) {
    // Qt finds the outline of a wide line in reals from the coordinates
    // themselves, and its round ends come out differently at different
    // places. Moved by whole pixels within one binade of the reals,
    // every sum it forms moves exactly with it: the same outline, the same
    // pixels. So these pictures serve shapes of the same binades only.
    key.binadeX = binadeOf(left - margin - 1, right + margin + 1);
    key.binadeY = binadeOf(top - margin - 1, bottom + margin + 1);
    if (key.binadeX == 0 || key.binadeY == 0) return false;
  }
  key.width = static_cast<int>(right - left);
  key.height = static_cast<int>(bottom - top);
  key.margin = static_cast<int>(margin);
  key.count = static_cast<int>(points.size());
  for (std::size_t index = 0; index < points.size(); ++index) {
    key.coordinates[2 * index] = static_cast<int>(points[index].x - left);
    key.coordinates[2 * index + 1] = static_cast<int>(points[index].y - top);
  }
  key.penColour = pen().color();
  key.penWidth = pen().width();
  key.penStyle = pen().style();
  if (withBrush) {
    key.brushColour = brush().color();
    key.brushStyle = brush().style();
  }
  const Stamp& stamp = shapeStamp(key, pen(), brush(), static_cast<int>(left), static_cast<int>(top));
  QPainter* painter = beginShape(false, false);
  if (painter == nullptr) return true;
  const int stampLeft = static_cast<int>(left - margin);
  const int stampTop = static_cast<int>(top - margin);
  if (!stamp.picture.isNull()) {
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->drawImage(QPoint(stampLeft, stampTop), stamp.picture);
  } else {
    writeStamp(*m_image, clipRect().normalized().intersected(bounds()), stamp, stampLeft, stampTop);
  }
  changed();
  return true;
}

void QtCanvas::drawLine(DevicePoint from, DevicePoint to) {
  if (thinPenOnImage()) {
    strokeThin(QPolygon({QPoint(from.x, from.y), QPoint(to.x, to.y)}), false);
    return;
  }
  const DevicePoint ends[] = {from, to};
  if (missesImage(ends, penReach())) return;
  // A line of length 0 draws nothing with a one-pixel pen, as on Windows.
  if (from == to && pen().width() <= 1) return;
  if (drawStamped(StampShape::Line, ends)) return;
  QPainter* painter = beginShape(true, false);
  if (painter == nullptr) return;
  painter->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
  changed();
}

void QtCanvas::drawRectangle(const DeviceRect& rect) {
  if (rect.isEmpty() || missesImage(rect.left, rect.top, rect.right, rect.bottom, penReach())) return;
  QPainter* painter = beginShape(true, true);
  if (painter == nullptr) return;
  painter->drawRect(outlineRect(frameBox(rect, pen())));
  changed();
}

void QtCanvas::drawFillRect(const DeviceRect& rect) {
  if (rect.isEmpty()) return;
  QPainter* painter = beginShape(false, true);
  if (painter == nullptr) return;
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->fillRect(QRect(rect.left, rect.top, rect.width(), rect.height()), toQBrush(brush()));
  changed();
}

void QtCanvas::drawFrameRect(const DeviceRect& rect) {
  if (rect.isEmpty()) return;
  QPainter* painter = beginShape(false, false);
  if (painter == nullptr) return;
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QBrush frame = toQBrush(brush());
  const int width = rect.width();
  const int height = rect.height();
  painter->fillRect(QRect(rect.left, rect.top, width, 1), frame);
  if (height > 1) painter->fillRect(QRect(rect.left, rect.bottom - 1, width, 1), frame);
  if (height > 2) {
    painter->fillRect(QRect(rect.left, rect.top + 1, 1, height - 2), frame);
    if (width > 1) painter->fillRect(QRect(rect.right - 1, rect.top + 1, 1, height - 2), frame);
  }
  changed();
}

void QtCanvas::drawEllipse(const DeviceRect& rect) {
  if (rect.isEmpty() || missesImage(rect.left, rect.top, rect.right, rect.bottom, penReach())) return;
  const DevicePoint corners[] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  if (rect.width() <= 96 && rect.height() <= 96 && drawStamped(StampShape::Ellipse, corners)) return;
  QPainter* painter = beginShape(true, true);
  if (painter == nullptr) return;
  painter->drawEllipse(outlineRect(frameBox(rect, pen())));
  changed();
}

void QtCanvas::drawRoundRect(const DeviceRect& rect, int corner) {
  if (rect.isEmpty()) return;
  QPainter* painter = beginShape(true, true);
  if (painter == nullptr) return;
  // The corner is the rounding ellipse's size; Qt takes its radii.
  painter->drawRoundedRect(outlineRect(frameBox(rect, pen())), corner / 2.0, corner / 2.0);
  changed();
}

void QtCanvas::drawPolygon(std::span<const DevicePoint> points) {
  if (missesImage(points, penReach())) return;
  const bool thin = thinPenOnImage();
  if (!thin && drawStamped(StampShape::Polygon, points)) return;
  QPainter* painter = beginShape(!thin, true);
  if (painter == nullptr) return;
  const QPolygon polygon = toQPolygon(points);
  // The inside first, then the outline over it.
  painter->drawPolygon(polygon, Qt::OddEvenFill);
  if (thin) strokeThin(polygon, true);
  changed();
}

void QtCanvas::drawPolyline(std::span<const DevicePoint> points) {
  if (thinPenOnImage()) {
    strokeThin(toQPolygon(points), false);
    return;
  }
  if (missesImage(points, penReach())) return;
  if (drawStamped(StampShape::Polyline, points)) return;
  QPainter* painter = beginShape(true, false);
  if (painter == nullptr) return;
  painter->drawPolyline(toQPolygon(points));
  changed();
}

void QtCanvas::drawPolyBezier(std::span<const DevicePoint> points) {
  // Each curve lies inside the hull of its points.
  if (missesImage(points, penReach())) return;
  QPainterPath path(QPointF(points[0].x, points[0].y));
  for (std::size_t index = 1; index + 2 < points.size(); index += 3) {
    path.cubicTo(QPointF(points[index].x, points[index].y), QPointF(points[index + 1].x, points[index + 1].y),
                 QPointF(points[index + 2].x, points[index + 2].y));
  }
  // Flattened onto whole pixels and drawn as a polyline, so that a curve
  // starts on its first point and leaves out its last pixel like LineTo.
  QPolygon flattened;
  for (const QPolygonF& part : path.toSubpathPolygons()) {
    for (const QPointF& point : part) {
      const QPoint pixel = point.toPoint();
      if (flattened.isEmpty() || flattened.constLast() != pixel) flattened << pixel;
    }
  }
  if (thinPenOnImage()) {
    strokeThin(flattened, false);
    return;
  }
  QPainter* painter = beginShape(true, false);
  if (painter == nullptr) return;
  painter->drawPolyline(flattened);
  changed();
}

void QtCanvas::drawPixel(int x, int y, COLORREF color) {
  QPainter* painter = beginShape(false, false);
  if (painter == nullptr) return;
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  painter->fillRect(QRect(x, y, 1, 1), toQColor(color));
  changed();
}

void QtCanvas::drawText(int x, int y, const QString& text, const std::optional<DeviceRect>& textClip) {
  if (!textClip) {
    // Whatever the measurements say and whichever way the text turns, no
    // glyph reaches three cell heights per character from its start.
    const FontCell cell = textMetrics().fontCell(font());
    const long long height = std::max(cell.ascent + cell.descent, cell.emHeight) + 1LL;
    const long long reach = (static_cast<long long>(text.size()) + 2) * 3 * height;
    if (missesImage(x, y, x, y, reach)) return;
  }
  QPainter* painter = activePainter();
  if (painter == nullptr) return;
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setTransform(QTransform());
  applyClip(*painter, textClip);
  const bool opaque = brush().style() == BrushStyle::Solid;
  if (textClip && opaque) {
    painter->fillRect(QRect(textClip->left, textClip->top, textClip->width(), textClip->height()),
                      toQColor(brush().color()));
  }
  // The QFonts of the last fonts drawn with are kept: making one and finding
  // its glyphs cost more than drawing a short text.
  TextFont& textFont = textFontFor(*painter, font(), textMetrics().fontCell(font()).emHeight);
  // The transform is set and reset directly (every drawing call sets the
  // painter's pen, brush and transform it needs, so nothing else needs saving).
  QTransform placed = QTransform::fromTranslate(x, y);
  // Escapement turns counter-clockwise on the screen, where y grows downwards.
  if (font().escapement() != 0) placed.rotate(-font().escapement() / 10.0);
  painter->setTransform(placed);
  if (opaque && !textClip) {
    const DeviceSize extent = textExtent(text);
    painter->fillRect(QRect(0, 0, extent.cx, extent.cy), toQColor(brush().color()));
  }
  painter->setPen(toQColor(font().color()));
  // Upright texts on images without lines through or under them are drawn
  // from the glyphs and positions their first drawing's shaping gave: the
  // same glyphs at the same pixels, without shaping the text again on every
  // repaint.
  const QList<QGlyphRun>* runs =
      m_image != nullptr && font().escapement() == 0 && (font().style() & (kFontUnderline | kFontStrikeOut)) == 0
          ? shapedText(textFont, text, m_image)
          : nullptr;
  if (runs != nullptr) {
    for (const QGlyphRun& run : *runs) painter->drawGlyphRun(QPointF(0, textFont.ascent), run);
  } else {
    if (painter->font() != textFont.qfont) painter->setFont(textFont.qfont);
    painter->drawText(QPoint(0, textFont.ascent), text);
  }
  painter->setTransform(QTransform());
  changed();
}

bool QtCanvas::drawSpacedText(int x, int y, std::span<const SpacedCharacter> characters) {
  // Only where drawText would draw each character from its kept glyph runs
  // without filling its cell: then the line's glyphs at their characters'
  // offsets are the same glyphs at the same pixels, in one call.
  if (m_image == nullptr || font().escapement() != 0 || (font().style() & (kFontUnderline | kFontStrikeOut)) != 0 ||
      brush().style() == BrushStyle::Solid)
    return false;
  QPainter* painter = activePainter();
  if (painter == nullptr) return false;
  TextFont& textFont = textFontFor(*painter, font(), textMetrics().fontCell(font()).emHeight);
  const QString key = lineKey(font().color(), characters);
  const auto kept = textFont.lines.constFind(key);
  if (kept != textFont.lines.constEnd() && !kept->runs.empty()) {
    writeStamp(*m_image, clipRect().normalized().intersected(bounds()), *kept, x + kept->left, y + kept->top);
    changed();
    return true;
  }
  // Glyphs of one font join the run of that font; the offsets are whole
  // pixels, so every position stays the exact sum drawText forms.
  struct Joined {
    QGlyphRun run;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  std::vector<Joined> line;
  for (const SpacedCharacter& character : characters) {
    const QList<QGlyphRun>* runs = shapedText(textFont, fromCp1252(std::string_view(&character.character, 1)), m_image);
    if (runs == nullptr) return false;
    for (const QGlyphRun& run : *runs) {
      auto joined = std::find_if(line.begin(), line.end(), [&run](const Joined& known) {
        return known.run.rawFont() == run.rawFont() && known.run.flags() == run.flags();
      });
      if (joined == line.end()) joined = line.insert(line.end(), Joined{run, {}, {}});
      joined->glyphs.append(run.glyphIndexes());
      for (const QPointF& position : run.positions()) joined->positions.append(position + QPointF(character.offset, 0));
    }
  }
  for (Joined& joined : line) {
    joined.run.setGlyphIndexes(joined.glyphs);
    joined.run.setPositions(joined.positions);
  }
  if (kept == textFont.lines.constEnd() && isPlain32Bit(*m_image)) {
    // A line drawn once (at a zoom passed through on the way to another)
    // is not worth its picture: the picture is made when it comes again.
    if (textFont.lines.size() >= 4096) textFont.lines.clear();
    textFont.lines.insert(key, Stamp{});
  } else if (kept != textFont.lines.constEnd() && !kept->made && isPlain32Bit(*m_image)) {
    // The line's picture, drawn as below but moved by whole pixels onto a
    // small transparent image: the glyph positions keep their fractions, so
    // the same glyphs light the same pixels. Kept only when no glyph
    // touches the picture's edge.
    const FontCell cell = textMetrics().fontCell(font());
    const int height = std::max(cell.ascent + cell.descent, cell.emHeight) + 2;
    const auto [lowest, highest] =
        std::minmax_element(characters.begin(), characters.end(),
                            [](const SpacedCharacter& a, const SpacedCharacter& b) { return a.offset < b.offset; });
    const QRect box(lowest->offset - height, -height, highest->offset - lowest->offset + 4 * height, 4 * height);
    Stamp stamp;
    if (static_cast<long long>(box.width()) * box.height() <= kMaxStampPixels) {
      QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
      picture.fill(Qt::transparent);
      {
        QPainter drawing(&picture);
        preparePainter(drawing);
        drawing.setTransform(QTransform::fromTranslate(-box.left(), -box.top()));
        drawing.setPen(toQColor(font().color()));
        for (const Joined& joined : line) drawing.drawGlyphRun(QPointF(0, textFont.ascent), joined.run);
      }
      if (!touchesEdge(picture)) {
        stamp = toStamp(std::move(picture));
        stamp.picture = QImage();
        stamp.left = box.left();
        stamp.top = box.top();
      }
    }
    stamp.made = true;
    const bool stamped = !stamp.runs.empty();
    const Stamp& made = *textFont.lines.insert(key, std::move(stamp));
    if (stamped) {
      writeStamp(*m_image, clipRect().normalized().intersected(bounds()), made, x + made.left, y + made.top);
      changed();
      return true;
    }
  }
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setTransform(QTransform());
  applyClip(*painter, std::nullopt);
  painter->setTransform(QTransform::fromTranslate(x, y));
  painter->setPen(toQColor(font().color()));
  for (const Joined& joined : line) painter->drawGlyphRun(QPointF(0, textFont.ascent), joined.run);
  painter->setTransform(QTransform());
  changed();
  return true;
}

void QtCanvas::drawBitmap(const QImage& image, const BitmapCopy& copy) {
  const DeviceRect& destination = copy.destination;
  const DeviceRect& source = copy.source;
  if (image.isNull() || destination.width() == 0 || destination.height() == 0) return;
  QPainter* painter = beginShape(false, false);
  if (painter == nullptr) return;
  QImage masked;
  if (copy.transparentColor) {
    masked = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = toQColor(*copy.transparentColor).rgb();
    for (int y = 0; y < masked.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
      for (int x = 0; x < masked.width(); ++x) {
        if ((line[x] | 0xFF000000u) == transparent) line[x] = 0;
      }
    }
  }
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, stretchHalftone());
  painter->setOpacity(copy.alpha / 255.0);
  painter->drawImage(QRectF(destination.left, destination.top, destination.width(), destination.height()),
                     copy.transparentColor ? masked : image,
                     QRectF(source.left, source.top, source.width(), source.height()));
  painter->setOpacity(1.0);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  changed();
}

void QtCanvas::drawFocusFrame(const DeviceRect& rect) {
  // Only raster surfaces show focus; every other pixel of the frame is
  // inverted, so drawing it twice takes it away.
  if (m_image == nullptr || rect.isEmpty() || activePainter() == nullptr) return;
  const DeviceRect area = clipRect();
  auto invert = [&](int x, int y) {
    if ((x + y) % 2 != 0 || !area.contains(x, y)) return;
    const QRgb value = m_image->pixel(x, y);
    m_image->setPixel(x, y, qRgba(255 - qRed(value), 255 - qGreen(value), 255 - qBlue(value), qAlpha(value)));
  };
  for (int x = rect.left; x < rect.right; ++x) {
    invert(x, rect.top);
    if (rect.height() > 1) invert(x, rect.bottom - 1);
  }
  for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
    invert(rect.left, y);
    if (rect.width() > 1) invert(rect.right - 1, y);
  }
  changed();
}

PrinterCanvas::PrinterCanvas(QPrinter& printer, const TextMetrics& metrics)
    : QtCanvas(CanvasRole::Printer, printer.resolution(), metrics), m_printer(printer) {}

PrinterCanvas::~PrinterCanvas() {
  if (m_printing) endDoc();
}

void PrinterCanvas::setOrientation(QPageLayout::Orientation orientation) {
  m_printer.setPageOrientation(orientation);
}

bool PrinterCanvas::beginDoc() {
  if (m_printing) return true;
  if (!painter().begin(&m_printer)) return false;
  preparePainter(painter());
  m_printing = true;
  return true;
}

void PrinterCanvas::newPage() {
  m_pageTurnPending = false;
  if (m_printing) m_printer.newPage();
}

void PrinterCanvas::newPageWhenDrawn() {
  m_pageTurnPending = m_printing;
}

void PrinterCanvas::endDoc() {
  m_pageTurnPending = false;
  if (!m_printing) return;
  painter().end();
  m_printing = false;
}

DeviceCaps PrinterCanvas::deviceCaps() const {
  DeviceCaps caps;
  const int resolution = m_printer.resolution();
  caps.pixelsPerInchX = caps.pixelsPerInchY = resolution;
  // From millimetres, as a printer driver reports them (Qt's own pixel rects
  // go through whole points and come out a pixel short).
  const QPageLayout layout = m_printer.pageLayout();
  const QRectF full = layout.fullRect(QPageLayout::Millimeter);
  const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
  auto pixels = [resolution](double millimetres) {
    return static_cast<int>(std::lround(millimetres * resolution / 25.4));
  };
  caps.physicalWidth = pixels(full.width());
  caps.physicalHeight = pixels(full.height());
  caps.physicalOffsetX = pixels(printable.left());
  caps.physicalOffsetY = pixels(printable.top());
  caps.horzRes = pixels(printable.right()) - caps.physicalOffsetX;
  caps.vertRes = pixels(printable.bottom()) - caps.physicalOffsetY;
  return caps;
}

DeviceRect PrinterCanvas::bounds() const {
  const DeviceCaps caps = deviceCaps();
  return DeviceRect{0, 0, caps.horzRes, caps.vertRes};
}

QPainter* PrinterCanvas::activePainter() {
  if (!m_printing) return nullptr;
  if (m_pageTurnPending) newPage();
  return &painter();
}

}  // namespace kd
