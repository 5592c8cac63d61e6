// The DXF group reader and the section and entity readers; see dxf_reader.h.
#include "lists/dxf_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/core/cp1252.h"

namespace kd {

namespace {

constexpr std::array<std::string_view, 11> kDxfKeywords = {
    "SECTION", "BLOCKS", "BLOCK", "ENTITIES", "LINE", "LWPOLYLINE", "CIRCLE", "ARC", "SPLINE", "TEXT", "INSERT",
};

constexpr double kRadiansPerDegree = 0.01745329251;
// Handle length of a cubic Bezier quarter circle per unit radius.
constexpr double kBezierCircle = 0.55228474981;
bool endsNumber(char character) {
  return character == ' ' || character == ';';
}

// The 1252 byte of a character of a text; one 1252 lacks becomes "?", as typed
// input does, and so does NUL, which would end the text.
char cp1252Byte(char32_t codePoint) {
  const int byte = cp1252::fromUnicode(codePoint);
  return byte <= 0 ? '?' : static_cast<char>(byte);
}

// The length of the well-formed UTF-8 sequence at text[at] with its code point,
// or 0 when the bytes there are none (a stray 1252 byte, an overlong form, a
// surrogate, a cut sequence).
std::size_t utf8Sequence(std::string_view text, std::size_t at, char32_t& codePoint) {
  std::size_t end = at;
  codePoint = cp1252::decodeUtf8(text, end);
  const std::size_t length = end - at;
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (length < 2 || length > 4 || codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return 0;
  }
  return length;
}

// The code point of an escape "\U+XXXX" at text[at] (four hex digits), or -1.
long unicodeEscape(std::string_view text, std::size_t at) {
  if (text.compare(at, 3, "\\U+") != 0 || text.size() - at < 7) return -1;
  long codePoint = 0;
  const auto [end, error] = std::from_chars(text.data() + at + 3, text.data() + at + 7, codePoint, 16);
  return error == std::errc() && end == text.data() + at + 7 ? codePoint : -1;
}

// The sign a control code "%%x" stands for; 0 for a code that only switches
// underlining or overlining, which the model cannot show; -1 for no code.
int controlCodeSign(char letter) {
  switch (letter) {
    case 'd':
    case 'D':
      return 0xB0;  // degree
    case 'p':
    case 'P':
      return 0xB1;  // plus-minus
    case 'c':
    case 'C':
      return 0xD8;  // diameter, as the nearest sign 1252 has
    case '%':
      return '%';
    case 'u':
    case 'U':
    case 'o':
    case 'O':
      return 0;
    default:
      return -1;
  }
}

// A text value as the model keeps it, in Windows-1252. Files from AC1021 on
// store texts as UTF-8 (`utf8`); bytes that are no UTF-8 there stay as they
// are, since some writers put 1252 into such files. In every version the
// escapes "\U+XXXX" and the control codes "%%x" stand for characters.
std::string dxfTextToCp1252(std::string_view value, bool utf8) {
  std::string text;
  text.reserve(value.size());
  std::size_t at = 0;
  while (at < value.size()) {
    if (const long codePoint = unicodeEscape(value, at); codePoint >= 0) {
      text.push_back(cp1252Byte(static_cast<char32_t>(codePoint)));
      at += 7;
      continue;
    }
    if (value.compare(at, 2, "%%") == 0 && at + 2 < value.size()) {
      if (const int sign = controlCodeSign(value[at + 2]); sign >= 0) {
        if (sign != 0) text.push_back(static_cast<char>(sign));
        at += 3;
        continue;
      }
    }
    char32_t codePoint = 0;
    if (const std::size_t length = utf8 ? utf8Sequence(value, at, codePoint) : 0; length != 0) {
      text.push_back(cp1252Byte(codePoint));
      at += length;
      continue;
    }
    text.push_back(value[at++]);
  }
  return text;
}

// True for a $ACADVER value of AC1021 or later, whose texts are UTF-8.
bool storesUtf8Texts(std::string_view version) {
  return version.substr(0, 2) == "AC" && TImport::ParseInt(version.substr(2)) >= 1021;
}

// Frees a list of entities one by one: a long chain of owning pointers
// would otherwise be freed recursively, one stack frame per entity.
void freeEntities(std::unique_ptr<DxfEntity>& head) {
  while (head != nullptr) head = std::move(head->next);
}

void freeBlocks(std::unique_ptr<DxfBlock>& head) {
  while (head != nullptr) {
    freeEntities(head->entities);
    head = std::move(head->next);
  }
}

// Points of up to `count` points, filled as x and y codes arrive: the x is
// kept for the point at the current index and its y completes the point.
// Storage grows only with the points read, whatever count a file claims.
class PointCollector {
 public:
  explicit PointCollector(std::int64_t count) : m_count(count) {}
  bool full() const { return static_cast<std::int64_t>(m_points.size()) >= m_count; }
  // True when the value was stored.
  bool setX(double x) {
    if (full()) return false;
    m_pendingX = x;
    return true;
  }
  bool setY(double y) {
    if (full()) return false;
    m_points.push_back({m_pendingX, y});
    m_pendingX = 0.0;
    return true;
  }
  const std::vector<std::array<double, 2>>& points() const { return m_points; }

