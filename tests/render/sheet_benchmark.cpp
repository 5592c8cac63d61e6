// Times what a user waits for with sheets the size of real ones: loading a
// 50-sheet project (684 placed symbols, 671 connections), routing a dense
// sheet (257 placed symbols, 366 connections), the first render after a load
// and a warm repaint of the dense sheet at 4000 x 2834 and 1400 x 1000
// pixels, and the picture export of the dense sheet at the program's size
// (JPEG and BMP) and at a small size. Every project is built through the
// factories, saved through the project writer and read back through the
// project reader, as the program does.
//
// Prints the median, minimum and maximum of each, in processor time of the
// whole process (the machine may be shared) and the median wall time.
// Built only on request (cmake --build build --target sheet_benchmark); run
// with QT_QPA_PLATFORM=offscreen. The first argument sets the runs (at least
// 7); further arguments pick parts (load, route, render, export), for a
// profiler's sake. With KORDALA_BENCHMARK_IMAGES naming a folder, the last
// render of each size and the exported pictures are left there, so that two
// builds can be compared pixel for pixel.
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/printing.h"
#include "render/render_context.h"
#include "render/sheet_content_layers.h"
#include "render/sheet_renderer.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

constexpr int kScreenPixelsPerInch = 96;

struct Sample {
  double cpu = 0;
  double wall = 0;
};

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double wallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Sample timed(const std::function<void()>& work) {
  const double cpu = processSeconds();
  const double wall = wallSeconds();
  work();
  return Sample{(processSeconds() - cpu) * 1000.0, (wallSeconds() - wall) * 1000.0};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printRow(const char* name, const std::vector<Sample>& samples) {
  std::vector<double> cpu;
  std::vector<double> wall;
  for (const Sample& sample : samples) {
    cpu.push_back(sample.cpu);
    wall.push_back(sample.wall);
  }
  std::printf("| %-38s | %8.1f | %8.1f | %8.1f | %8.1f | %3zu |\n", name, median(cpu),
              *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()), median(wall),
              samples.size());
  std::fflush(stdout);
}

// A contactor coil: a box with a pin above and one below, 100 high.
Symboldefinition* makeSymbol(EditorState& editor) {
  auto drawing = std::make_unique<GraphDaten>();
  drawing->elements.push_back(SymbolBox(20, 30));
  GraphElement slash;
  slash.kind = ElementKind::Linie;
  slash.orMask = 0xFFFFFFFFu;
  slash.x1 = -20;
  slash.y1 = 30;
  slash.x2 = 20;
  slash.y2 = -30;
  drawing->elements.push_back(std::move(slash));
  for (const int number : {1, 2}) {
    GraphElement pin;
    pin.kind = ElementKind::Kontakt;
    pin.orMask = 0xFFFFFFFFu;
    pin.x1 = 0;
    pin.y1 = number == 1 ? -50 : 50;
    pin.x2 = 0;
    pin.y2 = number == 1 ? -30 : 30;
    pin.contact.pinNumber = number;
    drawing->elements.push_back(std::move(pin));
  }
  return editor.NewSymbol(&editor.project->symbols, "Schuetz", true, -1, -1, std::move(drawing));
}

SymbolListendefinition* place(EditorState& editor, Blattdefinition* sheet, const Symboldefinition& definition,
                              int x, int y, int number) {
  SymbolListendefinition* placed = editor.NewPlacedSymbol(editor.project.get(), sheet, true, definition.objectId);
  placed->x = x;
  placed->y = y;
  const std::int32_t bounds[4] = {-20, -50, 20, 50};
  for (int index = 0; index < 4; ++index) placed->bounds[index] = bounds[index];
  placed->titleX = 25;
  placed->titleY = -25;
  placed->valueX = 25;
  placed->valueY = 5;
  SetTextField(&placed->title, ("K" + std::to_string(number)).c_str());
  SetTextField(&placed->value, "230 V");
  return placed;
}

void connect(EditorState& editor, Blattdefinition* sheet, const SymbolListendefinition& from,
             const SymbolListendefinition& to) {
  Verbindungsdefinition* connection = editor.NewVerbindung(&sheet->connections, true, nullptr);
  connection->end1Kind = EndKind::Pin;
  connection->end1Target = from.objectId;
  connection->end1Number = 2;
  connection->end2Kind = EndKind::Pin;
  connection->end2Target = to.objectId;
  connection->end2Number = 1;
  connection->wireKey = editor.project->wireTypes->key;
  connection->routeState = RouteState::RouteAnew;
}

