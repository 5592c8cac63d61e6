// The command "DXF Import" of the "Datei" menu: asks for an ASCII DXF file,
// reads it with `TImport` and places its geometry on the current sheet as
// free graphic elements, scaled to fit the sheet's drawing area, in one undo
// step, leaving the new elements selected.
//
// Works on the editor state only (no window, no Qt): the open dialog and the
// error message go through the UI services. Called by the main window's menu.
#pragma once

#include <cstdint>
#include <string>

namespace kd {

class EditorState;
struct DxfResult;

inline constexpr const char* kDxfFileFilter = "AutoCAD|*.dxf";
inline constexpr const char* kDxfImportErrorText = "Fehler beim importieren der DXF Datei";
inline constexpr const char* kDxfImportErrorCaption = "Fehler!";

// Where an imported drawing goes on the sheet (0.1 mm): its left edge x0,
// its bottom edge y0 (sheet y grows downwards), width and height.
struct DxfTargetBox {
  std::int32_t x0 = 100;
  std::int32_t y0 = 100;
  std::int32_t width = 2000;
  std::int32_t height = 1500;
};

// The current sheet's drawing area less the current-path strip, the title
// block and a border of 100 on each side; a fixed box without a current
// installation.
DxfTargetBox DxfTargetBoxOf(const EditorState& state);

// Fits, converts and inserts the read entities into the current sheet as one
// undo step and selects them; shows the reader's error afterwards
// (`errorText`, by default kDxfImportErrorText). Nothing without a current
// sheet.
void InsertDxfResult(EditorState& state, const DxfResult& result, const DxfTargetBox& box,
                     const std::string& errorText = kDxfImportErrorText);

// Reads the file and inserts what it holds (see InsertDxfResult); a file that
// cannot be opened or read is named in the message with the system's reason.
void ImportDxfFile(EditorState& state, const std::string& path);

// `TForm1::DXFImport1Click`: the open dialog, then ImportDxfFile. Nothing
// without a current sheet or when the dialog is cancelled.
void DXFImport1Click(EditorState& state);

}  // namespace kd
