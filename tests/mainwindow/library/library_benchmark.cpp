// Times the library's trees on a generated library through the real engine:
// 10,000 symbols, 2,000 components, 280 groups three levels deep and 20
// makers. Prints median and 95th percentile of
//   - filling the library trees BListe and TeilListe from the library lists,
//   - filling the library manager's trees and maker table,
//   - a name search through the tree's search contract as the search field
//     runs it (1,000 random queries).
// Each figure is given in processor time (what the program itself spent,
// which other work on a shared machine barely changes) and in wall time.
// Built with the tests, run on request (no test runs it):
//   QT_QPA_PLATFORM=offscreen build/tests/mainwindow/library/bin/library_benchmark [runs]
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controls/input/t_baum.h"
#include "controls/input/t_suchfeld.h"
#include "library/library_database.h"
#include "mainwindow/windows/library_manager_window.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "support/engine_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

using Clock = std::chrono::steady_clock;

// The symbol names stay distinct only while this count is no multiple of the prime 7919, which
// scatters them in generate(), and index * 7919 fits an int only up to about 271,000 symbols.
constexpr int kSymbols = 10000;
constexpr int kComponents = 2000;
constexpr int kMakers = 20;

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Counts the processor time of all threads of the process; 2 s and 500,000,000 ns give 2500.0.
// Only the difference of two readings is a measurement.
double processorMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Processor and wall time of the runs of one measurement.
struct Samples {
  std::vector<double> processor;
  std::vector<double> wall;
  template <class Work>
  void measure(Work&& work) {
    // The wall interval lies inside the processor interval. The processor clock is read last, so
    // its figure also holds the small cost of storing the wall sample.
    const double processorStart = processorMilliseconds();
    const Clock::time_point start = Clock::now();
    work();
    wall.push_back(milliseconds(Clock::now() - start));
    processor.push_back(processorMilliseconds() - processorStart);
  }
};

// Takes the samples by value, so sorting leaves the caller's in the order they were measured.
// Needs at least one sample, as the median is read without a check for an empty list.
void report(const char* what, Samples samples) {
  for (std::vector<double>* values : {&samples.processor, &samples.wall}) {
    std::sort(values->begin(), values->end());
    // With an even count this is the upper of the two middle values. For 11 samples the median is
    // the sixth and the 95th percentile index 11 * 95 / 100 = 10, the largest; for 1,000 samples
    // it is index 950.
    const double median = (*values)[values->size() / 2];
    const double p95 = (*values)[std::min(values->size() - 1, values->size() * 95 / 100)];
    std::printf("%-40s %-9s median %8.3f ms   95th percentile %8.3f ms   (%zu samples)\n", what,
                values == &samples.wall ? "wall" : "processor", median, p95, values->size());
  }
}

bool run(LibraryDatabase& library, const std::string& statement) {
  if (library.Sql(statement)) return true;
  std::fprintf(stderr, "failed: %s\n", statement.c_str());
  return false;
}