 private:
  std::int64_t m_count;
  double m_pendingX = 0.0;
  std::vector<std::array<double, 2>> m_points;
};

}  // namespace

TImport::TImport() {
  reset();
}

TImport::~TImport() {
  freeEntities(m_first.entities);
  freeBlocks(m_first.next);
}

void TImport::reset() {
  freeEntities(m_first.entities);
  freeBlocks(m_first.next);
  m_file.close();
  m_fileError.clear();
  m_value.assign(1, '0');  // the start value, not a keyword
  m_code = -1;
  m_bufferCount = 0;
  m_bufferPosition = 0;
  m_fileEnded = false;
  m_afterCarriageReturn = false;
  m_totalEntities = 0;
  m_inHeader = false;
  m_versionFollows = false;
  m_utf8Texts = false;
  m_first.name.clear();
  m_first.baseX = m_first.baseY = 0.0;
  m_first.minX = m_first.minY = kDxfExtentMinStart;
  m_first.maxX = m_first.maxY = kDxfExtentMaxStart;
  m_first.extentSet[0] = m_first.extentSet[1] = false;
  m_first.entityCount = 0;
  m_first.error = 0;
  m_first.lastEntity = nullptr;
  m_current = &m_first;
  m_last = &m_first;
}

DxfResult TImport::GetResult() const {
  DxfResult result;
  result.minX = m_first.minX;
  result.maxX = m_first.maxX;
  result.minY = m_first.minY;
  result.maxY = m_first.maxY;
  result.entities = m_first.entities.get();
  result.entityCount = m_first.entityCount;
  result.error = m_first.error;
  return result;
}

int TImport::Keyword(std::string_view value) {
  for (std::size_t index = 0; index < kDxfKeywords.size(); ++index) {
    if (kDxfKeywords[index] == value) return static_cast<int>(index) + 1;
  }
  return DxfKeyword::None;
}

double TImport::ParseNumber(std::string_view text) {
  // The parts are gathered into one plain form and converted once, so long fractions and exponents never
  // overflow an integer and the result is the nearest double.
  std::size_t at = 0;
  auto digitAt = [&](std::size_t index) { return index < text.size() && text[index] >= '0' && text[index] <= '9'; };
  while (at < text.size() && text[at] == ' ') ++at;
  std::string plain;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    if (text[at] == '-') plain += '-';
    ++at;
  }
  bool anyDigit = false;
  for (; digitAt(at); ++at, anyDigit = true) plain += text[at];
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    plain += '.';
    for (++at; digitAt(at); ++at, anyDigit = true) plain += text[at];
  }
  if (!anyDigit) return 0.0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    std::string sign;
    if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+')) {
      if (text[exponent] == '-') sign = "-";
      ++exponent;
    }
    if (digitAt(exponent)) {
      plain += 'e' + sign;
      for (; digitAt(exponent); ++exponent) plain += text[exponent];
    }
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  (void)end;
  return error == std::errc() && std::isfinite(value) ? value : 0.0;
}

