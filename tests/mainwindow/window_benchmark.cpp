// Times what a user waits for at the real window, each in a fresh process
// started as the program starts (its three start-up ticks included): from
// the process start to the main window shown and to its sheet painted, for
// the demo project (the motor starter), a generated 50-sheet project and a generated dense sheet
// (257 placed symbols, 366 connections); and on the demo and the dense sheet the wheel
// zoom from the wheel event to the picture on the screen, three notches in
// and three out (the last one back to the fit zoom, where the scroll bars
// go), and the scroll-bar steps and mouse moves over the sheet; the view's
// first render of a sheet in the process against the same render repeated
// at once, its render of the same sheet opened again and its repaints
// (render time only).
//
// Prints the median, minimum and maximum over the processes (7 unless the
// first argument says more) and the load average; with KORDALA_BENCHMARK_RAW
// set, every process's values as well (on the error output). Built only on request
// (cmake --build build --target window_benchmark); run it under Xvfb
// (DISPLAY set) or with QT_QPA_PLATFORM=offscreen. The projects and the
// library the processes bind are made in a temporary folder, which is also
// their settings and data home.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "library/library_database.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/program_start.h"
#include "mainwindow/windows/startup_window.h"
#include "platform/qt/application.h"
#include "platform/qt/back_image_widget.h"
#include "render/printing.h"
#include "support/benchmark_projects.h"
#include "support/scripted_ui_services.h"

extern char** environ;

namespace kd {
namespace {

double monotonicMillis() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// --- the child: one start of the program, probed ---

// Watches the main window: when it is shown, when a paint of its sheet
// view has reached the screen, and how long each input took from the moment
// it was posted to the end of the update it caused. Qt paints a window in
// one of two events of its top-level window, the expose (the first showing)
// and the update request (every later update); the probe delivers those
// itself, so that it sees their end, after the picture was handed to the
// screen, and whether the view's own paint event ran inside them. An input
// is on the screen at the end of the first update after its handling: one
// that repainted only the status bar (a mouse move that hovers nothing new)
// is counted apart.
class Probe final : public QObject {
 public:
  Probe(double processStart, bool inputs) : m_processStart(processStart), m_inputs(inputs) {}

  void attach(Form1& window, QObject* ticks) {
    m_window = &window;
    m_ticks = ticks;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_window == nullptr) return false;
    const QEvent::Type type = event->type();
    if (watched == m_ticks && type == QEvent::Timer && ++m_tickCount == 3) {
      m_thirdTick = monotonicMillis() - m_processStart;
    }
    if (watched == m_window && type == QEvent::Show && m_shown < 0) {
      m_shown = monotonicMillis() - m_processStart;
    }
    // The view painted for the screen (not the start-up's picture of the
    // hidden window).
    if (watched == m_window->PaintBox1 && type == QEvent::Paint && m_window->isVisible()) m_viewPainted = true;
    if (m_inputAt >= 0 && watched == m_inputTarget && type == m_inputType && !m_insideInput) {
      m_insideInput = true;
      QCoreApplication::sendEvent(watched, event);
      m_insideInput = false;
      m_inputHandled = monotonicMillis();
      return true;
    }
    const bool windowEvent = watched == m_window || watched == m_window->windowHandle();
    if (!windowEvent || (type != QEvent::UpdateRequest && type != QEvent::Expose) || m_insideUpdate) return false;
    m_insideUpdate = true;
    m_viewPainted = false;
    QCoreApplication::sendEvent(watched, event);
    m_insideUpdate = false;
    const double end = monotonicMillis();
    if (m_painted < 0) {
      if (m_viewPainted) firstPainted(end);
    } else if (m_inputAt >= 0 && m_inputHandled >= 0) {
      // The first update after the input was handled carries all it
      // changed; a later one belongs to something else (a timer, a
      // status text) and must not be counted for it.
      inputOnScreen(end);
    }
    return true;
  }

