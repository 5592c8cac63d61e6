// The commands that open the component editor: "Bauteil (nur Projekt)" and
// the tree menu's "Neues Bauteil" (a new component) and "Bauteil
// bearbeiten" (the component a tree element names, of the library or of
// the project). They decide what to open and leave the opening to the edit
// workspace (`DefinitionEditing::EditBauteil`). No QtWidgets header.
#pragma once

#include "library/definition_editing.h"

namespace kd {

class TreeControl;

// `TForm1::Bauteil1Click`: with a current project, a component edit on a
// new component (origin 0). The tab index, or -1 when nothing opened.
int Bauteil1Click(EditorState& state, DefinitionEditing& editing);

// Which tree's context menu ran "Bauteil bearbeiten".
enum class ComponentMenuTree : std::uint8_t { TeilListe, PListe, Other };

// `TForm1::Bauteilbearbeiten1Click`: the marked element of the tree that
// opened the menu must be an entry of the component library tree (an
// element with data; the library component with its ID, origin 2) or an
// element under the project tree's branch "Bauteile" (the project's
// component with its ID, origin 1); a component found is opened. The tab
// index, or -1.
int Bauteilbearbeiten1Click(EditorState& state, DefinitionEditing& editing, ComponentMenuTree tree);

}  // namespace kd
