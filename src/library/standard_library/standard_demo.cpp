// The demo project: a direct-on-line motor starter drawn with the standard
// library's symbols (see standard_library.h).
#include <memory>
#include <string>

#include "geometry/symbol_geometry.h"
#include "library/standard_library/standard_library.h"
#include "model/catalogue_records.h"
#include "model/contact_mirror_graphics.h"
#include "model/definition_import.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/canvas_types.h"
#include "platform/core/cp1252.h"
#include "platform/qt/qt_text_metrics.h"

namespace kd {

namespace {

// Fills an existing project with a wired motor starter: placed symbols, strip terminals,
// connections, a contact mirror and a terminal plan. build() first picks the sheet and the
// terminal strip, because the helpers work on these two members. It then places symbols and
// terminals and passes the returned pointers to the wiring and mirror helpers, which store object
// IDs in the records rather than pointers. Symbol definitions are brought in from the library on
// demand, as symbols are placed.
class DemoBuilder {
 public:
  // The constructor dereferences the project and its first installation, so both must exist
  // beforehand. The references are kept, so the project must not be replaced while the builder is
  // in use.
  DemoBuilder(EditorState& editor, const StandardLibrary& library)
      : m_editor(editor), m_library(library), m_project(*editor.project), m_installation(*m_project.installations) {}

  void build();

 private:
  // The library is asked only when no symbol of the project has this name yet. The name is
  // converted first because stored names are compared byte by byte in cp1252, where "ß" is one
  // byte instead of the two of UTF-8.
  Symboldefinition* definition(const char* utf8Name) {
    const std::string name = cp1252::fromUtf8(utf8Name);
    for (Symboldefinition* own = m_project.symbols; own != nullptr; own = own->next) {
      if (name == fixedText(own->name)) return own;
    }
    return ImportSymbolDefinition(m_editor, &m_project.symbols, m_library.symbol(name), true);
  }
  SymbolListendefinition* place(const char* name, int x, int y, std::int32_t altText = 0) {
    Symboldefinition* shown = definition(name);
    SymbolListendefinition* placed = m_editor.NewPlacedSymbol(&m_project, m_sheet, true, shown->objectId);
    placed->x = x;
    placed->y = y;
    placed->altText = altText;
    TakeLabelDefaults(*placed, *shown);
    // Comes last, once position, alternative text and label defaults of the placed symbol are set.
    UpdatePlacedSymbolBox(m_editor, currentTextMetrics(), m_font, placed, shown);
    return placed;
  }
  // The placed symbol belongs to `owner` (a contact of a device).
  void own(SymbolListendefinition* contact, const SymbolListendefinition* owner) {
    // The reference names object, sheet and installation. It takes the builder's current sheet, so
    // the owner must stand on that sheet too.
    contact->owner =
        std::make_unique<ObjectRef>(ObjectRef{owner->objectId, m_sheet->objectId, m_installation.objectId});
  }
  void function(SymbolListendefinition* placed, const char* utf8) {
    placed->function = std::make_unique<TextField>();
    SetTextField(placed->function.get(), cp1252::fromUtf8(utf8).c_str());
  }
  Blattobjekt* terminal(int x, int y, const char* utf8Function) {
    Blattobjekt* point = m_editor.NewBlattobjekt(m_sheet, SheetObjectType::TerminalPoint, true, m_strip);
    point->x = x;
    point->y = y;
    point->function = std::make_unique<TextField>();
    SetTextField(point->function.get(), cp1252::fromUtf8(utf8Function).c_str());
    return point;
  }
  // Each end is a kind, an object ID and a number: the pin for a symbol, -1 for a terminal point.
  // The wire type is the project's first, so the project needs at least one. No path is set here;
  // the connection is only marked for routing.
  void wire(std::uint8_t fromKind, ObjectId from, std::int32_t fromNumber, std::uint8_t toKind, ObjectId to,
            std::int32_t toNumber) {
    Verbindungsdefinition* connection = m_editor.NewVerbindung(&m_sheet->connections, true, nullptr);
    connection->end1Kind = fromKind;
    connection->end1Target = from;
    connection->end1Number = fromNumber;
    connection->end2Kind = toKind;
    connection->end2Target = to;
    connection->end2Number = toNumber;
    connection->wireKey = m_project.wireTypes->key;
    connection->routeState = RouteState::RouteAnew;
  }
  void pins(const SymbolListendefinition* from, int fromPin, const SymbolListendefinition* to, int toPin) {
    wire(EndKind::Pin, from->objectId, fromPin, EndKind::Pin, to->objectId, toPin);
  }
  void pinToTerminal(const SymbolListendefinition* from, int fromPin, const Blattobjekt* to) {
    wire(EndKind::Pin, from->objectId, fromPin, EndKind::TerminalPoint, to->objectId, -1);
  }
  void terminalToPin(const Blattobjekt* from, const SymbolListendefinition* to, int toPin) {
    wire(EndKind::TerminalPoint, from->objectId, -1, EndKind::Pin, to->objectId, toPin);
  }
  // Appends at the tail, so the rows stand in the order of the calls. The row is allocated here
  // and linked into the mirror's list.
  void mirrorRow(Blattobjekt* mirror, const SymbolListendefinition* contact, std::uint8_t kind) {
    auto* row = new Spiegelkontaktdefinition;
    row->contact = ObjectRef{contact->objectId, m_sheet->objectId, m_installation.objectId};
    row->kind = kind;
    // The holder is the list's head in the mirror for every row, not the preceding row's next
    // pointer.
    row->holder = &mirror->contactRows;
    // Walking the address of the link instead of the row lets an empty list and a filled one be
    // extended by the same assignment.
    Spiegelkontaktdefinition** cell = &mirror->contactRows;
    while (*cell != nullptr) cell = &(*cell)->next;
    *cell = row;
  }

