// The window gallery: a PNG of every window and every frame of the
// properties dialog (the rows of window_catalogue.h) in a folder, to look
// at them all at once. Built on request and run by hand:
//   cmake --build build --target window_gallery
//   build/tests/mainwindow/window_gallery [folder]      (default: ./gallery)
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; prints each window's
// size and what the layout check finds in it.
#include <QDir>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "layout_check.h"
#include "platform/qt/application.h"
#include "window_catalogue.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  kd::KordalaApplication application(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot make %s\n", folder.toLocal8Bit().constData());
    return 1;
  }
  int number = 0;
  int failed = 0;
  for (const kd::test::WindowRow& row : kd::test::windowRows()) {
    ++number;
    kd::test::WindowBench bench;
    QString file;
    for (QChar c : QString::fromStdString(row.name)) file += c.isLetterOrNumber() ? c : QChar('_');
    file = QStringLiteral("%1/%2_%3.png").arg(folder).arg(number, 2, 10, QChar('0')).arg(file);
    const bool opened = row.open(bench, [&](QWidget& window) {
      window.grab().save(file);
      std::printf("%-40s %4d x %-4d %s\n", row.name.c_str(), window.width(), window.height(),
                  file.toLocal8Bit().constData());
      for (const std::string& fault : kd::test::layoutFaults(window)) std::printf("    %s\n", fault.c_str());
    });
    if (!opened) {
      std::printf("%-40s did not open\n", row.name.c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
