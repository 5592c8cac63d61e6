// Kordala's entry point: the application object, then the program's run
// (program_start.h) over the project path from the command line.
#include <string>

#include "mainwindow/shell/program_start.h"
#include "platform/qt/application.h"

int main(int argc, char** argv) {
  kd::KordalaApplication application(argc, argv);
  // The shell has removed the quotes around the path.
  return kd::RunProgram(argc > 1 ? std::string(argv[1]) : std::string());
}