std::int32_t TImport::ParseInt(std::string_view text) {
  std::int64_t result = 0;
  bool negative = false;
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  for (char character : text) {
    if (endsNumber(character)) break;
    if (character >= '0' && character <= '9') {
      result = result * 10 + (character - '0');
      if (result > kLimit) result = kLimit;
    } else if (character == '-') {
      negative = true;
    }
  }
  return static_cast<std::int32_t>(negative ? -result : result);
}

int TImport::nextByte() {
  if (m_bufferPosition >= m_bufferCount) {
    if (m_fileEnded || !m_file.isOpen()) return -1;
    const long long count = m_file.read(m_buffer, kBufferSize);
    if (count <= 0) {
      if (count < 0) m_fileError = m_file.errorText();
      m_fileEnded = true;
      return -1;
    }
    m_bufferCount = static_cast<std::size_t>(count);
    m_bufferPosition = 0;
  }
  return m_buffer[m_bufferPosition++];
}

// One line up to its end: a line feed, a carriage return, or both as one end.
// Blanks at its start are skipped and only the first 100 characters kept.
// False when the file ends before the line does.
bool TImport::readLine(std::string& line) {
  line.clear();
  bool atStart = true;
  for (;;) {
    const int byte = nextByte();
    if (byte < 0) return false;
    const bool lineFeedOfPair = byte == '\n' && m_afterCarriageReturn;
    m_afterCarriageReturn = byte == '\r';
    if (lineFeedOfPair) continue;
    if (byte == '\r' || byte == '\n') return true;
    if (atStart && byte == ' ') continue;
    atStart = false;
    if (line.size() < kMaxLineLength) line.push_back(static_cast<char>(byte));
  }
}

bool TImport::ReadGroup() {
  std::string codeLine;
  std::string valueLine;
  if (!readLine(codeLine) || !readLine(valueLine)) {
    setError();
    m_code = -1;
    return false;
  }
  std::int64_t code = 0;
  for (char character : codeLine) {
    if (character < '0' || character > '9') {
      setError();
      continue;
    }
    code = std::min<std::int64_t>(code * 10 + (character - '0'), std::numeric_limits<std::int32_t>::max());
  }
  m_code = static_cast<std::int32_t>(code);
  m_value = std::move(valueLine);
  return true;
}

void TImport::UpdateExtent(double value, int axis) {
  double& maximum = axis == 0 ? m_current->maxX : m_current->maxY;
  double& minimum = axis == 0 ? m_current->minX : m_current->minY;
  if (!m_current->extentSet[axis]) {
    m_current->extentSet[axis] = true;
    minimum = maximum = value;
    return;
  }
  if (value > maximum) maximum = value;
  if (value < minimum) minimum = value;
}

bool TImport::canAdd() {
  if (m_totalEntities < kMaxEntities) return true;
  setError();
  return false;
}

void TImport::AddEntity(std::uint8_t kind, std::int32_t pen, const double points[4][2], const char* text) {
  if (!canAdd()) return;
  auto entity = std::make_unique<DxfEntity>();
  entity->kind = kind;
  entity->pen = pen;
  std::memcpy(entity->points, points, sizeof(entity->points));
  if (text != nullptr) {
    const std::size_t size = std::strlen(text) + 1;
    entity->text = std::make_unique<char[]>(size);
    std::memcpy(entity->text.get(), text, size);
  }
  DxfEntity* added = entity.get();
  if (m_current->lastEntity != nullptr) {
    m_current->lastEntity->next = std::move(entity);
  } else {
    m_current->entities = std::move(entity);
  }
  m_current->lastEntity = added;
  ++m_current->entityCount;
  ++m_totalEntities;
}

void TImport::Load(const std::string& fileName) {
  reset();
  if (fileName.empty()) return;
  if (!m_file.open(fileName, FileAccess::Read)) m_fileError = m_file.errorText();
  skipByteOrderMark();
  while (m_value != "EOF" && m_first.error == 0) {
    if (m_code != 0) {
      noteHeaderGroup();
      ReadGroup();
      continue;
    }
    switch (Keyword(m_value)) {
      case DxfKeyword::Section:
        ReadSection();
        ReadGroup();
        break;
      case DxfKeyword::Block:
        ReadBlock();
        break;
      case DxfKeyword::Line:
        ReadLine();
        break;
      case DxfKeyword::LwPolyline:
        ReadPolyline();
        break;
      case DxfKeyword::Circle:
        ReadCircle();
        break;
      case DxfKeyword::Arc:
        ReadArc();
        break;
      case DxfKeyword::Spline:
        ReadSpline();
        break;
      case DxfKeyword::Text:
        ReadText();
        break;
      case DxfKeyword::Insert:
        ReadInsert();
        break;
      default:
        ReadGroup();
        break;
    }
  }
  m_file.close();
}

