// The editor state's factories of sheets with their tabs and of sheet
// content: placed symbols and connections (appended through the tail
// caches), sheet objects and the elements of a sheet's graphic list.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "model/editor_state.h"
#include "model/sheet_number.h"
#include "platform/core/clock.h"

namespace kd {

namespace {

// Orders x1 <= x2 and y1 <= y2 of a rectangle given by two corners.
void normalizeRect(std::int32_t points[4][2]) {
  // Each axis is ordered on its own, so the result may hold corners that were never drawn: (50,10)
  // and (20,40) become (20,10) and (50,40). Points 3 and 4 are not touched.
  if (points[0][0] > points[1][0]) std::swap(points[0][0], points[1][0]);
  if (points[0][1] > points[1][1]) std::swap(points[0][1], points[1][1]);
}

// Fixes the winding of a triangle (three corners) or, in `quad` mode, of a
// four-cornered shape, so that every shape is stored turning the same way.
void orderCorners(std::int32_t points[4][2], bool quad) {
  // Widened before subtracting: corners far apart would overflow 32 bits.
  const auto at = [&points](int corner, int axis) { return static_cast<std::int64_t>(points[corner][axis]); };
  // The sign of this cross product tells the turning direction of the first three corners; a
  // quad's fourth corner is not looked at. (0,0), (10,0), (0,10) gives -100 and is kept, while
  // (0,0), (0,10), (10,0) gives 100 and is reordered into the former.
  const std::int64_t cross =
      (at(0, 0) - at(1, 0)) * (at(2, 1) - at(0, 1)) - (at(0, 1) - at(1, 1)) * (at(2, 0) - at(0, 0));
  // Zero means the three corners lie on one line and have no winding, so their order stays as
  // drawn.
  if (cross <= 0) return;
  if (quad) {
    // Exchanging the second and fourth corners reverses the ring but keeps the first corner first
    // and the same corners adjacent. Exchanging 1 and 2, as for a triangle, would make edges
    // cross.
    std::swap(points[1], points[3]);
  } else {
    std::swap(points[1], points[2]);
  }
}

}  // namespace

// Makes a sheet with its default values and, unless `detached`, links it at the end of the
// installation's list. A detached sheet belongs to the caller, who must number, link and count it
// or delete it, as AddNumberedSheet does. With `newId` false the object ID is left for the caller
// to fill in.
Blattdefinition* EditorState::NewBlatt(Projektdefinition* owner, Anlagendefinition* installation, bool detached,
                                       bool newId, std::uint8_t kind) {
  if (installation == nullptr) return nullptr;
  auto* sheet = new Blattdefinition;
  std::uint32_t highest = 0;
  // The whole list is searched for the highest number, so the result does not depend on the last
  // sheet carrying it.
  if (!detached) {
    for (const Blattdefinition* other = installation->sheets; other != nullptr; other = other->next) {
      highest = std::max(highest, other->number);
    }
  }
  // Clears the sub-number byte and moves on to the next main number: after 773 (sheet 3.5) comes
  // 768 + 256 = 1024, sheet 4. An empty list or a detached sheet gives 256, sheet 1.
  sheet->number = (highest & ~0xFFu) + 256u;
  if (newId) sheet->objectId = NewObjectId();
  sheet->installationId = installation->objectId;
  sheet->kind = kind;
  // The margins are kept for portrait paper; either way the line lies 200
  // inside the lower frame edge.
  const bool portrait = settings.block.portrait != 0;
  if (portrait) sheet->flags = SheetFlag::Portrait;
  sheet->contactMirrorY = installation->contactMirrorLine(portrait);
  sheet->currentPathCount = -1;
  sheet->createdDate = std::floor(currentClock().now());
  // Everything below changes the installation, its sheet count or the project tree, which a
  // detached sheet must not do yet.
  if (detached) return sheet;
  if (newId) SetBlattFlagBit2(installation, 0);
  // The old tail must be read before `lastSheet` is moved on. With an empty list there is no tail,
  // and the sheet becomes the head instead.
  sheet->previous = installation->lastSheet;
  if (installation->lastSheet != nullptr) {
    installation->lastSheet->next = sheet;
  } else {
    installation->sheets = sheet;
  }
  installation->lastSheet = sheet;
  ++installation->sheetCount;
  // Name and tree entry are made only for the current project, so a sheet created for another one
  // is returned without a default name. The name is set first because the tree entry shows it;
  // number 1024 passes 4 as its counter.
  if (isCurrentProject(owner)) {
    CopyFixedText(MakeDefaultName("Blatt ", static_cast<int>(sheet->number >> 8), true, nullptr).c_str(), sheet->name);
    if (isDrawingSheetKind(kind)) {
      if (TreeElement* branch = installationBranch(installation, 2)) {
        PListe->Add(branch, sheet->name, nullptr, sheet->objectId, false);
      }
    }
  }
  return sheet;
}

// Opens a tab for the sheet and returns its position. A null `sheet` first creates a new circuit
// sheet in the installation; that sheet stays there even when -1 is returned because there is no
// tab control.
int EditorState::AddBlattToAnlage(Anlagendefinition* installation, Blattdefinition* sheet) {
  if (installation == nullptr) return -1;
  if (sheet == nullptr) sheet = NewBlatt(project.get(), installation, false, true, SheetKind::Schaltplan);
  if (sheet == nullptr || Tab == nullptr) return -1;
  // Tabs of one installation stand together, in sheet-number order.
  const int count = Tab->TabCount();
  // Starts with the end of the tab row, which holds when the installation has no tab yet or its
  // run is the last one. With tabs A1, A3, B1, a new A2 goes to index 1 and a new A4 to index 2,
  // where the run of A ends.
  int position = count;
  bool inRun = false;
  for (int index = 0; index < count; ++index) {
    const Ansichtsdefinition* view = Tab->TabView(index);
    const bool sameInstallation = (view != nullptr && view->installation == installation);
    if (sameInstallation) {
      inRun = true;
      // Strictly greater, so a sheet with an equal number is placed behind the one already open.
      if (view->sheet != nullptr && view->sheet->number > sheet->number) {
        position = index;
        break;
      }
    } else if (inRun) {
      position = index;
      break;
    }
  }
  std::string caption;
  // Drawing sheets show their number before the name: 1029 gives "[4.5] " and then the name. Other
  // kinds show the name alone.
  if (isDrawingSheetKind(sheet->kind)) {
    caption = "[" + FormatBlattNummer(sheet->number) + "] ";
  }
  caption += fixedText(sheet->name);
  auto view = std::make_unique<Ansichtsdefinition>();
  view->sheet = sheet;
  view->installation = installation;
  view->fitZoom = fitZoom;
  // The smaller of the two factors is taken so that neither direction exceeds the paint area: 800
  // by 600 gives min(2.0, 1.5) = 1.5.
  view->zoom = (sheet->kind == SheetKind::SymbolEditing)
                   ? std::min(static_cast<float>(paintWidth) * 0.0025f, static_cast<float>(paintHeight) * 0.0025f)
                   : fitZoom;
  // The position is taken over from the tab control, as this is what callers pass to SelectTab.
  position = Tab->InsertTab(position, std::move(caption), std::move(view));
  sheet->flags |= SheetFlag::HasTab;
  return position;
}

// Places a symbol on the sheet, taking name and options from its definition. A nonzero `symbolId`
// is looked up in the owner's catalogue; zero creates a new definition there, except on a
// component-editing sheet. When no definition is found, the placed symbol is still made, with the
// given ID and the defaults set below.
SymbolListendefinition* EditorState::NewPlacedSymbol(Projektdefinition* owner, Blattdefinition* sheet, bool newId,
                                                     ObjectId symbolId) {
  if (owner == nullptr || sheet == nullptr) return nullptr;
  Symboldefinition* definition = nullptr;
  if (symbolId != 0 || sheet->kind == SheetKind::ComponentEditing) {
    // The owner's own catalogue, also when it is empty (FindSymbol would
    // fall back to the current project's).
    for (definition = owner->symbols; definition != nullptr && definition->objectId != symbolId;) {
      definition = definition->next;
    }
  } else {
    definition = NewSymbol(&owner->symbols, nullptr, true, -1, -1, nullptr);
  }
  auto* placed = new SymbolListendefinition;
  placed->scale = 1.0f;
  placed->crossReferences = 1;
  placed->symbolId = symbolId;
  placed->field144 = -1;
  placed->rackPosition = -1;
  placed->counter = -1;
  if (definition != nullptr) {
    CopyFixedText(std::string(fixedText(definition->name)).c_str(), placed->name);
    // The first flag is inverted, the second is not: definition flags 0x03 give crossReferences 0
    // and fuseOverview 1.
    placed->crossReferences = (definition->flags & 0x01u) != 0 ? 0 : 1;
    placed->fuseOverview = (definition->flags & 0x02u) != 0 ? 1 : 0;
    // Needed when the definition was just created: the parameter was 0 then, and only the
    // definition knows its ID.
    placed->symbolId = definition->objectId;
    if (newId) SetTextField(&placed->title, std::string(fixedText(definition->defaultTitle)).c_str());
  }
  if (newId) lastPlacedSymbolId = NewObjectId();
  // Without a new ID the placed symbol takes the last one made; a reader
  // overwrites it with the stored one.
  placed->objectId = lastPlacedSymbolId;
  placedSymbolTail.append(sheet->placedSymbols, placed);
  return placed;
}

// Takes the address of the list's head pointer, so that the insertion can also change the head.
// Without a `Leitungsliste` the wire key keeps its initial value.
Verbindungsdefinition* EditorState::NewVerbindung(Verbindungsdefinition** headCell, bool newId,
                                                  Verbindungsdefinition* predecessor) {
  if (headCell == nullptr) return nullptr;
  auto* connection = new Verbindungsdefinition;
  connection->end1Number = -1;
  connection->end2Number = -1;
  connection->routeState = RouteState::Fresh;
  if (Leitungsliste != nullptr) connection->wireKey = static_cast<std::int32_t>(Leitungsliste->GetIndexZeiger());
  if (newId) connection->objectId = NewObjectId();
  connectionTail.insertBehind(*headCell, predecessor, connection);
  return connection;
}

// `related` is cast by `type` without a check: a terminal strip for a terminal point, a busbar for
// a busbar point, a sheet for a cross-reference. Passing another type is undefined behaviour. Null
// is allowed and leaves the links unset; the remaining types ignore it.
Blattobjekt* EditorState::NewBlattobjekt(Blattdefinition* sheet, std::uint8_t type, bool newId, void* related) {
  if (sheet == nullptr) return nullptr;
  auto* object = new Blattobjekt;
  object->type = type;
  object->field16 = -1;
  if (newId) object->objectId = NewObjectId();
  const Einstellungsblock& defaults = settings.block;
  switch (type) {
    case SheetObjectType::TerminalPoint: {
      object->labelX = defaults.terminalLabelX;
      object->labelY = defaults.terminalLabelY;
      object->labelAlignment = 2;
      object->terminal.level = 1;
      object->terminal.flags = 0x01;  // automatic numbering
      object->terminal.groupAutomatic = 1;
      if (newId) SetTextField(&object->label, "%O%B.%C");
      if (auto* strip = static_cast<Klemmendefinition*>(related)) {
        object->terminal.stripKey = strip->key;
        // The object takes the strip's current counters and moves them on: with nextNumber 7 and
        // nextPosition 3 it gets 7 and 3, and the strip is left at 8 and 4.
        object->terminal.number = strip->nextNumber++;
        object->terminal.position = strip->nextPosition++;
        // The strip's entry refers to the object by ID, so the ID has to be assigned before the
        // switch. Number and position are held both here and in the object and must agree.
        Klemmfolgedefinition* entry = AddKlemmfolge(&strip->entries, object->objectId, sheet->objectId);
        entry->number = object->terminal.number;
        entry->position = object->terminal.position;
      }
      break;
    }
    case SheetObjectType::BusbarPoint: {
      object->labelX = defaults.busbarLabelX;
      object->labelY = defaults.busbarLabelY;
      object->busbar.length = -1;
      object->busbar.previousSheetNumber = -1;
      object->busbar.nextSheetNumber = -1;
      object->busbar.previousPath = -1;
      object->busbar.nextPath = -1;
      if (const auto* busbar = static_cast<const Schienendefinition*>(related)) {
        object->busbar.busbarId = busbar->objectId;
      }
      if (currentInstallation != nullptr) object->x = defaultBusbarPointX(currentInstallation, sheet);
      break;
    }
    case SheetObjectType::CrossReference: {
      // Fixed here, unlike the label offsets of terminal and busbar points, which come from the
      // settings.
      object->labelY = -60;
      object->labelAlignment = 1;
      if (newId) SetTextField(&object->label, "%O");
      if (const auto* target = static_cast<const Blattdefinition*>(related)) {
        object->crossReference.targetInstallationId = target->installationId;
        object->crossReference.targetSheetId = target->objectId;
      }
      break;
    }
    case SheetObjectType::Reserved:
      object->labelX = defaults.type3LabelX;
      object->labelY = defaults.type3LabelY;
      break;
    case SheetObjectType::ContactMirror:
      object->mirror.flags = 0x01;  // keeps its own contact rows
      break;
    default:
      break;
  }
  appendToList(sheet->sheetObjects, object);
  return object;
}

// Builds an element from the current `drawing` state and puts it into the empty node, which then
// owns it; the returned pointer is only borrowed. `text` is used for texts and title positions,
// `byteValue` as alignment for these and for value positions.
GraphElement* EditorState::NewGraphElement(std::uint8_t kind, const char* text, std::uint8_t byteValue) {
  GraphListNode* node = drawing.node;
  // Elements are only ever created into the list's empty last node.
  if (node == nullptr || node->element != nullptr) return nullptr;
  auto element = std::make_unique<GraphElement>();
  element->kind = kind;
  element->orMask = 0xFFFFFFFFu;
  element->penKey = drawing.penKey;
  element->page = drawing.page;
  element->pageCondition = drawing.pageCondition;

  std::int32_t points[4][2];
  // Works on a copy, so the reordering below leaves the points in the drawing state as they were.
  std::memcpy(points, drawing.points, sizeof(points));
  if (kind == ElementKind::Linie) {
    // Whole end points are exchanged, not single coordinates: (50,10)-(20,40) becomes
    // (20,40)-(50,10). Ordering each axis separately would mirror the line.
    if (points[1][0] < points[0][0]) std::swap(points[0], points[1]);
  } else if (kind == ElementKind::Kontakt) {
    // A pin drawn shorter than 9 units is a point.
    if (std::abs(points[1][0] - points[0][0]) <= 8 && std::abs(points[1][1] - points[0][1]) <= 8) {
      points[1][0] = points[0][0];
      points[1][1] = points[0][1];
    }
  } else if (kind == ElementKind::Dreieck) {
    orderCorners(points, false);
  } else if (kind == ElementKind::Viereck) {
    orderCorners(points, true);
  } else if (kind != ElementKind::Bezier && (kind < ElementKind::Referenz || kind > ElementKind::Wertposition)) {
    normalizeRect(points);
  }
  element->x1 = points[0][0];
  element->y1 = points[0][1];
  // Kinds from Referenz to Wertposition are placed by a single point, so their second one is not
  // filled in.
  if (kind < ElementKind::Referenz || kind > ElementKind::Wertposition) {
    element->x2 = points[1][0];
    element->y2 = points[1][1];
  }
  // Kinds below 9 other than texts, lines, ellipses and pins also carry points 3 and 4.
  const bool fourPoints = kind < ElementKind::Titelposition && kind != ElementKind::Text &&
                          kind != ElementKind::Linie && kind != ElementKind::Ellipse && kind != ElementKind::Kontakt &&
                          kind != ElementKind::Referenz;
  if (fourPoints) {
    element->shape.x3 = points[2][0];
    element->shape.y3 = points[2][1];
    if (kind != ElementKind::Dreieck) {
      element->shape.x4 = points[3][0];
      element->shape.y4 = points[3][1];
    }
  }

  switch (kind) {
    case ElementKind::Linie:
    case ElementKind::Bezier:
    case ElementKind::Viereck:
    case ElementKind::Dreieck:
    case ElementKind::Ellipse:
    case ElementKind::Referenz:
      element->shape.drawValue32 = drawing.value32;
      element->shape.drawValue36 = drawing.value36;
      // Resets the page for the elements that follow; this one already took its page above.
      if (kind == ElementKind::Referenz) drawing.page = 0;
      break;
    case ElementKind::Kontakt:
      // Counts before use, while the text counter below counts after: from a counter of 4 a pin
      // gets 5, a text gets 4.
      element->contact.pinNumber = ++drawing.pinCounter;
      element->contact.drawValue32 = drawing.value32;
      element->contact.drawValue36 = drawing.value36;
      break;
    case ElementKind::Text:
    case ElementKind::Titelposition:
      element->text.alignment = byteValue;
      element->text.textNumber = drawing.textCounter++;
      if (kind == ElementKind::Text) {
        element->text.flags = 2;  // turns and mirrors with the placed symbol
        element->text.lineCount = 1;
      }
      if (text != nullptr) {
        // The size includes the terminator. The element keeps its own copy, so the caller's buffer
        // need not outlive the call.
        const std::size_t size = std::strlen(text) + 1;
        element->ownText = std::make_unique<char[]>(size);
        std::memcpy(element->ownText.get(), text, size);
      }
      break;
    case ElementKind::Wertposition:
      element->text.alignment = byteValue;
      break;
    case ElementKind::Textbox:
      element->textBox.fontSize = 8;
      element->textBox.frame = 1;
      element->lines = std::make_unique<StringList>();
      break;
    case ElementKind::Bild:
      element->picture.frame = 1;
      element->picture.fitMode = 1;
      break;
    case ElementKind::Tabelle:
      element->table.columns = 2;
      element->table.rows = 2;
      element->table.autoWidth = 1;
      break;
    default:
      break;
  }
  // Taken before the move, which leaves `element` empty.
  GraphElement* created = element.get();
  FillEmptyNode(drawing.node, std::move(element));
  return created;
}

}  // namespace kd
