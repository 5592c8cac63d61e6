// The command features of the window side: each declares the handler names
// it serves and binds them when it is added to the window's bindings
// (command_table.h). Those over the window's own dialogs and windows reach
// them through the window; the edit commands need only the editor.
#pragma once

#include <functional>

#include "mainwindow/shell/command_table.h"

namespace kd {

class EditorState;
class Form1;
class SheetEditor;

// Undo, redo, save, group, ungroup, turn and mirror over the current sheet.
class EditCommands final : public CommandFeature {
 public:
  // `afterUndo` runs after every undo and redo (the component panel shows
  // the edit's values again).
  EditCommands(EditorState& state, SheetEditor& editor, std::function<void()> afterUndo)
      : m_state(state), m_editor(editor), m_afterUndo(std::move(afterUndo)) {}

  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

 private:
  EditorState& m_state;
  SheetEditor& m_editor;
  std::function<void()> m_afterUndo;
};

// A feature over the window's own dialogs and windows, which it reaches
// through the window.
class WindowFeature : public CommandFeature {
 public:
  explicit WindowFeature(Form1& window) : m_window(window) {}

 protected:
  Form1& m_window;
};

// The window's own dialogs and windows: printing, options, the project
// properties and information, the title blocks, the alignment window, the
// path descriptions, the alternative texts, the busbar assistant, the
// pictures, the trees' selection and the closing.
class WindowCommands final : public WindowFeature {
 public:
  using WindowFeature::WindowFeature;
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;
};

// The definition editors: symbol, title block and component edits, their
// pages, options and settings, taking edits over.
class DefinitionCommands final : public WindowFeature {
 public:
  using WindowFeature::WindowFeature;
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;
};

// The library windows: the library manager and the favourites.
class LibraryCommands final : public WindowFeature {
 public:
  using WindowFeature::WindowFeature;
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;
};

// The lists: DXF import, list export, the sheet picture, the contact mirror
// and component lists, the export plug-in's items (once it takes part).
class ListCommands final : public WindowFeature {
 public:
  using WindowFeature::WindowFeature;
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;
};

}  // namespace kd
