// Writes the shipped standard library and what is made from it:
//
//   make_standard_library [--library FILE] [--demo FILE] [--picture FILE] [--demo-picture FILE]
//
// --library: the backup file ("data/Standardbibliothek.dbs" in the
// repository); --demo: the motor-starter demo project
// ("examples/Motorstarter.kdr"); --picture: a PNG of a sheet with every
// symbol, and --demo-picture one of the demo's circuit sheet, for looking
// at them. The same sources give the same bytes.
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "library/standard_library/standard_library.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "platform/core/clock.h"

namespace {

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A new project made on the library's date, so that its IDs and dates do
// not depend on when the generator runs.
void newProject(kd::EditorState& editor) {
  editor.settings.applyDefaults();
  editor.NewProject();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::string library;
  std::string demo;
  std::string picture;
  std::string demoPicture;
  for (int index = 1; index + 1 < argc; index += 2) {
    if (std::strcmp(argv[index], "--library") == 0) library = argv[index + 1];
    if (std::strcmp(argv[index], "--demo") == 0) demo = argv[index + 1];
    if (std::strcmp(argv[index], "--picture") == 0) picture = argv[index + 1];
    if (std::strcmp(argv[index], "--demo-picture") == 0) demoPicture = argv[index + 1];
  }
  if (library.empty() && demo.empty() && picture.empty() && demoPicture.empty()) {
    std::fprintf(stderr,
                 "usage: make_standard_library [--library FILE] [--demo FILE] [--picture FILE] "
                 "[--demo-picture FILE]\n");
    return 2;
  }
  kd::FakeClock clock(kd::kStandardLibraryDate);
  kd::ScopedClock scoped(clock);
  const kd::StandardLibrary standard;
  int failures = 0;
  if (!library.empty()) {
    const std::vector<std::uint8_t> bytes = standard.backupBytes();
    if (bytes.empty() || !writeFile(library, bytes)) {
      std::fprintf(stderr, "could not write %s\n", library.c_str());
      ++failures;
    }
  }
  const auto savePicture = [&](kd::EditorState& editor, const std::string& path) {
    QImage image(4200, 2970, QImage::Format_RGB32);
    kd::RenderSheetPicture(editor, editor.project->installations->sheets, image);
    if (!image.save(QString::fromStdString(path))) {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
      ++failures;
    }
  };
  if (!demo.empty() || !demoPicture.empty()) {
    kd::EditorState editor;
    newProject(editor);
    kd::BuildMotorStarterDemo(editor, standard);
    // A file there before would be kept as a ".bak" copy.
    if (!demo.empty()) std::remove(demo.c_str());
    if (!demo.empty() && !editor.SaveProjectFile(demo.c_str())) {
      std::fprintf(stderr, "could not write %s\n", demo.c_str());
      ++failures;
    }
    if (!demoPicture.empty()) savePicture(editor, demoPicture);
  }
  if (!picture.empty()) {
    kd::EditorState editor;
    newProject(editor);
    kd::BuildSymbolOverview(editor, standard);
    savePicture(editor, picture);
  }
  return failures == 0 ? 0 : 1;
}
