// The drawings of the standard library's symbols and its groups and
// components (see standard_library.h). Coordinates are tenths of a
// millimetre around the reference point; y grows downwards. Contacts are
// drawn upright: their pins lie 5 mm above and below the reference point.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/library_database.h"
#include "library/standard_library/standard_library.h"
#include "model/catalogue_records.h"
#include "model/chunk_writer.h"
#include "model/graph_data.h"
#include "model/record_factories.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

std::uint64_t firstId() {
  std::uint64_t bits;
  std::memcpy(&bits, &kStandardLibraryDate, sizeof bits);
  return bits;
}

// IDs by range: groups from 1, symbols from 100, components from 300.
std::uint64_t groupId(int index) {
  return firstId() + 1 + static_cast<std::uint64_t>(index);
}
std::uint64_t symbolId(int index) {
  return firstId() + 100 + static_cast<std::uint64_t>(index);
}
std::uint64_t componentId(int index) {
  return firstId() + 300 + static_cast<std::uint64_t>(index);
}

// The plain contacts keep the IDs by which the contact mirror knows them: a
// reference picked on one of them presets the row's kind.
struct KnownContact {
  const char* name;  // UTF-8
  std::uint64_t id;
};
const KnownContact kKnownContacts[] = {
    {"Schließer", 0x3E1E1710AC180000ULL},
    {"Öffner", 0x3E1E187896140000ULL},
    {"Wechsler", 0x3F9B1519C4B50000ULL},
};
// The symbol's ID: a known contact's, else the next of the symbol range.
std::uint64_t symbolIdOf(const char* name, int index) {
  for (const KnownContact& known : kKnownContacts) {
    if (std::strcmp(known.name, name) == 0) return known.id;
  }
  return symbolId(index);
}

constexpr std::uint32_t kAllOptions = 0xFFFFFFFFu;
constexpr std::int32_t kDashedPen = 1;         // built-in pen "Gestrichelt"
constexpr std::int32_t kBlackFill = 0x010101;  // 0 means "not filled"
// Text flags: taken from the alternative texts.
constexpr std::uint32_t kFromAlternatives = 0x01;
constexpr std::int16_t kEveryPage = 3;

// One symbol's drawing, element by element, and its field texts.
class Drawing {
 public:
  Drawing() : m_drawing(std::make_unique<GraphDaten>()) {
    // Copied for editing around a point inside the edit sheet.
    m_drawing->field0 = 500;
    m_drawing->field4 = 500;
    GraphElement& reference = add(ElementKind::Referenz, 0, 0, 0, 0);
    reference.pageCondition = kEveryPage;
  }

  // Following elements belong to this page of the symbol.
  void page(std::int16_t number, const char* name) {
    m_page = number;
    const std::string text = cp1252::fromUtf8(name);
    m_drawing->pageNames.insert(m_drawing->pageNames.end(), text.begin(), text.end());
    m_drawing->pageNames.push_back('\0');
  }

