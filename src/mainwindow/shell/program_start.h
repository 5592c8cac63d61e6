// The program's run after the application object exists: the UI services,
// the main window (kept hidden), the start-up window that runs the start-up
// steps and readies the rest of the program while it waits between them,
// and the message loop. main() calls it; a benchmark of the start calls it
// with probes of its own.
#pragma once

#include <functional>
#include <string>

namespace kd {

class Form1;
class TLadestatus;

struct ProgramStartOptions {
  // Called once both windows exist, before the message loop runs.
  std::function<void(Form1& mainWindow, TLadestatus& startup)> started;
  // The folder the database engine is loaded from (empty: the program's).
  std::string databaseFolder;
};

// Runs the program over the project `projectPath` (empty: the start
// project or a new one) and returns the exit status: 1 when the main window
// could not make the members everything else relies on.
int RunProgram(const std::string& projectPath, const ProgramStartOptions& options = {});

}  // namespace kd