// 257 symbols in 13 rows of 20 columns; every symbol wired to the one below
// it, and 129 wires from a symbol to the one below and to the right.
void fillDenseSheet(EditorState& editor, Blattdefinition* sheet, const Symboldefinition& definition) {
  constexpr int kColumns = 20;
  constexpr int kRows = 13;
  constexpr int kSymbols = 257;
  std::vector<SymbolListendefinition*> placed;
  for (int index = 0; index < kSymbols; ++index) {
    const int row = index / kColumns;
    const int column = index % kColumns;
    placed.push_back(place(editor, sheet, definition, 160 + column * 135, 360 + row * 110, index + 1));
  }
  auto at = [&](int row, int column) -> SymbolListendefinition* {
    const int index = row * kColumns + column;
    return row < kRows && column < kColumns && index < kSymbols ? placed[static_cast<std::size_t>(index)] : nullptr;
  };
  int diagonal = 0;
  for (int row = 0; row + 1 < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      if (SymbolListendefinition* below = at(row + 1, column)) connect(editor, sheet, *at(row, column), *below);
      if (SymbolListendefinition* next = at(row + 1, column + 1); next != nullptr && diagonal < 129 && (column % 2 == 0 || row % 3 != 0)) {
        connect(editor, sheet, *at(row, column), *next);
        ++diagonal;
      }
    }
  }
}

// A sheet of a plain project: a chain of symbols in two rows.
void fillPlainSheet(EditorState& editor, Blattdefinition* sheet, const Symboldefinition& definition, int symbols,
                    int connections, int& number) {
  std::vector<SymbolListendefinition*> placed;
  for (int index = 0; index < symbols; ++index) {
    placed.push_back(place(editor, sheet, definition, 200 + (index % 7) * 350, 600 + (index / 7) * 500, ++number));
  }
  for (int index = 0; index < connections; ++index) {
    connect(editor, sheet, *placed[static_cast<std::size_t>(index % symbols)],
            *placed[static_cast<std::size_t>((index + 1) % symbols)]);
  }
}

// The program's sheet renderer with its content layers.
struct Renderer {
  explicit Renderer(EditorState& editor) {
    services.textReference.display = &currentTextMetrics();
    layers = std::make_unique<SheetContentLayerSet>(editor, services);
    layers->setTitleCounters(&counters);
    renderer = std::make_unique<SheetRenderer>(editor, services, layers.get());
    renderer->view().titleCounters = &counters;
    renderer->view().gridShown = true;
  }
  ElementDrawServices services;
  TitleCounters counters;
  std::unique_ptr<SheetContentLayerSet> layers;
  std::unique_ptr<SheetRenderer> renderer;
};

// The sheet view's repaint: the sheet fitted into a view of that size.
void renderView(EditorState& editor, Renderer& renderer, Blattdefinition* sheet, QImage& image) {
  renderer.renderer->view().viewWidth = image.width();
  renderer.renderer->view().viewHeight = image.height();
  QtCanvas canvas(&image, CanvasRole::OffscreenSheet, kScreenPixelsPerInch);
  RenderContext context;
  Anlagendefinition* installation = editor.project->installations;
  InitRenderContext(&context, &canvas, sheet, installation, editor.project.get());
  context.scale = std::min(static_cast<float>(image.width() - 4) / installation->paperHeight,
                           static_cast<float>(image.height() - 4) / installation->paperWidth);
  context.originX = 2;
  context.originY = 2;
  renderer.renderer->RenderSheet(&context);
  canvas.flush();
}

void routeAll(EditorState& editor, Renderer& renderer) {
  for (Blattdefinition* sheet = editor.project->installations->sheets; sheet != nullptr; sheet = sheet->next) {
    QImage image(300, 200, QImage::Format_RGB32);
    renderView(editor, renderer, sheet, image);
  }
}