  void line(int x1, int y1, int x2, int y2) { add(ElementKind::Linie, x1, y1, x2, y2); }
  void dashed(int x1, int y1, int x2, int y2) { add(ElementKind::Linie, x1, y1, x2, y2).penKey = kDashedPen; }
  // Lines through the points in turn.
  void path(std::initializer_list<std::pair<int, int>> points) {
    const std::pair<int, int>* previous = nullptr;
    for (const auto& point : points) {
      if (previous != nullptr) line(previous->first, previous->second, point.first, point.second);
      previous = &point;
    }
  }
  void rect(int x1, int y1, int x2, int y2, std::int32_t fill = 0) { quad(x1, y1, x2, y1, x2, y2, x1, y2, fill); }
  void quad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, std::int32_t fill = 0) {
    GraphElement& shape = add(ElementKind::Viereck, x1, y1, x2, y2);
    shape.shape.x3 = x3;
    shape.shape.y3 = y3;
    shape.shape.x4 = x4;
    shape.shape.y4 = y4;
    shape.shape.colour = fill;
  }
  void triangle(int x1, int y1, int x2, int y2, int x3, int y3, std::int32_t fill = 0) {
    GraphElement& shape = add(ElementKind::Dreieck, x1, y1, x2, y2);
    shape.shape.x3 = x3;
    shape.shape.y3 = y3;
    shape.shape.colour = fill;
  }
  void circle(int cx, int cy, int radius, std::int32_t fill = 0, std::int32_t pen = 0) {
    GraphElement& shape = add(ElementKind::Ellipse, cx - radius, cy - radius, cx + radius, cy + radius);
    shape.shape.colour = fill;
    shape.penKey = pen;
  }
  void ellipse(int x1, int y1, int x2, int y2, std::int32_t pen = 0) {
    add(ElementKind::Ellipse, x1, y1, x2, y2).penKey = pen;
  }
  // A cubic curve from (x1, y1) to (x4, y4) pulled towards the two middle points.
  void curve(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    GraphElement& shape = add(ElementKind::Bezier, x1, y1, x2, y2);
    shape.shape.x3 = x3;
    shape.shape.y3 = y3;
    shape.shape.x4 = x4;
    shape.shape.y4 = y4;
  }
  // A text in the box; its number in the text block.
  int text(int x1, int y1, int x2, int y2, const char* utf8, std::uint8_t alignment, std::uint32_t flags = 0) {
    GraphElement& element = add(ElementKind::Text, x1, y1, x2, y2);
    element.text.alignment = alignment;
    element.text.flags = flags;
    element.text.lineCount = 1;
    element.text.textNumber = ++m_texts;
    const std::string text = cp1252::fromUtf8(utf8);
    m_drawing->textBlock.insert(m_drawing->textBlock.end(), text.begin(), text.end());
    m_drawing->textBlock.push_back('\0');
    return m_texts;
  }
  // A pin at (x, y) whose lead runs towards (towardsX, towardsY), labelled
  // with a terminal marking beside the lead (none for an empty one). The
  // marking may be replaced by an alternative text set.
  void pin(int number, int x, int y, int towardsX, int towardsY, const char* marking) {
    int label = 0;
    if (marking != nullptr && *marking != '\0') {
      if (towardsX == x) {
        // A vertical lead: the marking to its left, near the pin.
        const int top = y < towardsY ? y + 2 : y - 22;
        label = text(x - 40, top, x - 4, top + 20, marking, 2, kFromAlternatives);
      } else {
        // A horizontal lead: the marking above it.
        const int left = x < towardsX ? x + 2 : x - 38;
        label = text(left, y - 22, left + 36, y - 2, marking, x < towardsX ? 0 : 2, kFromAlternatives);
      }
    }
    GraphElement& element = add(ElementKind::Kontakt, x, y, towardsX, towardsY);
    element.contact.pinNumber = number;
    element.contact.labelText = label;
  }
  // A pin with its lead drawn.
  void lead(int number, int x, int y, int towardsX, int towardsY, const char* marking) {
    line(x, y, towardsX, towardsY);
    pin(number, x, y, towardsX, towardsY, marking);
  }
  // Where the title and the value of a placed symbol go (left aligned).
  void labels(int x, int y) {
    m_labelled = true;
    add(ElementKind::Titelposition, x, y + 15, 0, 0).pageCondition = kEveryPage;
    add(ElementKind::Wertposition, x, y + 55, 0, 0).pageCondition = kEveryPage;
    m_titleX = x;
    m_titleY = y;
  }
  // An alternative text set: choice `value` gives the texts for the texts
  // numbered from `first` in turn.
  void alternatives(int value, int first, std::initializer_list<const char*> texts) {
    int index = first;
    for (const char* text : texts) {
      AddAltText(&m_drawing->altTexts, index++, cp1252::fromUtf8(text).c_str(), value);
    }
  }

  std::int32_t titleX() const { return m_titleX; }
  std::int32_t titleY() const { return m_titleY; }
  std::unique_ptr<GraphDaten> take() {
    if (!m_labelled) labels(m_titleX, m_titleY);
    return std::move(m_drawing);
  }

 private:
  GraphElement& add(std::uint8_t kind, int x1, int y1, int x2, int y2) {
    GraphElement element;
    element.kind = kind;
    element.x1 = x1;
    element.y1 = y1;
    element.x2 = x2;
    element.y2 = y2;
    element.orMask = kAllOptions;
    element.page = m_page;
    m_drawing->elements.push_back(std::move(element));
    return m_drawing->elements.back();
  }

  std::unique_ptr<GraphDaten> m_drawing;
  std::int16_t m_page = 0;
  int m_texts = 0;
  bool m_labelled = false;
  std::int32_t m_titleX = 30;
  std::int32_t m_titleY = -25;
};