 private:
  void firstPainted(double end) {
    m_painted = end - m_processStart;
    m_latencies["view render, first of the process"].push_back(m_window->firstSheetRenderMillis());
    // The same render once more at once, in the state the machine is in
    // right after the window came up (its caches filled with the start's
    // work): what the first render costs beyond it is the process's own
    // first-time work.
    m_window->PaintBox1Paint(nullptr);
    m_latencies["view render, the first repeated at once"].push_back(m_window->lastRenderMillis());
    // The start-up window's last events settle first.
    QTimer::singleShot(m_inputs ? 300 : 0, this, [this] { nextInput(); });
  }

  void inputOnScreen(double end) {
    m_latencies[m_viewPainted ? m_inputKind : m_inputKind + " (view not repainted)"].push_back(end - m_inputAt);
    m_inputAt = -1;
    QTimer::singleShot(60, this, [this] { nextInput(); });
  }

  // The inputs, one after the other once the previous one is on the screen:
  // posted to the widget under the point as the platform's events are.
  void nextInput() {
    // Wheel down zooms in unless the settings reverse it.
    struct Step {
      const char* kind;
      int wheel;
    };
    static const Step kSteps[] = {{"wheel zoom in, scroll bars shown", -120},
                                  {"wheel zoom in", -120},
                                  {"wheel zoom in", -120},
                                  {"scroll (wheel on the scroll bar)", -120},
                                  {"scroll (wheel on the scroll bar)", -120},
                                  {"scroll (wheel on the scroll bar)", 120},
                                  {"mouse move over the sheet", 0},
                                  {"mouse move over the sheet", 0},
                                  {"mouse move over the sheet", 0},
                                  {"mouse move over the sheet", 0},
                                  {"wheel zoom out", 120},
                                  {"wheel zoom out", 120},
                                  {"wheel zoom back to fit, scroll bars gone", 120}};
    if (!m_inputs || m_step >= std::size(kSteps)) {
      finish();
      return;
    }
    const Step& step = kSteps[m_step++];
    QWidget* target = m_window->PaintBox1;
    QPoint local =
        target->rect().center() + QPoint(37 * static_cast<int>(m_step % 4), 23 * static_cast<int>(m_step % 3));
    if (std::string(step.kind).rfind("scroll", 0) == 0) {
      target = m_window->Ver->isVisible() ? static_cast<QWidget*>(m_window->Ver) : m_window->Hor;
      local = target->rect().center();
    }
    const QPointF global = target->mapToGlobal(QPointF(local));
    m_inputKind = step.kind;
    m_inputTarget = target;
    m_inputType = step.wheel != 0 ? QEvent::Wheel : QEvent::MouseMove;
    m_inputHandled = -1;
    m_inputAt = monotonicMillis();
    if (step.wheel != 0) {
      QCoreApplication::postEvent(target, new QWheelEvent(QPointF(local), global, QPoint(), QPoint(0, step.wheel),
                                                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    } else {
      QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseMove, QPointF(local), global, Qt::NoButton,
                                                          Qt::NoButton, Qt::NoModifier));
    }
    // An input that changes nothing on the screen counts until its
    // handling ended.
    QTimer::singleShot(1000, this, [this, index = m_step] {
      if (m_step != index || m_inputAt < 0) return;
      if (m_inputHandled >= 0) m_latencies[m_inputKind + " (nothing repainted)"].push_back(m_inputHandled - m_inputAt);
      m_inputAt = -1;
      nextInput();
    });
  }