// Groups 10 + 30 + 100 per kind (IDs from 1000 for symbols, 2000 for
// components), makers 3000.., symbols and components spread over the
// third level and both root branches; every twentieth is a favourite.
bool generate(LibraryDatabase& library) {
  for (int art = 0; art < 2; ++art) {
    const int base = 1000 + art * 1000;
    for (int index = 0; index < 140; ++index) {
      // Indexes 0 to 9 are top groups, 10 to 39 hang three each below those, and 40 to 139 spread
      // over the thirty of the second level. With base 1000, index 25 gets owner 1005 and index
      // 139 gets 1010 + 99 * 30 / 100 = 1039. An owner always has a smaller index, so it is
      // inserted before its children.
      const int owner = index < 10 ? 0 : index < 40 ? base + (index - 10) / 3 : base + 10 + (index - 40) * 30 / 100;
      const std::string name = std::string(art == 0 ? "Symbolgruppe " : "Bauteilgruppe ") + std::to_string(index);
      if (!run(library, "INSERT INTO Gruppen VALUES(\"" + name + "\"," + std::to_string(art) + ",0," +
                            std::to_string(owner) + "," + std::to_string(base + index) + ")")) {
        return false;
      }
    }
  }
  for (int index = 0; index < kMakers; ++index) {
    if (!run(library, "INSERT INTO Gruppen VALUES(\"Hersteller " + std::to_string(index) + "\",2,0,0," +
                          std::to_string(3000 + index) + ")")) {
      return false;
    }
  }
  for (int index = 0; index < kSymbols; ++index) {
    // Multiplying by 7919 modulo 10,000 gives each number once but out of order: index 1 becomes
    // "Symbol 7919", index 2 "Symbol 5838". Even indexes go to area 200, odd ones to 300. The
    // favourites have even indexes, so all 500 lie in area 200.
    const std::string fields = std::to_string(100000 + index) + ",\"Symbol " + std::to_string(index * 7919 % kSymbols) +
                               "\"," + (index % 2 == 0 ? "200" : "300") + "," + std::to_string(1040 + index % 100) +
                               ",0," + (index % 20 == 0 ? "1" : "0") + ",NULL,NULL";
    if (!run(library, "INSERT INTO Symbole VALUES(" + fields + ")")) return false;
  }
  for (int index = 0; index < kComponents; ++index) {
    // Index 45 gives area 300, group 2085 and maker 3005. As 20 divides 100, the components of one
    // group share one maker, and all favourites belong to maker 3000.
    const std::string fields = std::to_string(200000 + index) + ",\"Bauteil " + std::to_string(index) + "\"," +
                               (index % 2 == 0 ? "200" : "300") + "," + std::to_string(2040 + index % 100) + "," +
                               std::to_string(3000 + index % kMakers) + ",0," + (index % 20 == 0 ? "1" : "0") + ",NULL";
    if (!run(library, "INSERT INTO Bauteile VALUES(" + fields + ")")) return false;
  }
  return true;
}

// The trees as the start-up fills them, from the lists already loaded.
void fillMainTrees(LibraryDatabase& library, EditorState& editor) {
  static const char* const kSymbolRoots[3] = {"Favoriten", "Benutzersymbole", "Standardsymbole"};
  static const char* const kComponentRoots[3] = {"Favoriten", "Benutzerbauteile", "Standardbauteile"};
  TreeControl* symbols = editor.BListe;
  TreeControl* components = editor.TeilListe;
  TreeElement* symbolBranches[3];
  TreeElement* componentBranches[3];
  for (TreeControl* tree : {symbols, components}) {
    // The fill is repeated on the same trees, so each run first drops what the last one left;
    // otherwise later runs would time ever larger trees.
    tree->SetUpdate(false);
    tree->Delete(nullptr);
    tree->Add(nullptr, "Keine Zuordnung", nullptr, kNoGroupId, true);
  }
  for (int root = 0; root < 3; ++root) {
    // Gives 100, 200 and 300; the last two are the area numbers generate() writes into the rows.
    const std::uint64_t key = 100 * static_cast<std::uint64_t>(root + 1);
    symbolBranches[root] = library.AddGroupNode(symbols, nullptr, key, 0, kSymbolRoots[root], root == 0);
    componentBranches[root] = library.AddGroupNode(components, nullptr, key, 0, kComponentRoots[root], root == 0);
  }
  int index = 0;
  // The branch follows the position in the list, not the stored area, so the two areas get equal
  // halves. A favourite is entered a second time under the first branch.
  for (Symboldefinition* symbol = library.symbols(); symbol != nullptr; symbol = symbol->next, ++index) {
    const auto group = static_cast<std::uint64_t>(symbol->libraryGroupId);
    library.AddLibraryEntry(symbols, symbolBranches[index % 2 == 0 ? 1 : 2], false, symbol->objectId, symbol,
                            symbol->name, group);
    if ((symbol->favourite & 1) != 0) {
      library.AddLibraryEntry(symbols, symbolBranches[0], true, symbol->objectId, symbol, symbol->name, group);
    }
  }
  index = 0;
  for (Bauteildefinition* part = library.components(); part != nullptr; part = part->next, ++index) {
    const auto group = static_cast<std::uint64_t>(part->libraryGroupId);
    const auto maker = static_cast<std::uint64_t>(part->manufacturerId);
    library.AddComponentEntry(componentBranches[index % 2 == 0 ? 1 : 2], part->name, false, part->objectId, part, group,
                              maker);
    if ((part->favourite & 1) != 0) {
      library.AddComponentEntry(componentBranches[0], part->name, true, part->objectId, part, group, maker);
    }
  }
  symbols->SetUpdate(true);
  components->SetUpdate(true);
}

