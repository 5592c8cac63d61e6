// A small hand-built project for the editor-state suites: one installation
// (A4 portrait paper, margins top 100, bottom 150, left 200, right 50) with
// sheets, and the window's choice lists filled as the factories fill them.
#pragma once

#include <gtest/gtest.h>

#include "editor_fakes.h"
#include "model/editor_state.h"

namespace kd::test {

// Appends the installation at the end of the project's list. In portrait its frame is 2100 - 200 -
// 50 = 1850 wide, so the 10 current paths are 185 each; tests that work with positions depend on
// these values.
inline Anlagendefinition* addInstallation(Projektdefinition& project, ObjectId id) {
  auto* installation = appendToList(project.installations, new Anlagendefinition);
  installation->objectId = id;
  installation->paperWidth = 2100;
  installation->paperHeight = 2970;
  installation->marginTop = 100;
  installation->marginBottom = 150;
  installation->marginLeft = 200;
  installation->marginRight = 50;
  installation->currentPathCount = 10;
  return installation;
}

// Sheets are linked by hand because the installation also keeps a tail pointer and a count, and
// each sheet points back to its predecessor. The path count -1 lets a sheet use the installation's
// count.
inline Blattdefinition* addSheet(Anlagendefinition& installation, ObjectId id, std::uint32_t number,
                                 bool portrait = true) {
  auto* sheet = new Blattdefinition;
  sheet->objectId = id;
  sheet->installationId = installation.objectId;
  sheet->number = number;
  sheet->kind = SheetKind::Schaltplan;
  sheet->currentPathCount = -1;
  sheet->flags = portrait ? SheetFlag::Portrait : 0;
  // Must read the old tail before it is replaced below; for the first sheet it is null and the
  // sheet becomes the head of the list.
  sheet->previous = installation.lastSheet;
  if (installation.lastSheet != nullptr) {
    installation.lastSheet->next = sheet;
  } else {
    installation.sheets = sheet;
  }
  installation.lastSheet = sheet;
  ++installation.sheetCount;
  return sheet;
}

inline Verbindungsdefinition* addConnection(Blattdefinition& sheet, ObjectId id) {
  auto* connection = appendToList(sheet.connections, new Verbindungsdefinition);
  connection->objectId = id;
  connection->end1Number = -1;
  connection->end2Number = -1;
  return connection;
}

// New objects go to the end, so list order is the order of the calls. Tests rely on this when they
// reach an object through the next pointer.
inline Blattobjekt* addObject(Blattdefinition& sheet, std::uint8_t type, ObjectId id) {
  auto* object = appendToList(sheet.sheetObjects, new Blattobjekt);
  object->objectId = id;
  object->type = type;
  return object;
}

// Terminal points refer to a strip by this key and not by pointer, so strips of one test need
// different keys.
inline Klemmendefinition* addStrip(Anlagendefinition& installation, std::int32_t key) {
  auto* strip = appendToList(installation.terminalStrips, new Klemmendefinition);
  strip->key = key;
  strip->owner = &installation;
  return strip;
}

// A terminal point on the sheet with its entry in the strip.
inline Blattobjekt* addTerminalPoint(Blattdefinition& sheet, Klemmendefinition& strip, ObjectId id,
                                     std::uint8_t level = 1, std::uint8_t flags = 0x01) {
  // Point and strip find each other only through stored values: the point carries the strip's key,
  // the entry the ids of the point and its sheet. Entries are appended in call order, which is the
  // order renumbering follows.
  Blattobjekt* point = addObject(sheet, SheetObjectType::TerminalPoint, id);
  point->terminal.stripKey = strip.key;
  point->terminal.level = level;
  point->terminal.flags = flags;
  auto* entry = appendToList(strip.entries, new Klemmfolgedefinition);
  entry->terminalPointId = id;
  entry->sheetId = sheet.objectId;
  return point;
}

// The editor wired to fakes, with a current project of one installation.
class EditorFixture : public ::testing::Test {
 protected:
  // The editor gets plain pointers to the fakes and lists, which stay members of the fixture. The
  // project must exist before the shown project and the current installation can point into it.
  EditorFixture() {
    editor.PListe = &tree;
    editor.Leitungsliste = &wireList;
    editor.Stiftliste = &penList;
    editor.Klemmliste = &stripList;
    editor.Tab = &tabs;
    editor.window = &window;
    editor.undo = &undo;
    editor.project = std::make_unique<Projektdefinition>();
    editor.shownProject = editor.project.get();
    installation = addInstallation(*editor.project, makeObjectId(0x100, 1));
    editor.currentInstallation = installation;
    stripList.AddDaten("Keine Zuordnung", 0, false);
    for (const char* pen : {"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet"}) {
      // The count is read before the entry is added, so the four built-in pens get the values 0 to
      // 3, equal to their indexes.
      penList.AddDaten(pen, penList.GetCount(), false);
    }
  }

  // Adds the record and its choice entry under the same key, as the editor looks for one by way of
  // the other; adding only one of them would leave the two out of step.
  Leitungsdefinition* addWire(std::int32_t key) {
    auto* wire = appendToList(editor.project->wireTypes, new Leitungsdefinition);
    wire->key = key;
    wireList.AddDaten("Leitung", key, false);
    return wire;
  }
  Stiftdefinition* addPen(std::int32_t key) {
    auto* pen = appendToList(editor.project->pens, new Stiftdefinition);
    pen->key = key;
    penList.AddDaten("Stift", key, false);
    return pen;
  }
  // Index 0 is taken by the entry for no assignment, so the first strip listed here has index 1.
  // Calling addStrip alone leaves the choice list untouched.
  Klemmendefinition* addListedStrip(std::int32_t key) {
    stripList.AddDaten("Klemme", key, false);
    return addStrip(*installation, key);
  }

  // Members are destroyed in reverse order, so the editor goes before the fakes it points to. Keep
  // it declared after them.
  ElementTree tree;
  ChoiceEntries wireList;
  ChoiceEntries penList;
  ChoiceEntries stripList;
  RecordingTabs tabs;
  RecordingWindow window;
  RecordingUndo undo;
  EditorState editor;
  Anlagendefinition* installation = nullptr;
};

}  // namespace kd::test
