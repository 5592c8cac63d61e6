// The DXF import command; see dxf_import.h.
#include "lists/dxf_import.h"

#include <cmath>
#include <limits>

#include "lists/dxf_reader.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Truncates toward zero into the sheet's int32 coordinates. A damaged file
// can carry values far outside the drawing's extents (a text height, an
// unused point), so the result saturates, and a value that is no number
// becomes 0.
std::int32_t toSheetUnits(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (value <= kLow) return std::numeric_limits<std::int32_t>::min();
  if (value >= kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

// The smaller of the two axis scales, in single precision as the fitting has
// always been computed. An axis without extent sets no limit; a drawing that
// is one point has no scale of its own and keeps scale 1.
float fitScale(const DxfResult& result, const DxfTargetBox& box) {
  const float spanX = std::fabs(static_cast<float>(result.maxX - result.minX));
  const float spanY = std::fabs(static_cast<float>(result.maxY - result.minY));
  const bool haveX = spanX > 0.0f;
  const bool haveY = spanY > 0.0f;
  const float scaleX = haveX ? static_cast<float>(box.width) / spanX : 0.0f;
  const float scaleY = haveY ? static_cast<float>(box.height) / spanY : 0.0f;
  if (haveX && haveY) return std::min(scaleX, scaleY);
  if (haveX) return scaleX;
  if (haveY) return scaleY;
  return 1.0f;
}

void enableSelectionCommands(EditorState& state) {
  if (state.window == nullptr || state.selection.graphics <= 0) return;
  for (EditorCommand command : {EditorCommand::Kopieren, EditorCommand::Cut, EditorCommand::Delete}) {
    state.window->SetCommandEnabled(command, true);
  }
  state.window->SetCommandEnabled(EditorCommand::Group, state.selection.graphics > 1);
  state.window->SetCommandEnabled(EditorCommand::UnGroup, false);
}

}  // namespace

DxfTargetBox DxfTargetBoxOf(const EditorState& state) {
  DxfTargetBox box;
  const Anlagendefinition* installation = state.currentInstallation;
  const Blattdefinition* sheet = state.currentSheet;
  if (installation == nullptr) return box;
  // Sums of outside values are formed in 64 bits and saturated at the end.
  std::int64_t x0, y0, width, height;
  const bool portrait = sheet != nullptr && (sheet->flags & SheetFlag::Portrait) != 0;
  if (portrait) {
    width = std::int64_t{installation->paperWidth} - installation->marginLeft - installation->marginRight;
    height = std::int64_t{installation->paperHeight} - installation->marginTop - installation->marginBottom;
    x0 = installation->marginLeft;
    y0 = std::int64_t{installation->paperHeight} - installation->marginBottom;
  } else {
    width = std::int64_t{installation->paperHeight} - installation->marginTop - installation->marginBottom;
    height = std::int64_t{installation->paperWidth} - installation->marginLeft - installation->marginRight;
    x0 = installation->marginTop;
    y0 = std::int64_t{installation->paperWidth} - installation->marginRight;
  }
  if (sheet != nullptr && sheet->currentPathCount != 0 && installation->currentPathCount != 0) {
    height -= installation->currentPathHeight;
  }
  const Schriftfelddefinition* titleBlock = installation->titleBlock.get();
  if (titleBlock == nullptr && state.project != nullptr) titleBlock = state.project->titleBlock.get();
  if (titleBlock != nullptr) {
    height -= titleBlock->height;
    y0 -= titleBlock->height;
  }
  box.x0 = toSheetUnits(static_cast<double>(x0 + 100));
  box.y0 = toSheetUnits(static_cast<double>(y0 - 100));
  box.height = toSheetUnits(static_cast<double>(height - 200));
  box.width = toSheetUnits(static_cast<double>(width - 200));
  return box;
}

void InsertDxfResult(EditorState& state, const DxfResult& result, const DxfTargetBox& box,
                     const std::string& errorText) {
  if (state.currentSheet == nullptr) return;
  TUndo* undo = state.undoHistory.get();
  UndoChangeSet changes(undo);
  state.MarkSelection(0, false, nullptr);

  const double scale = fitScale(result, box);
  // The entities bring their own pen; the pen the user chose for drawing
  // is given back afterwards.
  const std::int32_t chosenPen = state.drawing.penKey;
  for (const DxfEntity* entity = result.entities; entity != nullptr; entity = entity->next.get()) {
    GraphListNode* node = state.drawing.node;
    if (node == nullptr || node->element != nullptr) break;
    state.drawing.penKey = entity->pen;
    for (int point = 0; point < 4; ++point) {
      state.drawing.points[point][0] = toSheetUnits(box.x0 + (entity->points[point][0] - result.minX) * scale);
      state.drawing.points[point][1] = toSheetUnits(box.y0 - (entity->points[point][1] - result.minY) * scale);
    }
    if (entity->kind == ElementKind::Text) {
      // A text box 0.7 times its height wide per character.
      const auto& points = state.drawing.points;
      const double height = static_cast<double>(points[0][1]) - points[1][1];
      state.drawing.points[1][0] = toSheetUnits(points[1][0] + height * entity->points[2][0] * 0.7);
    }
    if (undo != nullptr) undo->RecordInsertDelete(node, false);
    if (state.NewGraphElement(entity->kind, entity->text.get(), 0) == nullptr) break;
    node->selected = 1;
    ++state.selection.graphics;
  }
  state.drawing.penKey = chosenPen;

  if (state.updateSelectionBounds) state.updateSelectionBounds();
  if (state.window != nullptr) state.window->RequestRepaint();
  enableSelectionCommands(state);
  changes.commit();
  if (result.error != 0) {
    currentUiServices().messageBox(errorText, kDxfImportErrorCaption, MB_OK | MB_ICONWARNING);
  }
}

void ImportDxfFile(EditorState& state, const std::string& path) {
  if (state.currentSheet == nullptr) return;
  TImport reader;
  const DxfTargetBox box = DxfTargetBoxOf(state);
  reader.Load(path);
  InsertDxfResult(state, reader.GetResult(), box,
                  reader.fileError().empty() ? std::string(kDxfImportErrorText)
                                             : fileErrorMessage(kDxfImportErrorText, path, reader.fileError()));
}

void DXFImport1Click(EditorState& state) {
  if (state.currentSheet == nullptr) return;
  FileDialogRequest request;
  request.filter = kDxfFileFilter;
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  if (!chosen || chosen->path.empty()) return;
  ImportDxfFile(state, chosen->path);
}

}  // namespace kd