// --- parts shared by several symbols ---

// Pins 5 mm above and below (x, 0), leads to 2 mm from the middle.
void contactLeads(Drawing& d, int x, int upperPin, int lowerPin, const char* upper, const char* lower) {
  d.lead(upperPin, x, -50, x, -20, upper);
  d.lead(lowerPin, x, 50, x, 20, lower);
}
// A make contact (normally open) at x; the blade's middle is (x - 7, 0).
void makeContact(Drawing& d, int x, int upperPin, int lowerPin, const char* upper, const char* lower) {
  contactLeads(d, x, upperPin, lowerPin, upper, lower);
  d.line(x, 20, x - 15, -22);
}
// A break contact (normally closed) at x; the blade's middle is (x + 7, 0).
void breakContact(Drawing& d, int x, int upperPin, int lowerPin, const char* upper, const char* lower) {
  contactLeads(d, x, upperPin, lowerPin, upper, lower);
  d.line(x, -20, x + 12, -20);
  d.line(x, 20, x + 15, -25);
}
// The circuit-breaker cross on the fixed contact of a make contact at x.
void breakerCross(Drawing& d, int x) {
  d.line(x - 5, -25, x + 5, -15);
  d.line(x - 5, -15, x + 5, -25);
}
// An actuator joined to the blade by a dashed line ending at `end`.
void pushActuator(Drawing& d, int from, int end) {
  d.dashed(from, 0, end, 0);
  d.path({{end + 5, -10}, {end, -10}, {end, 10}, {end + 5, 10}});
}
void turnActuator(Drawing& d, int from, int end) {
  d.dashed(from, 0, end, 0);
  d.path({{end - 6, -10}, {end, -10}, {end, 10}, {end + 6, 10}});
}
void mushroomActuator(Drawing& d, int from, int end) {
  d.dashed(from, 0, end, 0);
  d.line(end, -12, end, 12);
  d.curve(end, -12, end - 16, -12, end - 16, 12, end, 12);
}
// A box at the end of a dashed line with a letter in it (pressure, temperature).
void sensingActuator(Drawing& d, int from, const char* letter) {
  d.dashed(from, 0, -35, 0);
  d.rect(-57, -11, -35, 11);
  d.text(-56, -9, -36, 9, letter, 1);
}
// A coil box with its two pins A1 and A2; the designation clear of the box.
void coil(Drawing& d) {
  d.rect(-25, -15, 25, 15);
  d.lead(1, 0, -50, 0, -15, "A1");
  d.lead(2, 0, 50, 0, 15, "A2");
}
void labelledCoil(Drawing& d) {
  coil(d);
  d.labels(35, -25);
}
// Three make contacts 5 mm apart, joined by a dashed line; pins 1 to 6.
void threePoles(Drawing& d, bool crosses, int firstPin) {
  static const char* const kMarkings[6] = {"1", "2", "3", "4", "5", "6"};
  for (int pole = 0; pole < 3; ++pole) {
    const int x = -50 + pole * 50;
    makeContact(d, x, firstPin + 2 * pole, firstPin + 2 * pole + 1, kMarkings[2 * pole], kMarkings[2 * pole + 1]);
    if (crosses) breakerCross(d, x);
  }
  d.dashed(-57, 0, 43, 0);
}
// A thermal release (a rectangular bend in the conductor) at x from y1 to y2.
void thermalBend(Drawing& d, int x, int y1, int y2, int width) {
  d.path({{x, y1}, {x + width, y1}, {x + width, y2}, {x, y2}});
}

// --- the symbols ---

struct SymbolEntry {
  const char* name;     // UTF-8
  int group;            // index into kSymbolGroups
  const char* title;    // designation template, empty for none
  std::uint32_t flags;  // bit 0 cross-references, bit 1 fuse overview
  std::function<void(Drawing&)> draw;
};

constexpr std::uint32_t kCross = 1;
constexpr std::uint32_t kFuse = 2;

