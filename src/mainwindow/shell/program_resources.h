// What the main window registers at start-up besides its widgets: the
// sheet view's cursors by number (1 to 16 and 100; the hover and tool code
// chooses them by these numbers) and the name of the private clipboard
// format. The cursor pictures are the program's own, drawn here once.
// User-interface thread only; the table lives to the end of the process.
#pragma once

class QCursor;

namespace kd {

// The private clipboard format of sheet objects (the MIME type the
// clipboard code stores them under).
inline constexpr const char* kClipboardFormat = "KDRDaten9";

// Draws the cursor pictures into the table; once, later calls do nothing.
void RegisterProgramCursors();
// The cursor of a number, or null for a number without one (or before
// RegisterProgramCursors).
const QCursor* ProgramCursor(int number);

}  // namespace kd