  EditorState& m_editor;
  const StandardLibrary& m_library;
  Projektdefinition& m_project;
  Anlagendefinition& m_installation;
  // Null until build() sets it, as is the strip below; the placing and wiring helpers need them.
  Blattdefinition* m_sheet = nullptr;
  Klemmendefinition* m_strip = nullptr;
  Font m_font;
};

void DemoBuilder::build() {
  CopyFixedText(cp1252::fromUtf8("Motorstarter").c_str(), m_project.name);
  m_sheet = m_installation.sheets;
  CopyFixedText(cp1252::fromUtf8("Motorstarter Direktanlauf").c_str(), m_sheet->name);
  m_sheet->flags |= SheetFlag::HasTab;
  // The new project's strip X1 (or a new one).
  m_strip = m_installation.terminalStrips != nullptr ? m_installation.terminalStrips
                                                     : m_editor.NewKlemme(&m_installation, nullptr, false, false);

  // The devices first: the contacts that belong to them show their
  // designations, which are numbered in the sheet's list order.
  SymbolListendefinition* breaker = place("Leistungsschalter 3-polig", 500, 550);
  SymbolListendefinition* coil = place("Schützspule", 1500, 1450);
  SymbolListendefinition* overload = place("Motorschutzrelais", 500, 1050);
  SymbolListendefinition* motor = place("Drehstrommotor", 500, 1550);
  function(motor, "Pumpe");
  SymbolListendefinition* fuse = place("Leitungsschutzschalter 1-polig", 1500, 450);
  function(fuse, "Steuerspannung");
  SymbolListendefinition* stop = place("Taster Öffner", 1500, 850);
  function(stop, "Aus");
  SymbolListendefinition* start = place("Taster Schließer", 1500, 1100);
  function(start, "Ein");
  SymbolListendefinition* lamp = place("Meldeleuchte", 1900, 1450);
  function(lamp, "Betrieb");
  // The contacts of the contactor and of the overload relay.
  SymbolListendefinition* mainContacts = place("Hauptkontakte 3-polig", 500, 800);
  own(mainContacts, coil);
  SymbolListendefinition* overloadContact = place("Öffner", 1500, 650, 4);  // 95, 96
  own(overloadContact, overload);
  SymbolListendefinition* holding = place("Schließer", 1750, 1100, 1);  // 13, 14
  own(holding, coil);
  SymbolListendefinition* signal = place("Schließer", 1900, 1100, 2);  // 23, 24
  own(signal, coil);

  // Terminal strip X1: supply, control voltage, motor.
  Blattobjekt* supply[3];
  // The poles stand at x 450, 500 and 550, centred on the breaker at x 500.
  for (int pole = 0; pole < 3; ++pole) supply[pole] = terminal(450 + 50 * pole, 350, "Einspeisung");
  Blattobjekt* controlL = terminal(1500, 300, "Steuerspannung L");
  Blattobjekt* controlN = terminal(1500, 1650, "Steuerspannung N");
  Blattobjekt* motorTerminals[3];
  for (int pole = 0; pole < 3; ++pole) motorTerminals[pole] = terminal(450 + 50 * pole, 1300, "Motor");

  // Main circuit, pole by pole.
  for (int pole = 0; pole < 3; ++pole) {
    // The three-pole devices have odd pins on top and even ones below: pole 0 uses 1 and 2, pole 1
    // uses 3 and 4, pole 2 uses 5 and 6.
    const int top = 1 + 2 * pole;
    const int bottom = 2 + 2 * pole;
    terminalToPin(supply[pole], breaker, top);
    pins(breaker, bottom, mainContacts, top);
    pins(mainContacts, bottom, overload, top);
    pinToTerminal(overload, bottom, motorTerminals[pole]);
    // The motor's pins are numbered straight through instead, so pole 2 arrives at pin 3, not 5.
    terminalToPin(motorTerminals[pole], motor, pole + 1);
  }

  // Control circuit: L - fuse - overload contact - stop - start with its
  // holding contact - coil with the lamp (through its signal contact) - N.
  terminalToPin(controlL, fuse, 1);
  pins(fuse, 2, overloadContact, 1);
  pins(overloadContact, 2, stop, 1);
  pins(stop, 2, start, 1);
  // Pin 1 of the holding contact joins pin 1 of the start button, and both pins 2 go to coil pin
  // 1. This puts the two in parallel, so the coil stays fed after the button is released, until
  // stop opens.
  pins(stop, 2, holding, 1);
  pins(start, 2, coil, 1);
  pins(holding, 2, coil, 1);
  // The lamp branch starts at the node between stop and start, so stop cuts it off as well.
  pins(holding, 1, signal, 1);
  pins(signal, 2, lamp, 1);
  // The lamp returns through coil pin 2, which the next connection takes to the N terminal.
  pins(coil, 2, lamp, 2);
  pinToTerminal(coil, 2, controlN);

  // The contactor's contact mirror under its coil, above the title block.
  m_sheet->contactMirrorY = 1725;
  m_sheet->flags |= SheetFlag::MirrorLineFixed;
  Blattobjekt* mirror = m_editor.NewBlattobjekt(m_sheet, SheetObjectType::ContactMirror, true, nullptr);
  mirror->mirror.symbolId = coil->objectId;
  // The mirror shares the coil's x, and its y is the sheet's mirror line, set just before.
  mirror->x = coil->x;
  mirror->y = m_sheet->contactMirrorY;
  // The main contacts are one placed symbol but get one row per pole. With the holding and signal
  // contacts the mirror has five rows, and all must be in the list before the height is computed
  // from it.
  for (int pole = 0; pole < 3; ++pole) mirrorRow(mirror, mainContacts, ContactKind::NormallyOpen);
  mirrorRow(mirror, holding, ContactKind::NormallyOpen);
  mirrorRow(mirror, signal, ContactKind::NormallyOpen);
  // As the contact-mirror window sets it: the mirror is hovered, clicked and
  // opened through a box this high.
  mirror->mirror.height = ContactMirrorHeight(mirror->contactRows);

  // The terminal plan of X1 on its own sheet.
  Blattdefinition* plan = m_editor.NewBlatt(&m_project, &m_installation, false, true, SheetKind::Klemmenplan);
  CopyFixedText(cp1252::fromUtf8("Klemmenplan X1").c_str(), plan->name);
  // The plan finds its strip by this key. Going through the unsigned 32-bit type keeps the upper
  // half zero: a key of -1 would be stored as 4294967295.
  plan->kindOption = static_cast<std::int64_t>(static_cast<std::uint32_t>(m_strip->key));
  plan->flags |= SheetFlag::HasTab;
}

}  // namespace

// The builder lives only for this call; what it creates stays in the editor's project.
void BuildMotorStarterDemo(EditorState& editor, const StandardLibrary& library) {
  DemoBuilder(editor, library).build();
}

}  // namespace kd
