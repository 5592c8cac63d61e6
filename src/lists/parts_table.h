// The parts count and the designation lists: counts the components used by
// the placed symbols and terminal points of a project or an installation and
// turns the count into parts-table rows (the list export) or parts-list rows
// (the list generator); lists the equipment and terminal designations; and
// a component's name by ID for the status line. (The project summary is
// EditorState::GetProjektInfo.)
//
// Rows are appended to a row list owned by the caller (ListenZeile heads,
// freed with FreeListRows). Nothing is cached here: every call counts anew.
// Plain C++ without Qt; the manufacturer names of the library come in
// through a lookup so that this module does not depend on the library.
// Called by the list export, the list generator's hooks, the title-block
// variables and the status line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lists/list_generator.h"
#include "model/list_rows.h"
#include "model/object_id.h"

namespace kd {

class EditorState;
struct Anlagendefinition;

// The name of the library's manufacturer group with that key; empty when
// there is none or the library is not loaded.
using ManufacturerLookup = std::function<std::string(std::int64_t manufacturerKey)>;

// Targets of FillBauteilTabelle.
struct PartsTableMode {
  enum : int {
    ExportTable = 1,  // header row and nine columns, for the list export
    ListRows = 2,     // data rows of the parts list of the list generator
  };
};

// Appends the parts count of `installation` (null: every installation of
// the current project). Mode 1 appends the header row "Betriebsmittel",
// "Anzahl", "Typ", "Interne Nr", "Bestellnummer", "Firma", "Breite", "Höhe",
// "Tiefe" and a row per component; mode 2 appends rows of `variant` (0 sum
// list, 1 sum list with equipment designations, 2 single list). Nothing
// happens without rows or a current project.
void FillBauteilTabelle(EditorState& state, ListenZeile** rows, int mode, int variant, Anlagendefinition* installation,
                        const ManufacturerLookup& manufacturer = {});

// Kinds of FillExportTabelle.
struct ExportListKind {
  enum : int { Equipment = 0, Terminals = 1 };
};

// Appends the equipment designation list (kind 0: "Anlage", "Ort",
// "Betriebsmittel") or the terminal designation list (kind 1: "Anlage",
// "Ort", "Klemmleiste", "Klemmenindex") of `installation` (null: all), the
// header row first. Without a current project only the header row.
void FillExportTabelle(EditorState& state, ListenZeile** rows, int kind, Anlagendefinition* installation);

// The name of the current project's component with that ID (at most 40
// characters); none for ID 0, without a project or when no component has
// that ID.
std::optional<std::string> GetBauteilName(const EditorState& state, ObjectId id);

// The list generator's parts-row hook, counting through `state`.
std::function<void(ListenZeile** rows, int mode, int variant, Anlagendefinition* installation)> MakePartsRowsHook(
    EditorState& state, ManufacturerLookup manufacturer = {});

}  // namespace kd
