// A long random run of editing through the model API on several sheets:
// new objects, setters, groups, deletions, segment drags of hand routes
// (next to segments of no length and the ends of the 32-bit range), undo and
// redo in between, and new sheets and installations that are deleted again
// (so their histories and the objects those own are freed while other
// histories live on). Shared by the model suite's random undo test and the
// geometry suite's, which drags with the real segment drag.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/chunk_writer.h"
#include "model/editor_state.h"
#include "model/project_writer.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"

namespace kd::test {

using Bytes = std::vector<std::uint8_t>;

inline std::size_t fromEnvironment(const char* name, std::size_t fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  const long long parsed = std::atoll(value);
  return parsed > 0 ? static_cast<std::size_t>(parsed) : fallback;
}

template <class Record>
std::vector<Record*> listOf(Record* head) {
  std::vector<Record*> records;
  for (; head != nullptr; head = head->next) records.push_back(head);
  return records;
}

// Moves points of a hand route as a segment drag by the mouse does: bend
// `bendNumber` by (dx, dy); true when a point moved, with (dx, dy) set to the
// displacement applied. The model suite passes a plain stand-in, the
// geometry suite the real drag.
using SegmentDrag = std::function<bool(EditorState&, Verbindungsdefinition&, std::int32_t bendNumber, std::int32_t& dx,
                                       std::int32_t& dy)>;

class RandomEditing {
 public:
  RandomEditing(unsigned seed, SegmentDrag drag) : m_random(seed), m_drag(std::move(drag)) {
    m_editor.settings.applyDefaults();
    m_editor.NewProject();
    Projektdefinition& project = *m_editor.project;
    m_symbolId = m_editor.NewSymbol(&project.symbols, "Sch\xFCtz", true, -1, -1, nullptr)->objectId;
    Anlagendefinition* second = m_editor.NewAnlage(&project, 0, false, nullptr, "Verteilung");
    for (Anlagendefinition* installation : {project.installations, second}) {
      m_baseInstallations.push_back(installation);
      while (installation->sheetCount < 2) {
        m_editor.NewBlatt(&project, installation, false, true, SheetKind::Schaltplan);
      }
      for (Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
        m_baseSheets.push_back(sheet);
      }
    }
  }

  Bytes save() {
    MemoryChunkOutput output;
    ChunkWriter writer(output);
    EXPECT_EQ(writeProjectChunks(writer, m_editor.project.get(), ProjectWriteContext()), SaveCode::Saved);
    return output.takeBytes();
  }

  void run(std::size_t operationCount) {
    for (std::size_t index = 0; index < operationCount; ++index) operation();
    // Scratch sheets and installations go again; the base sheets end at the
    // last step of their histories, the state saved as "after".
    while (!m_scratchInstallations.empty()) deleteScratchInstallation(0);
    while (!m_scratchSheets.empty()) deleteScratchSheet(0);
    for (Blattdefinition* sheet : m_baseSheets) {
      focus(sheet);
      while (history().currentStep() < history().currentStepLimit()) m_editor.Redo();
    }
  }

  void undoAll() {
    for (Blattdefinition* sheet : m_baseSheets) {
      focus(sheet);
      while (history().currentStep() > 0) m_editor.Undo();
    }
  }

  // Steps the base sheets' histories hold: the run must have left work to undo.
  std::size_t baseSteps() {
    std::size_t steps = 0;
    for (Blattdefinition* sheet : m_baseSheets) {
      focus(sheet);
      steps += history().currentStepLimit();
    }
    return steps;
  }

  void redoAll() {
    for (Blattdefinition* sheet : m_baseSheets) {
      focus(sheet);
      while (history().currentStep() < history().currentStepLimit()) m_editor.Redo();
    }
  }

