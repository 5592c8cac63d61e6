// The built-in title block that a new project gets: lines, the variable
// texts that the renderer fills in, and a picture box, all in relative
// coordinates (0 to 10000 across the title block's width and height).
#include <array>
#include <string_view>

#include "model/record_factories.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

// Builds the title block from two constant tables: one row per line, text field and picture box,
// and a list of texts that the rows refer to by number. The builder turns each row into a graph
// element and then packs the texts, in table order, into one block of NUL-terminated strings. A
// row and its text are tied only by the text's position, so the two tables must be changed
// together.
struct TitleBlockElement {
  std::uint8_t kind;
  std::int32_t x1, y1, x2, y2;
  std::uint8_t alignment;  // text elements: 0 left, 1 centred, 2 right
  std::int32_t textNumber;
  std::int32_t lineCount;
};

// Each row gives kind, the two corners, alignment, text number and line count; the last three are
// 0 for lines and the picture. The rows are 15 lines, 30 texts and one picture, which makes the
// declared 46. A larger declared size would compile but leave zeroed rows at the end. The
// coordinates scale with the block: the line at y 3333 lies a third of the way down, about 50 of
// the height 150.
constexpr std::array<TitleBlockElement, 46> kElements{{
    {ElementKind::Linie, 0, 0, 10000, 0, 0, 0, 0},          {ElementKind::Linie, 0, 3333, 2536, 3333, 0, 0, 0},
    {ElementKind::Linie, 0, 6666, 2536, 6666, 0, 0, 0},     {ElementKind::Linie, 7292, 6000, 8567, 6000, 0, 0, 0},
    {ElementKind::Linie, 2536, 0, 2536, 10000, 0, 0, 0},    {ElementKind::Linie, 7292, 0, 7292, 10000, 0, 0, 0},
    {ElementKind::Linie, 8571, 0, 8571, 10000, 0, 0, 0},    {ElementKind::Linie, 9160, 2000, 9160, 10000, 0, 0, 0},
    {ElementKind::Linie, 1289, 0, 1289, 10000, 0, 0, 0},    {ElementKind::Linie, 3386, 0, 3386, 10000, 0, 0, 0},
    {ElementKind::Linie, 4261, 0, 4261, 10000, 0, 0, 0},    {ElementKind::Linie, 7296, 2000, 10000, 2000, 0, 0, 0},
    {ElementKind::Linie, 8571, 7333, 10000, 7333, 0, 0, 0}, {ElementKind::Linie, 8571, 4666, 9369, 4666, 0, 0, 0},
    {ElementKind::Linie, 9369, 2000, 9369, 7333, 0, 0, 0},  {ElementKind::Text, 4261, 466, 7292, 4000, 1, 1, 1},
    {ElementKind::Text, 641, 0, 1289, 3333, 1, 2, 1},       {ElementKind::Text, 153, 0, 606, 3333, 2, 3, 1},
    {ElementKind::Text, 641, 3333, 1289, 6666, 1, 4, 1},    {ElementKind::Text, 0, 3333, 599, 6666, 2, 5, 1},
    {ElementKind::Text, 4261, 4000, 7292, 10000, 1, 6, 1},  {ElementKind::Text, 1567, 66, 2536, 3400, 1, 7, 1},
    {ElementKind::Text, 9369, 2333, 10000, 7000, 1, 8, 1},  {ElementKind::Text, 9160, 2000, 9369, 4666, 1, 9, 1},
    {ElementKind::Text, 8571, 0, 10000, 2000, 1, 10, 1},    {ElementKind::Text, 8797, 4933, 9156, 6933, 0, 11, 1},
    {ElementKind::Text, 7296, 6333, 8564, 9666, 1, 12, 1},  {ElementKind::Text, 9160, 4666, 9369, 7333, 1, 13, 1},
    {ElementKind::Text, 3414, 0, 4226, 10000, 0, 14, 4},    {ElementKind::Text, 2554, 0, 3365, 10000, 0, 15, 4},
    {ElementKind::Text, 8797, 2333, 9156, 4333, 0, 16, 1},  {ElementKind::Text, 9477, 7733, 9996, 9733, 0, 17, 1},
    {ElementKind::Text, 9163, 7733, 9466, 9733, 2, 18, 1},  {ElementKind::Text, 8571, 4933, 8770, 6933, 2, 19, 1},
    {ElementKind::Text, 8571, 2333, 8770, 4333, 2, 20, 1},  {ElementKind::Text, 8797, 7666, 9156, 9666, 0, 21, 1},
    {ElementKind::Text, 8571, 7666, 8770, 9666, 2, 22, 1},  {ElementKind::Text, 7655, 2333, 8571, 5666, 0, 23, 1},
    {ElementKind::Text, 7296, 2333, 7634, 5666, 2, 24, 1},  {ElementKind::Text, 7292, 0, 8567, 2000, 1, 25, 1},
    {ElementKind::Text, 641, 6666, 1289, 10000, 1, 26, 1},  {ElementKind::Text, 0, 6666, 599, 10000, 2, 27, 1},
    {ElementKind::Text, 1289, 66, 1560, 3400, 2, 28, 1},    {ElementKind::Text, 1289, 3400, 1560, 6733, 2, 29, 1},
    {ElementKind::Text, 1289, 6733, 1560, 10066, 2, 30, 1}, {ElementKind::Bild, 3393, 133, 4257, 9933, 0, 0, 0},
}};