// The sub-groups of "Standardsymbole" and "Standardbauteile".
const char* const kSymbolGroups[] = {"Kontakte",    "Spulen und Relais",   "Schutzgeräte", "Leistung",
                                     "Meldegeräte", "Klemmen und Stecker", "SPS",          "Allgemein"};
const char* const kComponentGroups[] = {"Schaltgeräte", "Schutzgeräte", "Klemmen"};
enum SymbolGroup { kContacts, kCoils, kProtection, kPower, kSignals, kTerminals, kPlc, kGeneral };

// Auxiliary contact markings a contactor's or relay's contacts take.
void makeAlternatives(Drawing& d) {
  d.alternatives(1, 1, {"13", "14"});
  d.alternatives(2, 1, {"23", "24"});
  d.alternatives(3, 1, {"33", "34"});
  d.alternatives(4, 1, {"43", "44"});
}
void breakAlternatives(Drawing& d) {
  d.alternatives(1, 1, {"21", "22"});
  d.alternatives(2, 1, {"31", "32"});
  d.alternatives(3, 1, {"41", "42"});
  d.alternatives(4, 1, {"95", "96"});  // the overload relay's contact
}

// The pages of the contactor: coil, main contacts, auxiliary contacts.
void contactor(Drawing& d) {
  d.page(0, "Spule");
  coil(d);
  d.page(1, "Hauptkontakte");
  threePoles(d, false, 3);
  d.page(2, "Hilfsschließer");
  makeContact(d, 0, 9, 10, "13", "14");
  d.page(3, "Hilfsöffner");
  breakContact(d, 0, 11, 12, "21", "22");
  d.labels(65, -25);  // clear of the main contacts' third pole (x = 50)
}