int benchmark(int runs) {
  // Leaves the folder on every return path, the early ones too. It is declared outside the block
  // below, so the library and the trees are destroyed before the folder is left.
  struct Folder {
    test::EngineFolder folder;
    ~Folder() { folder.leave(); }
  } entered;
  test::EngineFolder& folder = entered.folder;
  if (!folder.enter(KORDALA_ENGINE_PATH)) return 1;
  int result = 0;
  {
    test::ScriptedUiServices ui;
    EditorState editor;
    editor.settings.string(SettingsString::User) = "root";
    editor.settings.string(SettingsString::Password) = "pokel";
    TBaum symbolTree;
    TBaum componentTree;
    symbolTree.resize(300, 600);
    componentTree.resize(300, 600);
    // The editor only points to these local trees, and fillMainTrees() reaches them through it.
    // They are set before the load, whose figure includes the trees.
    editor.BListe = &symbolTree;
    editor.TeilListe = &componentTree;
    // Queued before the load, which in a new folder asks whether to create the missing system
    // tables.
    ui.scriptAnswer(IDYES);
    auto library = std::make_unique<LibraryDatabase>(editor);
    library->LoadDatabaseLibrary(folder.path());
    if (!library->databaseAvailable() || !generate(*library)) return 1;
    // Loaded as at the next start.
    library = std::make_unique<LibraryDatabase>(editor);
    // A single sample, so median and 95th percentile show the same number. This load also provides
    // the lists that the fills below read.
    Samples load;
    load.measure([&] { library->LoadDatabaseLibrary(folder.path()); });
    report("start-up load (statements and trees)", load);

    Samples fills;
    for (int run = 0; run < runs; ++run) fills.measure([&] { fillMainTrees(*library, editor); });
    report("main trees BListe and TeilListe", fills);

    // Built once outside the measurement, so only fill() is timed.
    TBiblio manager(*library, nullptr, nullptr);
    Samples managerFills;
    for (int run = 0; run < runs; ++run) managerFills.measure([&] { manager.fill(); });
    report("manager's trees and maker table", managerFills);

    TSuchfeld search;
    symbolTree.setSuchelement(&search);
    // The fixed seed gives the same queries in every run of the program, so figures can be
    // compared.
    std::mt19937 random(4711);
    Samples searches;
    int found = 0;
    for (int query = 0; query < 1000; ++query) {
      std::string text = "Symbol " + std::to_string(random() % kSymbols);
      // Cuts the text to a random prefix that keeps at least "Symbol " (7 characters). "Symbol
      // 4821" has 11, so random() % 5 adds 0 to 4 digits; 2 gives "Symbol 48".
      text.resize(7 + random() % (text.size() - 6));
      search.SetText(text);
      searches.measure([&] { symbolTree.Suche(0); });
      found += symbolTree.GetMarkiert() != nullptr ? 1 : 0;
    }
    report("name search in BListe (1,000 queries)", searches);
    // If no query left an entry marked, the timings describe no real search, and the program ends
    // with 1.
    if (found == 0) result = 1;
    // The search field is destroyed before the tree, which must not keep a pointer to it.
    symbolTree.setSuchelement(nullptr);
  }
  return result;
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Text that is no number gives 0 and is raised to 1, so report() gets at least one sample.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  return kd::benchmark(runs);
}
