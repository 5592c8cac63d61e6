// The three contact symbols of contact-mirror rows, in tenths of a
// millimetre relative to the row's origin: the contact's terminals lie on
// the row axis (y = 0) at x = -30 and x = 30, the terminal texts in boxes to
// the left (right-aligned) and to the right of the symbol.
#include "model/contact_mirror_graphics.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string_view>

namespace kd {

namespace {

struct ContactElement {
  std::uint8_t kind;  // ElementKind::Linie or ElementKind::Text
  std::int32_t x1, y1, x2, y2;
};

// "Schließer": the moving blade stands open above the axis.
constexpr std::array<ContactElement, 5> kNormallyOpen{{
    {ElementKind::Linie, -30, 0, -15, 0},
    {ElementKind::Linie, 30, 0, 15, 0},
    {ElementKind::Linie, -15, 0, 15, -10},
    {ElementKind::Text, -100, -15, -32, 15},
    {ElementKind::Text, 32, -15, 100, 15},
}};

// "Öffner": the blade rests against the upright stroke of the right
// terminal.
constexpr std::array<ContactElement, 6> kNormallyClosed{{
    {ElementKind::Linie, -30, 0, -15, 0},
    {ElementKind::Linie, 30, 0, 15, 0},
    {ElementKind::Linie, -15, 0, 18, -11},
    {ElementKind::Linie, 15, 0, 15, -13},
    {ElementKind::Text, -100, -15, -32, 15},
    {ElementKind::Text, 32, -15, 100, 15},
}};

// "Wechsler": the blade rests against the stroke of the upper right
// terminal (y -19) and stands clear of the lower one (y 5). The two right
// texts sit above and below the axis and overlap by 6 tenths of a
// millimetre (y -34..-4 and -10..20).
constexpr std::array<ContactElement, 8> kChangeover{{
    {ElementKind::Linie, -30, 0, -15, 0},
    {ElementKind::Linie, 30, 5, 15, 5},
    {ElementKind::Linie, -15, 0, 18, -11},
    {ElementKind::Linie, 15, -19, 15, -7},
    {ElementKind::Linie, 30, -19, 15, -19},
    {ElementKind::Text, -100, -15, -32, 15},
    {ElementKind::Text, 32, -34, 100, -4},
    {ElementKind::Text, 32, -10, 100, 20},
}};

// Field texts: the usual terminal numbers of each contact kind, each
// followed by its NUL.
constexpr std::string_view kNormallyOpenTexts{
    "1\0"
    "3\0",
    4};
constexpr std::string_view kNormallyClosedTexts{
    "2\0"
    "4\0",
    4};
constexpr std::string_view kChangeoverTexts{
    "1\0"
    "2\0"
    "3\0",
    6};

// One drawing: every element with pen key 0 (the built-in solid black
// pen), page 0, value mask 0 and an or-mask of all ones, so that it shows
// for every option setting; text elements numbered 1, 2, 3 in array order,
// the first one right-aligned beside the left terminal.
std::unique_ptr<GraphDaten> buildDrawing(std::span<const ContactElement> source, std::string_view texts) {
  auto drawing = std::make_unique<GraphDaten>();
  drawing->elements.reserve(source.size());
  std::int32_t textNumber = 0;
  for (const ContactElement& entry : source) {
    GraphElement element;
    element.kind = entry.kind;
    element.x1 = entry.x1;
    element.y1 = entry.y1;
    element.x2 = entry.x2;
    element.y2 = entry.y2;
    element.penKey = 0;
    element.orMask = 0xFFFFFFFFu;
    if (entry.kind == ElementKind::Text) {
      ++textNumber;
      element.text.textNumber = textNumber;
      element.text.alignment = (textNumber == 1) ? 2 : 0;
    }
    drawing->elements.push_back(std::move(element));
  }
  drawing->textBlock.assign(texts.begin(), texts.end());
  return drawing;
}

}  // namespace

void CreateContactMirrorGraphics(Projektdefinition* project) {
  if (project == nullptr) return;
  auto drawings = std::make_unique<ContactDrawings>();
  drawings->normallyOpen = buildDrawing(kNormallyOpen, kNormallyOpenTexts);
  drawings->normallyClosed = buildDrawing(kNormallyClosed, kNormallyClosedTexts);
  drawings->changeover = buildDrawing(kChangeover, kChangeoverTexts);
  project->contactDrawings = std::move(drawings);
}

ContactDrawings* ensureContactMirrorGraphics(Projektdefinition* project) {
  if (project == nullptr) return nullptr;
  if (project->contactDrawings == nullptr) CreateContactMirrorGraphics(project);
  return project->contactDrawings.get();
}

const GraphDaten* contactMirrorDrawing(const ContactDrawings* drawings, std::uint8_t kind) {
  if (drawings == nullptr) return nullptr;
  switch (kind) {
    case ContactKind::NormallyOpen:
      return drawings->normallyOpen.get();
    case ContactKind::NormallyClosed:
      return drawings->normallyClosed.get();
    case ContactKind::Changeover:
      return drawings->changeover.get();
    default:
      return nullptr;
  }
}

std::int32_t ContactMirrorHeight(const Spiegelkontaktdefinition* rows) {
  std::int32_t height = 0;
  for (const Spiegelkontaktdefinition* row = rows; row != nullptr; row = row->next) {
    if (row->kind == ContactKind::Changeover && height != 0) height += 25;
    height += 30;
  }
  return std::max<std::int32_t>(height, 30);
}

}  // namespace kd