std::vector<SymbolEntry> symbolEntries() {
  std::vector<SymbolEntry> entries;
  const auto add = [&](const char* name, int group, const char* title, std::uint32_t flags,
                       std::function<void(Drawing&)> draw) {
    entries.push_back(SymbolEntry{name, group, title, flags, std::move(draw)});
  };
  // Contacts and switches.
  add("Schließer", kContacts, "-K%C", kCross, [](Drawing& d) {
    makeContact(d, 0, 1, 2, "13", "14");
    makeAlternatives(d);
  });
  add("Öffner", kContacts, "-K%C", kCross, [](Drawing& d) {
    breakContact(d, 0, 1, 2, "21", "22");
    breakAlternatives(d);
  });
  add("Wechsler", kContacts, "-K%C", kCross, [](Drawing& d) {
    d.lead(1, 0, 50, 0, 20, "11");
    d.lead(2, -25, -50, -25, -20, "12");
    d.line(-25, -20, -10, -20);
    d.lead(3, 25, -50, 25, -20, "14");
    d.line(25, -20, 10, -20);
    d.line(0, 20, -20, -24);
    d.alternatives(1, 1, {"21", "22", "24"});
    d.alternatives(2, 1, {"31", "32", "34"});
  });
  add("Taster Schließer", kContacts, "-S%C", kCross, [](Drawing& d) {
    makeContact(d, 0, 1, 2, "13", "14");
    pushActuator(d, -8, -35);
    makeAlternatives(d);
  });
  add("Taster Öffner", kContacts, "-S%C", kCross, [](Drawing& d) {
    breakContact(d, 0, 1, 2, "11", "12");
    pushActuator(d, 6, -35);
    breakAlternatives(d);
  });
  add("Not-Halt", kContacts, "-S%C", kCross, [](Drawing& d) {
    breakContact(d, 0, 1, 2, "11", "12");
    mushroomActuator(d, 6, -35);
    breakAlternatives(d);
  });
  add("Wahlschalter", kContacts, "-S%C", kCross, [](Drawing& d) {
    makeContact(d, 0, 1, 2, "13", "14");
    turnActuator(d, -8, -35);
    makeAlternatives(d);
  });
  add("Positionsschalter", kContacts, "-B%C", kCross, [](Drawing& d) {
    makeContact(d, 0, 1, 2, "13", "14");
    d.triangle(-8, 0, -20, -7, -20, 7);
    makeAlternatives(d);
  });
  add("Druckschalter", kContacts, "-B%C", kCross, [](Drawing& d) {
    makeContact(d, 0, 1, 2, "13", "14");
    sensingActuator(d, -8, "p");
  });
  add("Temperaturschalter", kContacts, "-B%C", kCross, [](Drawing& d) {
    makeContact(d, 0, 1, 2, "13", "14");
    sensingActuator(d, -8, "t°");
  });
  add("Schließer anzugsverzögert", kContacts, "-K%C", kCross, [](Drawing& d) {
    makeContact(d, 0, 1, 2, "17", "18");
    // The delay: a half circle on a stem, opening away from the blade.
    d.line(-8, 0, -25, 0);
    d.curve(-25, -10, -37, -10, -37, 10, -25, 10);
    d.alternatives(1, 1, {"27", "28"});
  });
  add("Schließer abfallverzögert", kContacts, "-K%C", kCross, [](Drawing& d) {
    makeContact(d, 0, 1, 2, "17", "18");
    d.line(-8, 0, -33, 0);
    d.curve(-25, -10, -13, -10, -13, 10, -25, 10);
    d.alternatives(1, 1, {"27", "28"});
  });

  // Coils and relays.
  add("Schützspule", kCoils, "-Q%C", kCross, labelledCoil);
  add("Hilfsschützspule", kCoils, "-K%C", kCross, labelledCoil);
  add("Zeitrelais anzugsverzögert", kCoils, "-K%C", kCross, [](Drawing& d) {
    coil(d);
    d.rect(-50, -15, -25, 15);
    d.line(-50, -15, -25, 15);
    d.line(-50, 15, -25, -15);
    d.labels(35, -25);
  });
  add("Zeitrelais abfallverzögert", kCoils, "-K%C", kCross, [](Drawing& d) {
    coil(d);
    d.rect(-50, -15, -25, 15, kBlackFill);
    d.labels(35, -25);
  });
  add("Schütz", kCoils, "-Q%C", kCross, contactor);
  add("Hauptkontakte 3-polig", kPower, "-Q%C", kCross, [](Drawing& d) {
    threePoles(d, false, 1);
    d.labels(65, -25);
  });

  // Protection.
  add("Sicherung", kProtection, "-F%C", kCross | kFuse, [](Drawing& d) {
    d.rect(-10, -25, 10, 25);
    d.lead(1, 0, -50, 0, 25, "1");
    d.pin(2, 0, 50, 0, 25, "2");
    d.line(0, 50, 0, 25);
  });
  add("Leitungsschutzschalter 1-polig", kProtection, "-F%C", kCross | kFuse, [](Drawing& d) {
    makeContact(d, 0, 1, 2, "1", "2");
    breakerCross(d, 0);
    d.dashed(-8, 0, -35, 0);
    d.rect(-57, -11, -35, 11);
    d.text(-56, -9, -36, 9, "I>", 1);
  });
  add("Leistungsschalter 3-polig", kProtection, "-Q%C", kCross | kFuse, [](Drawing& d) {
    threePoles(d, true, 1);
    d.dashed(-57, 0, -80, 0);
    d.rect(-102, -11, -80, 11);
    d.text(-101, -9, -81, 9, "I>", 1);
    d.labels(65, -25);
  });
  add("Motorschutzschalter", kProtection, "-Q%C", kCross | kFuse, [](Drawing& d) {
    threePoles(d, true, 1);
    d.dashed(-57, 0, -80, 0);
    d.rect(-102, -24, -80, -2);
    d.text(-101, -22, -81, -4, "I>", 1);
    d.rect(-102, 2, -80, 24);
    thermalBend(d, -96, 19, 7, 12);
    d.line(-96, 19, -96, 22);
    d.line(-96, 7, -96, 4);
    d.labels(65, -25);
  });
  add("Motorschutzrelais", kProtection, "-F%C", kCross, [](Drawing& d) {
    static const char* const kMarkings[6] = {"1", "2", "3", "4", "5", "6"};
    for (int pole = 0; pole < 3; ++pole) {
      const int x = -50 + pole * 50;
      d.lead(1 + 2 * pole, x, -50, x, -12, kMarkings[2 * pole]);
      d.lead(2 + 2 * pole, x, 50, x, 12, kMarkings[2 * pole + 1]);
      thermalBend(d, x, -12, 12, 12);
    }
    d.rect(-62, -22, 72, 22);
    d.labels(80, -25);
  });
  add("FI-Schutzschalter", kProtection, "-F%C", kCross, [](Drawing& d) {
    // The summation ring sits where the lower markings would go.
    makeContact(d, -25, 1, 2, "1", "");
    makeContact(d, 25, 3, 4, "N", "");
    d.dashed(-32, 0, 18, 0);
    d.ellipse(-40, 27, 40, 39);
    d.path({{-40, 33}, {-65, 33}, {-65, 11}});
    d.dashed(-32, 0, -55, 0);
    d.rect(-76, -11, -55, 11);
    d.text(-75, -9, -56, 9, "FI", 1);
    d.labels(55, -25);
  });

  // Power.
  add("Drehstrommotor", kPower, "-M%C", kCross, [](Drawing& d) {
    d.circle(0, 0, 60);
    d.lead(1, -50, -100, -50, -33, "U1");
    d.lead(2, 0, -100, 0, -60, "V1");
    d.lead(3, 50, -100, 50, -33, "W1");
    d.text(-30, -32, 30, 2, "M", 1);
    d.text(-30, 4, 30, 34, "3~", 1);
    d.labels(70, -25);
  });
  add("Wechselstrommotor", kPower, "-M%C", kCross, [](Drawing& d) {
    d.circle(0, 0, 40);
    d.lead(1, -25, -75, -25, -31, "L");
    d.lead(2, 25, -75, 25, -31, "N");
    d.text(-25, -22, 25, 2, "M", 1);
    d.text(-25, 4, 25, 28, "1~", 1);
    d.labels(50, -25);
  });
  add("Transformator", kPower, "-T%C", kCross, [](Drawing& d) {
    d.circle(0, -22, 30);
    d.circle(0, 22, 30);
    d.lead(1, -25, -100, -25, -39, "1U1");
    d.lead(2, 25, -100, 25, -39, "1U2");
    d.lead(3, -25, 100, -25, 39, "2U1");
    d.lead(4, 25, 100, 25, 39, "2U2");
    d.labels(40, -25);
  });
  add("Netzgerät", kPower, "-T%C", kCross, [](Drawing& d) {
    d.rect(-50, -40, 50, 40);
    d.line(-50, 40, 50, -40);
    d.text(-46, -36, -6, -6, "~", 1);
    d.text(6, 6, 46, 36, "=", 1);
    d.lead(1, -25, -75, -25, -40, "L");
    d.lead(2, 25, -75, 25, -40, "N");
    d.lead(3, -25, 75, -25, 40, "+");
    d.lead(4, 25, 75, 25, 40, "-");
    d.labels(60, -25);
  });

  // Signalling.
  add("Meldeleuchte", kSignals, "-P%C", kCross, [](Drawing& d) {
    d.circle(0, 0, 20);
    d.line(-14, -14, 14, 14);
    d.line(-14, 14, 14, -14);
    d.lead(1, 0, -50, 0, -20, "X1");
    d.lead(2, 0, 50, 0, 20, "X2");
  });
  add("Hupe", kSignals, "-P%C", kCross, [](Drawing& d) {
    d.rect(-32, -12, -18, 12);
    d.quad(-18, -12, 0, -25, 0, 25, -18, 12);
    d.lead(1, -25, -50, -25, -12, "1");
    d.lead(2, -25, 50, -25, 12, "2");
  });

  // Terminals and connectors.
  add("Klemme", kTerminals, "-X%C", 0, [](Drawing& d) {
    d.circle(0, 0, 8);
    d.lead(1, 0, -25, 0, -8, "");
    d.lead(2, 0, 25, 0, 8, "");
    d.labels(15, -20);
  });
  add("Schutzleiterklemme", kTerminals, "-X%C", 0, [](Drawing& d) {
    d.circle(0, 0, 8);
    d.line(-8, 0, 8, 0);
    d.lead(1, 0, -25, 0, -8, "");
    d.lead(2, 0, 25, 0, 8, "");
    d.text(-42, -2, -12, 18, "PE", 2);
    d.labels(15, -20);
  });
  add("Steckverbindung", kTerminals, "-X%C", 0, [](Drawing& d) {
    d.lead(1, 0, -50, 0, -14, "1");
    d.curve(-12, 0, -12, -18, 12, -18, 12, 0);
    d.lead(2, 0, 50, 0, 10, "1");
    d.rect(-3, -8, 3, 10, kBlackFill);
  });

  // PLC channels: a box with the channel's kind and address; the address
  // can be chosen among alternative texts. A controller processes signals:
  // letter K, as a relay.
  const auto channel = [&](const char* name, const char* kind, const char* address, bool input,
                           std::initializer_list<const char*> more) {
    std::vector<const char*> others(more);
    add(name, kPlc, "-K%C", kCross, [kind, address, input, others](Drawing& d) {
      d.rect(-50, -25, 50, 25);
      d.text(-46, -21, 0, -1, kind, 0);
      const int addressText = d.text(-46, 1, 46, 21, address, 0, kFromAlternatives);
      if (input) {
        d.lead(1, 0, -50, 0, -25, "");
      } else {
        d.lead(1, 0, 50, 0, 25, "");
      }
      int value = 1;
      for (const char* other : others) d.alternatives(value++, addressText, {other});
      d.labels(60, -25);
    });
  };
  channel("SPS Digitaleingang", "DI", "E0.0", true, {"E0.1", "E0.2", "E0.3"});
  channel("SPS Digitalausgang", "DO", "A0.0", false, {"A0.1", "A0.2", "A0.3"});
  channel("SPS Analogeingang", "AI", "EW64", true, {"EW66", "EW68", "EW70"});
  channel("SPS Analogausgang", "AO", "AW64", false, {"AW66", "AW68", "AW70"});

  // General.
  add("Erde", kGeneral, "", 0, [](Drawing& d) {
    d.lead(1, 0, -25, 0, 0, "");
    d.line(-20, 0, 20, 0);
    d.line(-13, 7, 13, 7);
    d.line(-6, 14, 6, 14);
  });
  add("Schutzerde", kGeneral, "", 0, [](Drawing& d) {
    d.lead(1, 0, -50, 0, 0, "");
    d.line(-20, 0, 20, 0);
    d.line(-13, 7, 13, 7);
    d.line(-6, 14, 6, 14);
    d.circle(0, 5, 27);
  });
  add("Schirm", kGeneral, "", 0, [](Drawing& d) {
    d.ellipse(-50, -12, 50, 12, kDashedPen);
    d.lead(1, 0, 50, 0, 12, "");
  });
  add("Kabelkennzeichnung", kGeneral, "-W%C", 0, [](Drawing& d) {
    // The designation right of the stroke, not on it.
    d.line(-60, 15, 60, -15);
    d.labels(70, -40);
  });
  add("Näherungsschalter induktiv", kGeneral, "-B%C", kCross, [](Drawing& d) {
    d.rect(-25, -25, 25, 25);
    d.quad(0, -18, 18, 0, 0, 18, -18, 0);
    d.line(-8, 0, 8, 0);
    d.lead(1, 0, -50, 0, -25, "BN");
    d.lead(2, 0, 50, 0, 25, "BU");
    d.lead(3, 75, 0, 25, 0, "BK");
    // Below the output lead, where a wire to BK does not cross it.
    d.labels(30, 20);
  });
  return entries;
}