 private:
  TUndo& history() { return *m_editor.undoHistory; }
  std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random); }
  std::int32_t value() { return std::uniform_int_distribution<std::int32_t>(-3000, 3000)(m_random); }
  bool nearAnEnd() { return pick(8) == 0; }
  // A coordinate within 440 of one end of the 32-bit range.
  std::int64_t edgeValue() {
    const auto offset = static_cast<std::int64_t>(40 + pick(400));
    return pick(2) == 0 ? kLowest + offset : kHighest - offset;
  }

  static constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();

  Anlagendefinition* installationOf(const Blattdefinition* sheet) {
    return EditorState::FindAnlageById(m_editor.project.get(), sheet->installationId);
  }

  // Makes the sheet current, as the window does when its tab is chosen.
  void focus(Blattdefinition* sheet) {
    m_editor.currentSheet = sheet;
    m_editor.currentInstallation = installationOf(sheet);
    history().SelectHistory(sheet, false);
  }

  Blattdefinition* anySheet() {
    const std::size_t count = m_baseSheets.size() + m_scratchSheets.size();
    const std::size_t index = pick(count);
    return index < m_baseSheets.size() ? m_baseSheets[index] : m_scratchSheets[index - m_baseSheets.size()];
  }

  void operation() {
    const std::size_t roll = pick(100);
    if (roll < 2) return newScratchSheet();
    if (roll < 3) return newScratchInstallation();
    if (roll < 5 && !m_scratchSheets.empty()) return deleteScratchSheet(pick(m_scratchSheets.size()));
    if (roll < 6 && !m_scratchInstallations.empty()) {
      return deleteScratchInstallation(pick(m_scratchInstallations.size()));
    }
    Blattdefinition* sheet = anySheet();
    focus(sheet);
    if (roll < 16) {
      for (std::size_t steps = pick(4) + 1; steps > 0 && history().currentStep() > 0; --steps) m_editor.Undo();
      return;
    }
    if (roll < 22) {
      for (std::size_t steps = pick(3) + 1; steps > 0 && history().currentStep() < history().currentStepLimit();
           --steps) {
        m_editor.Redo();
      }
      return;
    }
    if (roll < 32) {
      history().Group(true);
      for (std::size_t changes = pick(4) + 2; changes > 0; --changes) change(*sheet);
      history().Group(false);
      return;
    }
    change(*sheet);
  }

  // One recorded change of the sheet's content.
  void change(Blattdefinition& sheet) {
    const std::vector<SymbolListendefinition*> placed = listOf(sheet.placedSymbols);
    const std::vector<Verbindungsdefinition*> connections = listOf(sheet.connections);
    const std::vector<Blattobjekt*> objects = listOf(sheet.sheetObjects);
    switch (pick(14)) {
      case 0: {
        SymbolListendefinition* made = m_editor.NewPlacedSymbol(m_editor.project.get(), &sheet, true, m_symbolId);
        history().RecordInsertDelete(made, false);
        return;
      }
      case 1: {
        // Inserted in the middle of the list, behind a random connection,
        // mostly with a hand route to drag.
        Verbindungsdefinition* behind = connections.empty() ? nullptr : connections[pick(connections.size())];
        Verbindungsdefinition* made = m_editor.NewVerbindung(&sheet.connections, true, behind);
        if (pick(4) != 0) giveHandRoute(*made);
        history().RecordInsertDelete(made, false);
        return;
      }
      case 2: {
        const std::uint8_t type = pick(2) == 0 ? SheetObjectType::CrossReference : SheetObjectType::Reserved;
        history().RecordInsertDelete(m_editor.NewBlattobjekt(&sheet, type, true, nullptr), false);
        return;
      }
      case 3:
        if (placed.empty()) return;
        {
          SymbolListendefinition* gone = placed[pick(placed.size())];
          m_editor.DeletePlacedSymbol(&sheet, false, gone->objectId);
          history().RecordInsertDelete(gone, true);
        }
        return;
      case 4:
        if (connections.empty()) return;
        {
          Verbindungsdefinition* gone = connections[pick(connections.size())];
          m_editor.DeleteVerbindung(&sheet, gone, false);
          history().RecordInsertDelete(gone, true);
        }
        return;
      case 5:
        if (objects.empty()) return;
        {
          // Undo puts a sheet object back at the end of its list, not at
          // its old place; only the last one comes back where it was.
          Blattobjekt* gone = objects.back();
          m_editor.DeleteBlattobjekt(&sheet, false, gone->objectId);
          history().RecordInsertDelete(gone, true);
        }
        return;
      case 6:
        if (!placed.empty()) history().SetPoint(&placed[pick(placed.size())]->x, value(), value());
        return;
      case 7:
        if (!placed.empty()) {
          const std::string text = "K" + std::to_string(pick(40));
          history().SetText(&placed[pick(placed.size())]->title, pick(5) == 0 ? "" : text.c_str());
        }
        return;
      case 8:
        if (!placed.empty()) {
          const std::string name = "-Q" + std::to_string(pick(200));
          history().SetFixedText(placed[pick(placed.size())]->name, name.c_str());
        }
        return;
      case 9:
        if (!connections.empty()) {
          Verbindungsdefinition& connection = *connections[pick(connections.size())];
          history().SetRouteState(&connection.routeState, static_cast<std::uint8_t>(pick(7)));
          history().SetInt(&connection.wireKey, value());
        }
        return;
      case 10:
        if (!objects.empty()) history().SetPoint(&objects[pick(objects.size())]->x, value(), value());
        return;
      case 11:
        if (!objects.empty()) {
          const std::string text = "%O" + std::to_string(pick(9));
          history().SetText(&objects[pick(objects.size())]->label, text.c_str());
        }
        return;
      default:
        if (!connections.empty()) drag(*connections[pick(connections.size())]);
        return;
    }
  }

  // An orthogonal route of 2 to 7 points; a third of its segments have no
  // length, and now and then it lies next to the ends of the 32-bit range.
  void giveHandRoute(Verbindungsdefinition& connection) {
    const std::size_t pointCount = pick(6) + 2;
    std::int64_t x = nearAnEnd() ? edgeValue() : value();
    std::int64_t y = nearAnEnd() ? edgeValue() : value();
    Verbindungspunkt** tail = &connection.routePoints;
    for (std::size_t index = 0; index < pointCount; ++index) {
      if (index > 0 && pick(3) != 0) {
        std::int64_t& along = index % 2 == 0 ? x : y;
        along = std::clamp<std::int64_t>(along + value() / 6, kLowest, kHighest);
      }
      *tail = new Verbindungspunkt;
      (*tail)->x = static_cast<std::int32_t>(x);
      (*tail)->y = static_cast<std::int32_t>(y);
      tail = &(*tail)->next;
    }
    connection.routeState = RouteState::RoutedByHand;
  }

  // One drag of a bend, recorded as the sheet editor records it.
  void drag(Verbindungsdefinition& connection) {
    std::size_t pointCount = 0;
    for (const Verbindungspunkt* point = connection.routePoints; point != nullptr; point = point->next) ++pointCount;
    if (pointCount < 2) return;
    const auto bend = static_cast<std::int32_t>(pick(pointCount - 1));
    std::int32_t dx = value() / 8;
    std::int32_t dy = value() / 8;
    if (pick(10) == 0) (pick(2) == 0 ? dx : dy) = static_cast<std::int32_t>(pick(2) == 0 ? kLowest + 1 : kHighest);
    const std::vector<VerbindungspunktStored> before = routeCoordinates(connection);
    if (!m_drag(m_editor, connection, bend, dx, dy)) {
      // A drag refused or with nothing to move records nothing: another
      // change of the wire stands in, so that every operation leaves work.
      history().SetInt(&connection.wireKey, value());
      return;
    }
    history().Group(true);
    history().SetRouteState(&connection.routeState, RouteState::HandRouteMoved);
    history().RecordShift(&connection, bend, dx, dy, before);
    history().Group(false);
  }

  void newScratchSheet() {
    std::vector<Anlagendefinition*> installations = m_baseInstallations;
    installations.insert(installations.end(), m_scratchInstallations.begin(), m_scratchInstallations.end());
    Anlagendefinition* installation = installations[pick(installations.size())];
    m_scratchSheets.push_back(
        m_editor.NewBlatt(m_editor.project.get(), installation, false, true, SheetKind::Schaltplan));
  }

  void newScratchInstallation() {
    m_scratchInstallations.push_back(m_editor.NewAnlage(m_editor.project.get(), 0, false, nullptr, nullptr));
  }

  void deleteScratchSheet(std::size_t index) {
    Blattdefinition* sheet = m_scratchSheets[index];
    m_scratchSheets.erase(m_scratchSheets.begin() + static_cast<std::ptrdiff_t>(index));
    m_editor.DeleteBlatt(installationOf(sheet), sheet);
  }

  void deleteScratchInstallation(std::size_t index) {
    Anlagendefinition* installation = m_scratchInstallations[index];
    m_scratchInstallations.erase(m_scratchInstallations.begin() + static_cast<std::ptrdiff_t>(index));
    std::erase_if(m_scratchSheets, [installation](const Blattdefinition* sheet) {
      return sheet->installationId == installation->objectId;
    });
    m_editor.DeleteAnlage(m_editor.project.get(), installation);
  }

  FakeClock m_clock{46000.5};
  ScopedClock m_scopedClock{m_clock};
  EditorState m_editor;
  std::mt19937 m_random;
  SegmentDrag m_drag;
  ObjectId m_symbolId = 0;
  std::vector<Anlagendefinition*> m_baseInstallations;
  std::vector<Blattdefinition*> m_baseSheets;
  std::vector<Anlagendefinition*> m_scratchInstallations;
  std::vector<Blattdefinition*> m_scratchSheets;
};

// Undoing every history gives the file saved before, byte for byte, and
// redoing every history the file saved after.
inline void expectUndoAndRedoRestoreTheFiles(const SegmentDrag& drag) {
  const std::size_t seedCount = fromEnvironment("KORDALA_UNDO_RANDOM_SEEDS", 3);
  const std::size_t operationCount = fromEnvironment("KORDALA_UNDO_RANDOM_OPS", 2000);
  for (unsigned seed = 1; seed <= seedCount; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomEditing editing(seed, drag);
    const Bytes before = editing.save();
    editing.run(operationCount);
    const Bytes after = editing.save();
    ASSERT_NE(after, before);
    ASSERT_GT(editing.baseSteps(), operationCount / 10);
    editing.undoAll();
    ASSERT_EQ(editing.save(), before);
    editing.redoAll();
    ASSERT_EQ(editing.save(), after);
  }
}

}  // namespace kd::test
