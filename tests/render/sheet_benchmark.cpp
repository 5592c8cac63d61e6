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
#include "support/benchmark_projects.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

using bench::kScreenPixelsPerInch;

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

using bench::BenchRenderer;
using bench::RenderView;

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
  bench::BuildDenseSheetProject(editor);
  if (!save(editor, densePath)) return 1;
  bench::BuildFiftySheetProject(editor);
  if (!save(editor, largePath)) return 1;
  std::printf("50-sheet project: %ju bytes; dense sheet project: %ju bytes; %d runs\n",
              static_cast<std::uintmax_t>(std::filesystem::file_size(largePath)),
              static_cast<std::uintmax_t>(std::filesystem::file_size(densePath)), runs);
  std::printf("| %-38s | %8s | %8s | %8s | %8s | %3s |\n", "ms", "CPU med", "CPU min", "CPU max", "wall med", "n");
  std::printf("|%s|----------|----------|----------|----------|-----|\n", std::string(40, '-').c_str());

  BenchRenderer renderer(editor);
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
      first.push_back(timed([&] { RenderView(editor, renderer, dense, image); }));
      for (int repaint = 0; repaint < 3; ++repaint)
        warm.push_back(timed([&] { RenderView(editor, renderer, dense, image); }));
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
  for (const Export format :
       {Export{"picture JPEG program size", kScreenPixelsPerInch, 2},
        Export{"picture BMP program size", kScreenPixelsPerInch, 1}, Export{"picture JPEG 1110x785", 19, 2}}) {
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