  // The view's render and the picture export, each twice: the first ones
  // of the process and the next.
  void timeRendersAndExports() {
    for (int run = 0; run < 2; ++run) {
      m_window->PaintBox1Paint(nullptr);
      m_latencies[run == 0 ? "view render, next" : "view render, after that"].push_back(m_window->lastRenderMillis());
    }
    // The first render of the sheet once more, in a process that has drawn
    // before: what the first render of the process is to be held against.
    test::ScriptedUiServices reopening;
    m_window->editor().LoadProjectFile(m_window->editor().projectPath.c_str(), false, nullptr);
    m_window->PaintBox1Paint(nullptr);
    m_latencies["view render, first after opening it again"].push_back(m_window->lastRenderMillis());
    test::ScriptedUiServices ui;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kd-window-benchmark-" + std::to_string(::getpid()) + ".jpg"))
            .string();
    for (int run = 0; run < 2; ++run) {
      FileDialogResult chosen;
      chosen.path = path;
      chosen.filterIndex = 2;
      ui.scriptFileDialog(chosen);
      const double start = monotonicMillis();
      exportSheetPicture(m_window->editor(), m_window->renderer(), m_window->DisplayDpi);
      m_latencies[run == 0 ? "picture export (JPEG), first" : "picture export (JPEG), next"].push_back(
          monotonicMillis() - start);
    }
    std::filesystem::remove(path);
  }

  void finish() {
    if (m_inputs) timeRendersAndExports();
    std::printf("shown %.3f\npainted %.3f\n", m_shown, m_painted);
    std::printf("third tick to sheet painted\t%.3f\n", m_painted - m_thirdTick);
    for (const auto& [kind, values] : m_latencies) {
      for (const double value : values) std::printf("%s\t%.3f\n", kind.c_str(), value);
    }
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }

  double m_processStart;
  bool m_inputs;
  Form1* m_window = nullptr;
  QObject* m_ticks = nullptr;
  int m_tickCount = 0;
  double m_thirdTick = -1;
  double m_shown = -1;
  double m_painted = -1;
  bool m_insideUpdate = false;
  bool m_viewPainted = false;
  std::size_t m_step = 0;
  std::string m_inputKind;
  QObject* m_inputTarget = nullptr;
  QEvent::Type m_inputType = QEvent::None;
  bool m_insideInput = false;
  double m_inputAt = -1;
  double m_inputHandled = -1;
  std::map<std::string, std::vector<double>> m_latencies;
};

int runChild(int argc, char** argv) {
  // window_benchmark --child <start ms> <project> <database folder>
  if (argc < 6) return 2;
  const double processStart = std::atof(argv[2]);
  const std::string project = argv[3];
  const std::string database = argv[4];
  const bool probeInputs = std::string(argv[5]) == "inputs";
  std::printf("start to the program's main\t%.3f\n", monotonicMillis() - processStart);
  KordalaApplication application(argc, argv);
  std::printf("start to the application object made\t%.3f\n", monotonicMillis() - processStart);
  Probe probe(processStart, probeInputs);
  application.installEventFilter(&probe);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    std::fprintf(stderr, "no sheet painted within 30 s\n");
    QCoreApplication::exit(3);
  });
  watchdog.start(30000);
  ProgramStartOptions options;
  options.databaseFolder = database;
  options.started = [&probe, processStart](Form1& window, TLadestatus& startup) {
    probe.attach(window, startup.Timer1);
    std::printf("start to both windows made\t%.3f\n", monotonicMillis() - processStart);
  };
  return RunProgram(project, options);
}

// --- the parent: the projects, the library, the processes, the table ---

struct Result {
  std::vector<double> shown;
  std::vector<double> painted;
  std::map<std::string, std::vector<double>> latencies;
};

bool runOnce(const std::string& self, const std::string& project, const std::string& database, bool inputs,
             Result& result) {
  std::vector<std::string> arguments{self, "--child", "", project, database, inputs ? "inputs" : "start"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  pid_t child = 0;
  // The start is taken just before the process is made.
  char startText[64];
  std::snprintf(startText, sizeof startText, "%.3f", monotonicMillis());
  arguments[2] = startText;
  argv[2] = arguments[2].data();
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    return false;
  }
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, buffer + got);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tab = line.find('\t');
    if (std::getenv("KORDALA_BENCHMARK_RAW") != nullptr)
      std::fprintf(stderr, "%s\t%s\n", project.c_str(), line.c_str());
    if (tab != std::string::npos) {
      result.latencies[line.substr(0, tab)].push_back(std::atof(line.c_str() + tab + 1));
    } else if (line.rfind("shown ", 0) == 0) {
      result.shown.push_back(std::atof(line.c_str() + 6));
    } else if (line.rfind("painted ", 0) == 0) {
      result.painted.push_back(std::atof(line.c_str() + 8));
    }
  }
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printRow(const std::string& name, const std::vector<double>& values) {
  if (values.empty()) return;
  std::printf("| %-46s | %8.1f | %8.1f | %8.1f | %3zu |\n", name.c_str(), median(values),
              *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()),
              values.size());
}

