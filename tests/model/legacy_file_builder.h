// Builds files of the old fixed-record project format (versions 5 to 9)
// byte by byte for the legacy reader's tests and the fuzz corpus: counts,
// records at their stored sizes, marker bytes, inline texts and old
// label-position blocks, each placed where the reader expects it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace kd::test {

class OldFile {
 public:
  std::vector<std::uint8_t> bytes;

  OldFile& i32(std::int32_t value) { return raw(&value, sizeof value); }
  OldFile& i16(std::int16_t value) { return raw(&value, sizeof value); }
  OldFile& byte(std::uint8_t value) { return raw(&value, 1); }
  OldFile& f64(double value) { return raw(&value, sizeof value); }
  OldFile& zeros(std::size_t count) {
    bytes.insert(bytes.end(), count, 0);
    return *this;
  }
  OldFile& raw(const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
    return *this;
  }
  OldFile& append(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  // A text in a fixed field of `size` bytes, NUL-padded.
  OldFile& fixed(const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> field(size, 0);
    std::memcpy(field.data(), text.data(), std::min(size, text.size()));
    return append(field);
  }
  OldFile& inlineText(const std::string& text) { return fixed(text, 12); }
  // Old label position: x, y, four unused bytes, the alignment byte at 12, three unused.
  OldFile& position(std::int32_t x, std::int32_t y, std::uint8_t alignment) {
    i32(x).i32(y).i32(-1).byte(alignment);
    return zeros(3);
  }
  OldFile& markers(std::initializer_list<std::uint8_t> values) {
    for (std::uint8_t value : values) byte(value);
    return *this;
  }
  // A length-prefixed byte block.
  OldFile& block(const std::string& text) {
    i32(static_cast<std::int32_t>(text.size()));
    return raw(text.data(), text.size());
  }
  std::size_t size() const { return bytes.size(); }
};

// An 80-byte element, or (version5) its 76-byte old form: bytes 56 to 59
// left out.
inline std::vector<std::uint8_t> element(std::uint8_t kind, const std::vector<std::pair<int, std::int32_t>>& values,
                                         bool version5) {
  std::vector<std::uint8_t> bytes(80, 0);
  for (const auto& [offset, value] : values) std::memcpy(bytes.data() + offset, &value, sizeof value);
  bytes[60] = kind;
  if (version5) bytes.erase(bytes.begin() + 56, bytes.begin() + 60);
  return bytes;
}

}  // namespace kd::test