// Editors that save text as UTF-8 may put a byte-order mark before the first
// line; it belongs to no group.
void TImport::skipByteOrderMark() {
  if (nextByte() < 0) return;
  constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
  const bool marked = m_bufferCount >= sizeof kMark && std::memcmp(m_buffer, kMark, sizeof kMark) == 0;
  m_bufferPosition = marked ? sizeof kMark : 0;
}

// The header names a variable in a group 9 and gives its value in the group
// that follows; only the version matters here, for the encoding of texts.
void TImport::noteHeaderGroup() {
  if (!m_inHeader) return;
  if (m_code == 9) {
    m_versionFollows = m_value == "$ACADVER";
  } else if (m_code == 1 && m_versionFollows) {
    m_utf8Texts = storesUtf8Texts(m_value);
    m_versionFollows = false;
  }
}

void TImport::ReadSection() {
  m_inHeader = false;
  if (!ReadGroup()) return;
  m_inHeader = m_code == 2 && m_value == "HEADER";
  if (m_code == 2 && Keyword(m_value) == DxfKeyword::Entities) m_current = &m_first;
}

void TImport::ReadBlock() {
  auto block = std::make_unique<DxfBlock>();
  while (ReadGroup() && m_code != 0) {
    if (m_code == 2 && !m_value.empty()) block->name = m_value;
    if (m_code == 10) block->baseX = ParseNumber(m_value);
    if (m_code == 20) block->baseY = ParseNumber(m_value);
  }
  DxfBlock* added = block.get();
  m_last->next = std::move(block);
  m_last = added;
  m_current = added;
}

void TImport::ReadLine() {
  double points[4][2]{};
  int present = 0;
  while (ReadGroup() && m_code != 0) {
    const double number = ParseNumber(m_value);
    switch (m_code) {
      case 10:
        points[0][0] = number;
        present |= 1;
        UpdateExtent(number, 0);
        break;
      case 20:
        points[0][1] = number;
        present |= 2;
        UpdateExtent(number, 1);
        break;
      case 11:
        points[1][0] = number;
        present |= 4;
        UpdateExtent(number, 0);
        break;
      case 21:
        points[1][1] = number;
        present |= 8;
        UpdateExtent(number, 1);
        break;
      default:
        break;
    }
  }
  if (present == 15) AddEntity(1, 0, points, nullptr);
}

void TImport::ReadPolyline() {
  std::int32_t flags = 0;
  std::int32_t vertexCount = 0;
  PointCollector vertices(0);
  while (ReadGroup() && m_code != 0) {
    switch (m_code) {
      case 70:
        flags = ParseInt(m_value);
        break;
      case 90:
        vertexCount = ParseInt(m_value);
        vertices = PointCollector(vertexCount > 1 ? vertexCount : 0);
        break;
      case 10: {
        const double x = ParseNumber(m_value);
        if (vertices.setX(x)) UpdateExtent(x, 0);
        break;
      }
      case 20: {
        const double y = ParseNumber(m_value);
        if (vertices.setY(y)) UpdateExtent(y, 1);
        break;
      }
      default:
        break;
    }
  }
  if (vertexCount <= 1) return;
  // Only bit 0 closes a polyline; the other bits (128: line-type pattern) do not.
  const bool closed = (flags & 1) != 0;
  const auto& read = vertices.points();
  const std::size_t readCount = read.size();
  double points[4][2]{};
  if (closed && (readCount == 3 || readCount == 4)) {
    for (std::size_t index = 0; index < readCount; ++index) {
      points[index][0] = read[index][0];
      points[index][1] = read[index][1];
    }
    AddEntity(readCount == 3 ? 4 : 3, 0, points, nullptr);
    return;
  }
  auto addLine = [&](const std::array<double, 2>& from, const std::array<double, 2>& to) {
    double line[4][2]{{from[0], from[1]}, {to[0], to[1]}};
    AddEntity(1, 0, line, nullptr);
  };
  for (std::size_t index = 0; index + 1 < readCount; ++index) addLine(read[index], read[index + 1]);
  if (closed && readCount > 2) addLine(read[readCount - 1], read[0]);
}