// A library made and left as at a second start, so that no process asks
// whether to create it.
bool prepareLibrary(const std::string& folder) {
  std::filesystem::create_directories(folder + "Datenbank");
  std::filesystem::copy_file(KORDALA_ENGINE_PATH, folder + "libtabulex.so",
                             std::filesystem::copy_options::overwrite_existing);
  test::ScriptedUiServices ui;
  EditorState editor;
  editor.settings.applyDefaults();
  ui.scriptAnswer(IDYES);
  LibraryDatabase library(editor);
  library.LoadDatabaseLibrary(folder);
  return library.databaseAvailable();
}

int runParent(int argc, char** argv) {
  const int runs = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);
  std::string self = std::filesystem::canonical("/proc/self/exe").string();
  std::string pattern = (std::filesystem::temp_directory_path() / "kd-window-benchmark-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string folder = pattern + "/";
  // The processes keep their settings and library here, not in the user's.
  ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (folder + "data").c_str(), 1);
  std::filesystem::current_path(folder);
  const std::string densePath = folder + "dicht.kdr";
  const std::string largePath = folder + "fuenfzig.kdr";
  const std::string demoPath = folder + "Motorstarter.kdr";
  {
    QApplication application(argc, argv);
    test::ScriptedUiServices ui;
    if (!prepareLibrary(folder)) {
      std::fprintf(stderr, "the library could not be made in %s\n", folder.c_str());
      return 1;
    }
    EditorState editor;
    editor.settings.applyDefaults();
    editor.settings.block.makeBackup = 0;
    bench::BuildDenseSheetProject(editor);
    editor.project->installations->sheets->flags |= SheetFlag::HasTab;
    if (!editor.SaveProjectFile(densePath.c_str())) return 1;
    bench::BuildFiftySheetProject(editor);
    editor.project->installations->sheets->flags |= SheetFlag::HasTab;
    if (!editor.SaveProjectFile(largePath.c_str())) return 1;
    std::filesystem::copy_file(KORDALA_EXAMPLES "/Motorstarter.kdr", demoPath);
  }

  struct Case {
    const char* name;
    std::string path;
    bool inputs;
  };
  const Case cases[] = {{"demo", demoPath, true}, {"50 sheets", largePath, false}, {"dense sheet", densePath, true}};
  std::printf(
      "%d fresh processes each; platform %s\n", runs,
      std::getenv("DISPLAY") != nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr ? "xcb (DISPLAY)" : "offscreen");
  std::printf("| %-46s | %8s | %8s | %8s | %3s |\n", "ms", "median", "min", "max", "n");
  std::printf("|%s|----------|----------|----------|-----|\n", std::string(48, '-').c_str());
  int failures = 0;
  for (const Case& run : cases) {
    Result result;
    for (int index = 0; index < runs; ++index) {
      if (!runOnce(self, run.path, folder, run.inputs, result)) ++failures;
    }
    printRow(std::string(run.name) + ": start to main window shown", result.shown);
    printRow(std::string(run.name) + ": start to sheet painted", result.painted);
    for (const auto& [kind, values] : result.latencies) printRow(std::string(run.name) + ": " + kind, values);
  }
  std::ifstream load("/proc/loadavg");
  std::string average;
  std::getline(load, average);
  std::printf("load average: %s\n", average.c_str());
  if (failures != 0) std::printf("%d processes failed\n", failures);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--child") return kd::runChild(argc, argv);
  return kd::runParent(argc, argv);
}