namespace kd::test {

// What a hand-built old project varies.
struct OldProjectOptions {
  int version = 9;
  std::int32_t stripLevels = 2;
  std::int32_t secondTextNumber = 2;   // the text number of the sheet's second text element
  std::uint8_t sheetPartsMarker = 99;  // the first of the sheet's four part markers
  std::int32_t moreTexts = 0;          // further text elements of the sheet,
  std::int32_t moreTextNumber = 2;     // each with this text number
  std::size_t firstTextPadding = 0;    // characters 'x' added to the text table's first text
};

inline constexpr std::uint64_t kOldSymbolWithoutDrawing = 0x5100000000000001;
inline constexpr std::uint64_t kOldSymbolWithDrawing = 0x5100000000000002;
inline constexpr std::uint64_t kOldInstallationId = 0x6100000000000001;
inline constexpr std::uint64_t kOldBusbarId = 0x7100000000000001;
inline constexpr std::uint64_t kOldSheetId = 0x9100000000000001;
inline constexpr std::uint64_t kOldPlacedSymbolId = 0xB100000000000001;

// An old element in the file's layout (`kind` in the present numbering).
inline std::vector<std::uint8_t> oldElement(int version, std::uint8_t kind,
                                            const std::vector<std::pair<int, std::int32_t>>& values) {
  const bool version5 = version == 5;
  return element(version5 && kind > 2 ? kind - 1 : kind, values, version5);
}

inline void appendOldDrawing(OldFile& file, int version) {
  // One line on page -1 ("="), one on page 0 (">=" once converted).
  const auto first = oldElement(version, 1, {{8, 10}, {68, 0xFFFF}});
  const auto second = oldElement(version, 1, {{8, 20}, {68, 0}});
  file.markers({99, 11}).i32(0).i32(0).i32(2).i32(0).i32(0).i32(0).zeros(20).i32(2);
  file.append(first).append(second);
  file.markers({11, 11, 11, 11, 11});
}

inline void appendOldSheet(OldFile& file, const OldProjectOptions& options) {
  const int v = options.version;
  std::vector<std::uint8_t> sheet(132, 0);
  auto put = [&sheet](int offset, const void* value, std::size_t size) { std::memcpy(&sheet[offset], value, size); };
  std::memcpy(sheet.data(), "Blatt 1", 7);
  put(72, &kOldSheetId, 8);
  put(80, &kOldInstallationId, 8);
  sheet[88] = 2;  // cross-reference list
  const std::uint32_t number = 256;
  put(92, &number, 4);
  sheet[100] = 1;  // portrait
  const std::int32_t paths = 12;
  put(104, &paths, 4);
  const double created = 46000.0;
  const double changed = 46001.0;
  put(112, &created, 8);
  put(120, &changed, 8);
  sheet[129] = 1;  // has a tab
  sheet[130] = 1;  // references current
  if (v == 5) {
    file.raw(sheet.data(), 56).raw(sheet.data() + 72, 60);
  } else {
    file.raw(sheet.data(), 132);
  }
  file.markers({options.sheetPartsMarker, 99, 99, 99});
  // A connection without route points.
  file.i32(1);
  std::vector<std::uint8_t> connection(52, 0);
  const std::uint64_t connectionId = 0xA1;
  std::memcpy(&connection[40], &connectionId, 8);
  connection[48] = 1;
  file.append(connection).i32(-1).i32(11).i32(0).i32(0);
  // A placed symbol with an alternative text and an owner.
  file.i32(1).fixed("Relais", 40).inlineText("K1").position(1, 2, 1).inlineText("24V").position(3, 4, 2);
  std::vector<std::uint8_t> placed(96, 0);
  const std::int32_t x = 100;
  const float scale = 1.0f;
  std::memcpy(&placed[0], &x, 4);
  std::memcpy(&placed[76 - 64], &scale, 4);
  placed[81 - 64] = 1;
  placed[83 - 64] = 1;
  std::memcpy(&placed[96 - 64], &kOldPlacedSymbolId, 8);
  std::memcpy(&placed[104 - 64], &kOldSymbolWithDrawing, 8);
  file.append(placed).markers({99, 99});
  file.i32(1).i32(1).i32(1).i32(3).i32(0).i32(0).block("Aus");
  file.i32(0x51).i32(0).i32(0x52).i32(0).i32(0x53).i32(0);
  // Graphics: two texts, a text box, a table, a frame (dropped).
  file.i32(5 + options.moreTexts);
  file.append(oldElement(v, 6, {{0, 1}, {28, 1}, {36, 5}, {40, 7}, {60, 0x00FF0000}}));
  file.append(oldElement(v, 6, {{0, 2}, {28, options.secondTextNumber}}));
  for (std::int32_t more = 0; more < options.moreTexts; ++more)
    file.append(oldElement(v, 6, {{0, 3}, {28, options.moreTextNumber}}));
  file.append(oldElement(v, 11, {{16, 12}, {20, 90}, {24, 0x01010101}, {28, 0x0A}}));
  file.markers({99, 99}).block("Zeile 1\r\nZeile 2").block("Arial");
  file.append(oldElement(v, 13, {{16, 2}, {20, 1}})).markers({99, 11}).block(std::string("A\0B\0", 4));
  file.append(oldElement(v, 0, {}));
  // A busbar point and a terminal point.
  file.i32(2);
  file.i32(0xC1).i32(0).inlineText("%O").position(0, -40, 1);
  std::vector<std::uint8_t> busbarPoint(44, 0);
  busbarPoint[0] = 1;
  const std::int32_t oldLength = 333;
  std::memcpy(&busbarPoint[40 - 20], &oldLength, 4);
  busbarPoint[36 - 20] = 1;
  file.append(busbarPoint);
  file.i32(0xC2).i32(0).inlineText("%K").position(-10, -20, 0);
  std::vector<std::uint8_t> terminalPoint(44, 0);
  const std::int32_t stripKey = 21;
  const std::int32_t terminalNumber = 3;
  std::memcpy(&terminalPoint[32 - 20], &stripKey, 4);
  std::memcpy(&terminalPoint[36 - 20], &terminalNumber, 4);
  file.append(terminalPoint);
}

inline void appendOldInstallation(OldFile& file, const OldProjectOptions& options) {
  const int v = options.version;
  std::vector<std::uint8_t> installation(192, 0);
  std::memcpy(installation.data(), "Anlage A", 8);
  std::memcpy(&installation[136], &kOldInstallationId, 8);
  const std::int32_t titleSize = 9;
  const std::int32_t valueSize = 7;
  std::memcpy(&installation[184], &titleSize, 4);
  std::memcpy(&installation[188], &valueSize, 4);
  file.raw(installation.data(), v == 5 ? 188 : 192);
  if (v >= 6) file.i32(1).i32(0x55);
  file.i32(1).i32(1).i32(1).markers({99, 99, 11, 99});
  // Busbar with arrows and automatic end.
  file.fixed("L+", 20).inlineText("L+K");
  std::vector<std::uint8_t> busbar(44, 0);
  std::memcpy(busbar.data(), &kOldBusbarId, 8);
  busbar[52 - 32] = 1;
  busbar[53 - 32] = 1;
  file.append(busbar);
  // Terminal strip in the old layout with one entry.
  file.fixed("X1", 40).inlineText("-X1").position(5, 6, 1);
  file.i32(21).i32(3).i32(options.stripLevels).i32(-1).i32(-1).i32(4);
  file.markers({11, 99}).i32(1).i32(0xC2).i32(0).raw(&kOldSheetId, 8).i32(3).i32(0);
  appendOldSheet(file, options);
  file.byte(11);  // no title block of its own
}

// A whole old project file, header included.
inline std::vector<std::uint8_t> oldProjectFile(const OldProjectOptions& options) {
  const int v = options.version;
  OldFile file;
  const char header[5] = {'K', 'D', '0', static_cast<char>('0' + v), 0};
  file.raw(header, 4);
  file.i32(1).i32(1).i32(1).i32(1).i32(2);
  if (v == 9) file.i32(1);
  std::vector<std::uint8_t> project(152, 0);
  std::memcpy(project.data(), "Altprojekt", 10);
  const std::int32_t spacing = 40;
  const std::int32_t keyCounter = 50;
  std::memcpy(&project[100], &spacing, 4);
  std::memcpy(&project[148], &keyCounter, 4);
  file.append(project);
  file.fixed("NYM", 20).i32(150).i32(0).i32(3).i32(0).i32(11).i32(4);
  file.fixed("L1", 20).i32(230000).i32(16000).i32(0).i32(12).i32(0);
  file.fixed("Dick", 20).i32(5).i32(0xFF).i32(0).i32(4).i32(0);
  for (const std::uint64_t id : {kOldSymbolWithoutDrawing, kOldSymbolWithDrawing}) {
    file.fixed(id == kOldSymbolWithDrawing ? "Relais" : "Leer", 40).inlineText("K");
    file.position(10, 20, 1).position(30, 40, 2).i32(0).raw(&id, 8).zeros(v == 5 ? 24 : 28);
    if (id == kOldSymbolWithDrawing) {
      appendOldDrawing(file, v);
    } else {
      file.markers({11, 11});
    }
  }
  if (v == 9) {
    const std::uint64_t componentId = 0xD1;
    file.raw(&componentId, 8).zeros(36).fixed("Schuetz", 40).zeros(232 - 84);
  }
  // Project title block: a text whose points run right to left, and its text.
  file.byte(99).markers({99, 99}).i32(150).i32(2).i32(0).i32(0).i32(1);
  file.append(oldElement(v, 6, {{0, 500}, {8, 100}, {36, 3}, {40, 9}})).block(std::string("abc\0", 4));
  appendOldInstallation(file, options);
  // The text table.
  const std::string first = "Erster" + std::string(options.firstTextPadding, 'x');
  if (v <= 6) {
    file.byte(99).block(first + std::string("\nZweiter\rX\0", 11));
  } else {
    const std::string texts = first + std::string("\0Zweiter\0", 9);
    file.byte(99).i32(static_cast<std::int32_t>(texts.size())).i32(2).raw(texts.data(), texts.size());
  }
  if (v == 9) {
    file.i32(1).fixed("Logo", 20).i32(31).i32(0).byte(99).block("kein jpeg");
  } else {
    file.i32(0);
  }
  return file.bytes;
}

}  // namespace kd::test
