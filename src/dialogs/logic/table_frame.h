// The properties frame of a table element (ElementKind 13), `STab1`: its
// kind, size and start ("Ab"), the heading, auto-width and fixed boxes, and
// for a table of its own cells ("Benutzerdaten") the cell grid `Tab_Liste`
// with its buttons (load a tab-separated text file, save one, empty every
// cell, delete a row). The grid's Tag is its changed mark: 0 after the fill,
// 1 after any change of cells, rows or columns through the frame; only a
// marked grid is written back into the element's cell block.
//
// The main window's new-table tool fills and reads the same controls
// itself. A FrameDefinition over the dialog's control values; no Qt. The
// handlers below are the frame's, registered under their controls' names.
#pragma once

#include <string>

#include "dialogs/logic/object_properties_state.h"

namespace kd {

struct GraphElement;
class CellGrid;

FrameDefinition tableElementFrame();

// Rows and columns from "Zeilen" and "Spalten" (below 2: 1); for a table of
// own cells, the grid brought to that size (rows and columns added or taken
// at the end; a new or widened grid's columns get the grid's width divided
// by the columns, at least 20 pixels, and become editable), marked changed.
void STab1Tab_ColChange(FrameContext& context);
// The controls that only a table of own cells uses are enabled by the kind.
void STab1Tab_ArtChange(FrameContext& context);
void STab1Tab_ListeCellChange(FrameContext& context);
// "Liste laden": a text file through the open dialog and the lists' reader
// (asking to enlarge a grid with fewer rows than the file).
void STab1LadenClick(FrameContext& context);
// "Liste speichern": the cells, TAB-separated, a line per row ended by CR LF.
void STab1SpeichernClick(FrameContext& context);
// "Alles löschen" and "Zeile löschen".
void STab1LoeschenClick(FrameContext& context);
void STab1DelZeileClick(FrameContext& context);

// Replaces the element's cell block by the grid's cells, outside the undo
// history: for a table of own cells (kind 0) the data record is made when
// missing and reset; the cells become one block, each ended by NUL (a line
// feed inside a cell ends a cell too, carriage returns are dropped), whose
// length field leaves out the final NUL. A block of at most one byte is not
// stored. For the generated kinds only the old block goes.
void StoreTableCells(GraphElement& element, const CellGrid& grid);

}  // namespace kd