// Texts 1 to 30; words beginning with "%" are the title-block variables.
// The owner and customer texts keep room for four lines.
const std::array<std::string_view, 30>& titleBlockTexts() {
  // The position in this list, counted from 1, is the text number used in the element table:
  // number 1 is "%Projekt", number 14 "%Owner" with its three line breaks, which matches the line
  // count 4 of that row. Inserting or removing an entry shifts the numbers of those after it, so
  // add new texts at the end or renumber the rows. Equal texts such as "Von:" stand twice because
  // each row has its own number.
  static const std::array<std::string_view, 30> kTexts{
      "%Projekt",
      "%Erstellt",
      "Erstellt:",
      "%Geändert"_w1252,
      "Geändert:"_w1252,
      "%Name",
      "%Von",
      "%Seite",
      "%Anlage",
      "Blatt",
      "%Next",
      "%Status",
      "%Ort",
      "%Owner\r\n\r\n\r\n",
      "%Kunde\r\n\r\n\r\n",
      "%Prev",
      "%Anzahl",
      "Anzahl:",
      "nach:",
      "vor:",
      "%Max",
      "Max:",
      "%ZNR",
      "ZNr.:",
      "Stromlaufplan",
      "%Datum",
      "Datum:",
      "Von:",
      "Von:",
      "Gepr.:",
  };
  return kTexts;
}

}  // namespace

// Returns a new, independent title block on each call, owned by the caller; the tables are only
// read, so later edits to one block do not reach another.
std::unique_ptr<Schriftfelddefinition> BuildDefaultTitleBlock() {
  auto titleBlock = std::make_unique<Schriftfelddefinition>();
  titleBlock->height = 150;
  titleBlock->flags = 2;  // relative coordinates
  titleBlock->elements.reserve(kElements.size());
  for (const TitleBlockElement& source : kElements) {
    GraphElement element;
    element.kind = source.kind;
    element.x1 = source.x1;
    element.y1 = source.y1;
    element.x2 = source.x2;
    element.y2 = source.y2;
    element.orMask = 0xFFFFFFFFu;  // shown for every option combination
    // Lines and the picture box keep the text members as GraphElement constructs them.
    if (source.kind == ElementKind::Text) {
      element.text.alignment = source.alignment;
      element.text.textNumber = source.textNumber;
      element.text.lineCount = source.lineCount;
    }
    titleBlock->elements.push_back(std::move(element));
  }
  // The texts have no stored offsets; a text is found by counting terminators. "%Projekt" takes
  // bytes 0 to 7 and its NUL byte 8, so text 2 starts at byte 9. The NUL has to be added by hand,
  // as a string_view's range does not include one.
  for (std::string_view text : titleBlockTexts()) {
    titleBlock->textBlock.insert(titleBlock->textBlock.end(), text.begin(), text.end());
    titleBlock->textBlock.push_back('\0');
  }
  return titleBlock;
}

}  // namespace kd