struct ComponentEntry {
  const char* name;
  int group;
  const char* type;
  const char* internal;
  const char* symbol;
  std::int32_t page;
  std::int32_t width, height, depth;  // whole millimetres, as the component dialog shows them
};

const ComponentEntry kComponentEntries[] = {
    {"Schütz 4 kW 24 V DC", 0, "AC-3 4 kW, Spule 24 V DC, 1 Schließer", "STD-1001", "Schütz", 0, 45, 85, 90},
    {"Motorschutzschalter 1,0 - 1,6 A", 1, "Einstellbereich 1,0 - 1,6 A", "STD-2001", "Motorschutzschalter", 0, 45, 90,
     95},
    {"Durchgangsklemme 2,5 mm²", 2, "Zugfeder, 2,5 mm², grau", "STD-3001", "Klemme", 0, 5, 48, 36},
    {"Schutzleiterklemme 2,5 mm²", 2, "Zugfeder, 2,5 mm², grün-gelb", "STD-3002", "Schutzleiterklemme", 0, 5, 48, 36},
};

template <std::size_t Size>
void copyName(const char* utf8, char (&field)[Size]) {
  CopyFixedText(cp1252::fromUtf8(utf8).c_str(), field);
}

}  // namespace

StandardLibrary::StandardLibrary() {
  // The six roots, as every library holds them.
  static const struct {
    const char* name;
    std::uint8_t art;
  } kRoots[6] = {{"Favoriten", kSymbolRoot},           {"Benutzersymbole", kSymbolRoot},
                 {"Standardsymbole", kSymbolRoot},     {"Favoriten", kComponentRoot},
                 {"Benutzerbauteile", kComponentRoot}, {"Standardbauteile", kComponentRoot}};
  const auto addGroup = [this](std::uint64_t id, const std::string& name, std::uint8_t art) {
    auto* group = new Gruppendefinition;
    group->id = id;
    group->name = name;
    group->nameLength = static_cast<std::int32_t>(name.size());
    group->art = art;
    appendToList(m_groups, group);
  };
  for (std::uint64_t index = 0; index < 6; ++index) addGroup(index + 1, kRoots[index].name, kRoots[index].art);
  int groupIndex = 0;
  std::vector<std::uint64_t> symbolGroups;
  for (const char* name : kSymbolGroups) {
    symbolGroups.push_back(groupId(groupIndex++));
    addGroup(symbolGroups.back(), cp1252::fromUtf8(name), kSymbolGroup);
  }
  std::vector<std::uint64_t> componentGroups;
  for (const char* name : kComponentGroups) {
    componentGroups.push_back(groupId(groupIndex++));
    addGroup(componentGroups.back(), cp1252::fromUtf8(name), kComponentGroup);
  }
  // The components' maker: none in particular.
  const std::uint64_t maker = groupId(groupIndex++);
  addGroup(maker, "Allgemein", kMakerGroup);

  int symbolIndex = 0;
  for (const SymbolEntry& entry : symbolEntries()) {
    Drawing drawing;
    entry.draw(drawing);
    auto* symbol = new Symboldefinition;
    copyName(entry.name, symbol->name);
    CopyFixedText(entry.title, symbol->defaultTitle);
    symbol->titleX = drawing.titleX();
    symbol->titleY = drawing.titleY();
    symbol->valueX = drawing.titleX();
    symbol->valueY = drawing.titleY() + 40;
    symbol->objectId = symbolIdOf(entry.name, symbolIndex++);
    symbol->libraryGroupId = static_cast<std::int64_t>(symbolGroups[static_cast<std::size_t>(entry.group)]);
    symbol->changeDate = kStandardLibraryDate;
    symbol->flags = entry.flags;
    symbol->drawing = drawing.take();
    appendToList(m_symbols, symbol);
  }

  int componentIndex = 0;
  for (const ComponentEntry& entry : kComponentEntries) {
    auto* component = new Bauteildefinition;
    component->objectId = componentId(componentIndex++);
    component->libraryGroupId = static_cast<std::int64_t>(componentGroups[static_cast<std::size_t>(entry.group)]);
    component->manufacturerId = static_cast<std::int64_t>(maker);
    component->width = entry.width;
    component->height = entry.height;
    component->depth = entry.depth;
    copyName(entry.name, component->name);
    copyName(entry.type, component->type);
    copyName(entry.internal, component->internalNumber);
    const Symboldefinition* shown = symbol(cp1252::fromUtf8(entry.symbol));
    component->symbolId = shown != nullptr ? shown->objectId : 0;
    component->symbolPage = entry.page;
    component->changeDate = kStandardLibraryDate;
    appendToList(m_components, component);
  }
}

StandardLibrary::~StandardLibrary() {
  freeList(m_groups);
  freeList(m_symbols);
  freeList(m_components);
}

const Symboldefinition* StandardLibrary::symbol(const std::string& name) const {
  for (const Symboldefinition* symbol = m_symbols; symbol != nullptr; symbol = symbol->next) {
    if (name == fixedText(symbol->name)) return symbol;
  }
  return nullptr;
}

std::vector<std::uint8_t> StandardLibrary::backupBytes() const {
  MemoryChunkOutput output;
  if (writeLibraryBackupStream(lists(), output) != BackupError::Written) return {};
  return output.takeBytes();
}

}  // namespace kd
