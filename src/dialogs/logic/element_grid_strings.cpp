// The grid's row texts in the program's string table: per element kind a
// base id (base + 0 the kind's name, + 1 the coordinates title, + 2 to + 4
// the coordinate headings, + 10 upwards the point rows and "Seitenoffset",
// + 20 the properties title, + 21 the value heading, + 30 upwards the
// property rows), and the page-assignment texts 3001 to 3003.
#include <map>
#include <string>

#include "dialogs/logic/element_grid.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

using namespace cp1252;

// Row texts of one element kind, which buildTable spreads over string ids counted from `base`. The
// bases lie at least 100 apart, and the longest kind, text with twelve property rows, ends at
// 1441, so the id ranges never overlap.
struct KindTexts {
  int base;
  std::string_view name;
  std::string_view title;
  // When false, ids base + 2 to base + 4 stay absent and ElementGridString answers null for them,
  // as for the group's 2102.
  bool headings;
  // The position fixes the id: with base 1000, "Punkt 2" becomes 1011 and the offset row 1012.
  // More than ten entries would run into the properties title at base + 20.
  std::vector<std::string_view> points;  // point rows, then the page-offset row(s)
  std::string_view propertiesTitle;
  // Order matters here too, since an insertion shifts every later id. RowOf picks the edited field
  // from the first two letters, so a renamed text can land on another field or on none.
  std::vector<std::string_view> properties;
};

std::map<int, std::string> buildTable() {
  // The write-back compares a row's name with exactly this text to tell the page offset from a
  // point, so both places must change together.
  constexpr std::string_view kOffset = "Seitenoffset";
  const std::vector<std::string_view> drawnRows = {"Farbe", "Stift", "Fixiert"};
  // "Farbe" and "Füllfarbe" both count as the colour row, because RowOf accepts "a" or the single
  // 1252 byte of "ü" after the "F". In another encoding the filled kinds would lose their colour
  // row.
  const std::vector<std::string_view> filledRows = {"Füllfarbe"_w1252, "Stift", "Fixiert"};
  const std::vector<KindTexts> kinds = {
      {1000, "Linie", "Linienkoordinaten", true, {"Punkt 1", "Punkt 2", kOffset}, "Linieneigenschaften", drawnRows},
      {4100,
       "Bezier",
       "Koordinaten vom Bezier",
       true,
       {"Anfangspunkt", "Kontrollpunkt 1", "Kontrollpunkt 2", "Endpunkt", kOffset},
       "Eigenschaft vom Bezier",
       drawnRows},
      {1100,
       "Viereck",
       "Koordinaten vom Viereck",
       true,
       {"Punkt 1", "Punkt 2", "Punkt 3", "Punkt 4", kOffset},
       "Eigenschaft vom Viereck",
       filledRows},
      {1200,
       "Dreieck",
       "Koordinaten vom Dreieck",
       true,
       {"Punkt 1", "Punkt 2", "Punkt 3", kOffset},
       "Eigenschaft vom Dreieck",
       filledRows},
      // 1312, a second page-offset row, lies beyond the ellipse's one point.
      {1300,
       "Kreis",
       "Kreiskoordinaten",
       true,
       {"Position", kOffset, kOffset},
       "Kreiseigenschaften",
       {"Breite", "Höhe"_w1252, "Füllfarbe"_w1252, "Stift", "Fixiert"}},
      {1400,
       "Text",
       "Textkoordinaten",
       true,
       {"Position", kOffset},
       "Texteigenschaften",
       {"Text", "Ausrichtung", "Breite", "Höhe"_w1252, "Schriftgröße"_w1252, "Drehung", "Farbe", "Rahmen", "Stift",
        "Fixiert", "Rotationsfreigabe", "Alternativtext"}},
      {1500,
       "Kontakt",
       "Kontakteigenschaften",
       true,
       {"Kontaktpunkt", "Richtungspunkt", kOffset},
       "Verhaltenseigenschaften",
       {"Sichtbar", "Sammelschienenfreigabe", "Fixiert"}},
      {2000, "Referenzpunkt", "Referenzpunkt", true, {"Koordinaten"}, "Eigenschaften", {"Fixiert"}},
      {1800, "Titel", "Titelkoordinaten", true, {"Bezugspunkt", kOffset}, "Eigenschaften", {"Text", "Ausrichtung"}},
      {1900, "Wert", "Wertkoordinaten", true, {"Bezugspunkt", kOffset}, "Eigenschaften", {"Ausrichtung"}},
      {2100, "Gruppe", "Gruppe", false, {}, "Eigenschaften", {"Fixiert"}},
  };
  std::map<int, std::string> table;
  for (const KindTexts& kind : kinds) {
    table[kind.base] = std::string(kind.name);
    table[kind.base + 1] = std::string(kind.title);
    if (kind.headings) {
      table[kind.base + 2] = "Von";
      table[kind.base + 3] = "X";
      table[kind.base + 4] = "Y";
    }
    for (std::size_t position = 0; position < kind.points.size(); ++position) {
      table[kind.base + 10 + static_cast<int>(position)] = std::string(kind.points[position]);
    }
    table[kind.base + 20] = std::string(kind.propertiesTitle);
    table[kind.base + 21] = "Wert";
    for (std::size_t position = 0; position < kind.properties.size(); ++position) {
      table[kind.base + 30 + static_cast<int>(position)] = std::string(kind.properties[position]);
    }
  }
  table[3001] = "Seitenzuordnung";
  table[3002] = "Bedingung";
  table[3003] = "Seite";
  return table;
}

}  // namespace

// The table is built on the first call and never changed afterwards, so a returned pointer stays
// valid until the program ends. A kind without texts has base 0, and its small ids find nothing
// and give null.
const char* ElementGridString(int id) {
  static const std::map<int, std::string> table = buildTable();
  const auto found = table.find(id);
  return found == table.end() ? nullptr : found->second.c_str();
}

}  // namespace kd