bool save(EditorState& editor, const std::string& path) {
  if (!editor.SaveProjectFile(path.c_str())) {
    std::fprintf(stderr, "could not save %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  using namespace kd;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int runs = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);
  const auto wanted = [&](const char* part) {
    if (argc <= 2) return true;
    for (int index = 2; index < argc; ++index)
      if (std::string(argv[index]) == part) return true;
    return false;
  };
  test::ScriptedUiServices ui;
  const char* const imageVariable = std::getenv("KORDALA_BENCHMARK_IMAGES");
  const std::string imageFolder = imageVariable != nullptr ? imageVariable : "";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sheet_benchmark_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string densePath = (folder / "dicht.kd").string();
  const std::string largePath = (folder / "fuenfzig.kd").string();

  EditorState editor;
  editor.settings.applyDefaults();
  editor.settings.block.makeBackup = 0;
  {
    editor.NewProject();
    const Symboldefinition* definition = makeSymbol(editor);
    fillDenseSheet(editor, editor.project->installations->sheets, *definition);
    Renderer renderer(editor);
    routeAll(editor, renderer);
    if (!save(editor, densePath)) return 1;

    editor.NewProject();
    definition = makeSymbol(editor);
    Anlagendefinition* installation = editor.project->installations;
    int number = 0;
    for (int index = 0; index < 50; ++index) {
      Blattdefinition* sheet = index == 0 ? installation->sheets
                                          : editor.NewBlatt(editor.project.get(), installation, false, true,
                                                            SheetKind::Schaltplan);
      fillPlainSheet(editor, sheet, *definition, index < 34 ? 14 : 13, index < 21 ? 14 : 13, number);
    }
    routeAll(editor, renderer);
    if (!save(editor, largePath)) return 1;
  }
  std::printf("50-sheet project: %ju bytes; dense sheet project: %ju bytes; %d runs\n",
              static_cast<std::uintmax_t>(std::filesystem::file_size(largePath)),
              static_cast<std::uintmax_t>(std::filesystem::file_size(densePath)), runs);
  std::printf("| %-38s | %8s | %8s | %8s | %8s | %3s |\n", "ms", "CPU med", "CPU min", "CPU max", "wall med", "n");
  std::printf("|%s|----------|----------|----------|----------|-----|\n", std::string(40, '-').c_str());

  Renderer renderer(editor);
  if (wanted("load")) {
    std::vector<Sample> loads;
    for (int run = 0; run < runs; ++run) {
    loads.push_back(timed([&] { editor.LoadProjectFile(largePath.c_str(), false, nullptr); }));
  }
    printRow("load 50 sheets", loads);
  }

  editor.LoadProjectFile(densePath.c_str(), false, nullptr);
  Blattdefinition* dense = editor.project->installations->sheets;
  std::vector<Sample> routes;
  for (int run = 0; run < runs && wanted("route"); ++run) {
    for (Verbindungsdefinition* connection = dense->connections; connection != nullptr; connection = connection->next)
      connection->routeState = RouteState::RouteAnew;
    QtCanvas canvas(nullptr, CanvasRole::OffscreenSheet, kScreenPixelsPerInch);
    RenderContext context;
    InitRenderContext(&context, &canvas, dense, editor.project->installations, editor.project.get());
    routes.push_back(timed([&] { renderer.layers->routeWaitingConnections(context); }));
  }
  if (!routes.empty()) printRow("route dense sheet", routes);

  for (const QSize size : {QSize(4000, 2834), QSize(1400, 1000)}) {
    if (!wanted("render")) break;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<Sample> first;
    std::vector<Sample> warm;
    for (int run = 0; run < runs; ++run) {
      editor.LoadProjectFile(densePath.c_str(), false, nullptr);
      dense = editor.project->installations->sheets;
      first.push_back(timed([&] { renderView(editor, renderer, dense, image); }));
      for (int repaint = 0; repaint < 3; ++repaint)
        warm.push_back(timed([&] { renderView(editor, renderer, dense, image); }));
    }
    const std::string suffix = " " + std::to_string(size.width()) + "x" + std::to_string(size.height());
    if (!imageFolder.empty())
      image.save(QString::fromStdString(imageFolder + "/render" + std::to_string(size.width()) + ".png"));
    printRow(("first render" + suffix).c_str(), first);
    printRow(("warm render" + suffix).c_str(), warm);
  }

  editor.currentInstallation = editor.project->installations;
  editor.currentSheet = editor.project->installations->sheets;
  struct Export {
    const char* name;
    int pixelsPerInch;
    int filterIndex;
  };
  const std::string picturePath = (folder / "bild").string();
  for (const Export format : {Export{"picture JPEG program size", kScreenPixelsPerInch, 2},
                              Export{"picture BMP program size", kScreenPixelsPerInch, 1},
                              Export{"picture JPEG 1110x785", 19, 2}}) {
    if (!wanted("export")) break;
    std::vector<Sample> samples;
    for (int run = 0; run < runs; ++run) {
      FileDialogResult chosen;
      chosen.path = picturePath;
      chosen.filterIndex = format.filterIndex;
      ui.scriptFileDialog(chosen);
      PictureExportOutcome outcome = PictureExportOutcome::NoSheet;
      samples.push_back(timed([&] { outcome = exportSheetPicture(editor, *renderer.renderer, format.pixelsPerInch); }));
      if (outcome != PictureExportOutcome::Saved) {
        std::fprintf(stderr, "export failed\n");
        return 1;
      }
    }
    printRow(format.name, samples);
    if (!imageFolder.empty())
      std::filesystem::copy_file(picturePath, imageFolder + "/" + format.name,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