// The groups 10 and 20 of an entity's position: read into x or y, noted in
// bits 1 and 2 of `present`. False for any other group.
bool TImport::takePosition(double& x, double& y, int& present) const {
  if (m_code == 10) {
    x = ParseNumber(m_value);
    present |= 1;
    return true;
  }
  if (m_code == 20) {
    y = ParseNumber(m_value);
    present |= 2;
    return true;
  }
  return false;
}

void TImport::ReadCircle() {
  double x = 0.0, y = 0.0, radius = 0.0;
  int present = 0;
  while (ReadGroup() && m_code != 0) {
    if (takePosition(x, y, present)) continue;
    if (m_code == 40) {
      radius = ParseNumber(m_value);
      present |= 4;
    }
  }
  // A circle cut off in a damaged file is no circle of radius 0 at the origin.
  if (present != 7) return;
  UpdateExtent(x - radius, 0);
  UpdateExtent(x + radius, 0);
  UpdateExtent(y - radius, 1);
  UpdateExtent(y + radius, 1);
  const double points[4][2]{{x - radius, y - radius}, {x + radius, y + radius}};
  AddEntity(5, 0, points, nullptr);
}

void TImport::ReadArc() {
  double x = 0.0, y = 0.0, radius = 0.0, startAngle = 0.0, endAngle = 0.0;
  while (ReadGroup() && m_code != 0) {
    const double number = ParseNumber(m_value);
    switch (m_code) {
      case 10:
        x = number;
        break;
      case 20:
        y = number;
        break;
      case 40:
        radius = number;
        break;
      case 50:
        startAngle = number;
        break;
      case 51:
        endAngle = number;
        break;
      default:
        break;
    }
  }
  if (radius > 0.0) addArcPieces(x, y, radius, startAngle, endAngle);
}

// Up to three cubic Bezier curves from the start angle counter-clockwise to
// the end angle (degrees): an arc above 240 degrees in three equal pieces,
// above 120 in two, else one.
void TImport::addArcPieces(double centreX, double centreY, double radius, double startAngle, double endAngle) {
  double pieceStart = startAngle;
  for (int piece = 0; piece < 3; ++piece) {
    const double remaining = pieceStart <= endAngle ? endAngle - pieceStart : endAngle + 360.0 - pieceStart;
    double sweep = remaining;
    double pieceEnd = endAngle;
    bool last = true;
    if (remaining > 120.0) {
      sweep = remaining > 240.0 ? remaining / 3.0 : remaining / 2.0;
      pieceEnd = pieceStart + sweep;
      if (pieceEnd > 360.0) pieceEnd -= 360.0;
      last = false;
    }
    const double s = pieceStart * kRadiansPerDegree;
    const double e = pieceEnd * kRadiansPerDegree;
    const double quarter = 90.0 * kRadiansPerDegree;
    const double handle = radius * kBezierCircle * sweep / 90.0;
    double points[4][2];
    points[0][0] = centreX + radius * std::cos(s);
    points[0][1] = centreY + radius * std::sin(s);
    points[3][0] = centreX + radius * std::cos(e);
    points[3][1] = centreY + radius * std::sin(e);
    points[1][0] = points[0][0] + handle * std::cos(s + quarter);
    points[1][1] = points[0][1] + handle * std::sin(s + quarter);
    points[2][0] = points[3][0] + handle * std::cos(e - quarter);
    points[2][1] = points[3][1] + handle * std::sin(e - quarter);
    AddEntity(2, 0, points, nullptr);
    for (const auto& point : points) {
      UpdateExtent(point[0], 0);
      UpdateExtent(point[1], 1);
    }
    if (last) break;
    pieceStart = pieceEnd;
  }
}

void TImport::ReadSpline() {
  bool haveControl = false;
  bool haveFit = false;
  PointCollector control(0);
  PointCollector fit(0);
  while (ReadGroup() && m_code != 0) {
    switch (m_code) {
      case 73: {
        const std::int32_t count = ParseInt(m_value);
        haveControl = count > 0;
        control = PointCollector(haveControl ? count : 0);
        break;
      }
      case 74: {
        const std::int32_t count = ParseInt(m_value);
        haveFit = count > 0;
        fit = PointCollector(haveFit ? count : 0);
        break;
      }
      case 10:
        control.setX(ParseNumber(m_value));
        break;
      case 20:
        control.setY(ParseNumber(m_value));
        break;
      case 11: {
        const double x = ParseNumber(m_value);
        UpdateExtent(x, 0);
        fit.setX(x);
        break;
      }
      case 21: {
        const double y = ParseNumber(m_value);
        UpdateExtent(y, 1);
        fit.setY(y);
        break;
      }
      default:
        break;
    }
  }
  if (!haveControl || !haveFit) return;
  const auto& points = fit.points();
  for (std::size_t index = 0; index + 1 < points.size(); ++index) {
    double line[4][2]{{points[index][0], points[index][1]}, {points[index + 1][0], points[index + 1][1]}};
    AddEntity(1, 0, line, nullptr);
  }
}

void TImport::ReadText() {
  std::string text;
  double x = 0.0, y = 0.0, height = 3.0;
  int present = 0;
  while (ReadGroup() && m_code != 0) {
    if (takePosition(x, y, present)) continue;
    if (m_code == 1 && !m_value.empty()) text = dxfTextToCp1252(m_value, m_utf8Texts);
    if (m_code == 40) height = ParseNumber(m_value);
  }
  // Without its insertion point (a file cut off in the text) there is no place for it.
  if (present != 3) return;
  // The text ends at its first NUL byte, as the model keeps it.
  const char* characters = text.empty() ? nullptr : text.c_str();
  const double count = static_cast<double>(characters ? std::strlen(characters) : 0);
  UpdateExtent(x, 0);
  UpdateExtent(y, 1);
  // The whole box the text is placed in counts (1.3 heights tall, 0.7 of that a character wide, as the import
  // lays it out): a text at the drawing's top or right edge would otherwise reach over the sheet's current-path
  // strip or frame.
  UpdateExtent(y + 1.3 * height, 1);
  UpdateExtent(x + 0.7 * 1.3 * height * count, 0);
  const double points[4][2]{{x, y}, {x, y + 1.3 * height}, {count, 0.0}};
  AddEntity(6, 0, points, characters);
}

void TImport::ReadInsert() {
  std::string name;
  double x = 0.0, y = 0.0;
  while (ReadGroup() && m_code != 0) {
    if (m_code == 2) name = m_value;
    if (m_code == 10) x = ParseNumber(m_value);
    if (m_code == 20) y = ParseNumber(m_value);
  }
  if (name.empty()) return;
  const DxfBlock* block = m_first.next.get();
  while (block != nullptr && block->name != name) block = block->next.get();
  if (block == nullptr || block->entities == nullptr) return;
  if (block->extentSet[0]) {
    UpdateExtent(block->minX + x, 0);
    UpdateExtent(block->maxX + x, 0);
  }
  if (block->extentSet[1]) {
    UpdateExtent(block->minY + y, 1);
    UpdateExtent(block->maxY + y, 1);
  }
  // Only the entities the block has now: a block inserted into itself
  // must not copy what this insertion appends.
  const std::int32_t count = block->entityCount;
  const DxfEntity* entity = block->entities.get();
  for (std::int32_t index = 0; index < count && entity != nullptr; ++index, entity = entity->next.get()) {
    if (!canAdd()) return;
    double points[4][2];
    for (int point = 0; point < 4; ++point) {
      points[point][0] = entity->points[point][0] + x;
      points[point][1] = entity->points[point][1] + y;
    }
    // The character count of a text is no coordinate.
    if (entity->kind == 6) points[2][0] = entity->points[2][0];
    AddEntity(entity->kind, entity->pen, points, entity->text.get());
  }
}

}  // namespace kd
