// The logic of the window `TSSpiegel` in its two modes, the contact mirror
// of a device (kind, texts and reference of each contact row) and the
// component list of a placed symbol or terminal point, and the main-window
// operations that write what the window shows back into the model.
//
// The window keeps one entry (`SpiegelEintrag`) per table row; these
// functions fill the window's table (a TableModel: header row 0, a fixed
// number column, the new-record row last) from the model, keep the entries
// in step with it while the user edits, picks references and drops
// components, and write table and entries back, each write-back as one undo
// step. Nothing here shows a widget; the owner question goes through the UI
// services. Texts are Windows-1252 bytes.
//
// The state holds non-owning pointers to the edited contact mirror and
// component list; the write-backs check that they still belong to the
// project before they touch them. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "controls/table/table_model.h"
#include "model/object_id.h"
#include "model/sheet_records.h"

namespace kd {

class EditorState;
class TreeControl;
struct Bauteildefinition;
struct TreeElement;

// The window's modes.
inline constexpr std::uint8_t kSpiegelContacts = 0;
inline constexpr std::uint8_t kSpiegelComponents = 1;

// Columns of the contact-mirror table.
inline constexpr int kSpiegelColNumber = 0;
inline constexpr int kSpiegelColKind = 1;
inline constexpr int kSpiegelColFirstText = 2;
inline constexpr int kSpiegelColReference = 5;
inline constexpr int kSpiegelColOwnerFlag = 6;  // hidden: "1" = take the symbol over as the device's
// Editable columns of the contact-mirror table (kind and the three texts).
inline constexpr unsigned kSpiegelEditColumns = 30;

// Row colours: reference found, reference lost, no reference, owner to change.
inline constexpr TColor kSpiegelFound = 0x008000;
inline constexpr TColor kSpiegelMissing = 0x0000FF;
inline constexpr TColor kSpiegelNone = 0x000000;
inline constexpr TColor kSpiegelOwnerChange = 0xFF0000;

// The kind names in kind order: "Schließer", "Öffner", "Wechsler".
const std::array<const char*, 3>& SpiegelKindNames();
// The contact kind a cell's text stands for, by its first byte: "Ö" 1,
// "W" 2, anything else 0.
std::uint8_t SpiegelKindOf(const std::string& cell);

// The questions of SetReference (caption "Achtung!"), in UTF-8 as the message box takes them.
inline constexpr const char* kOwnerDiffersText =
    "Das Referenz-Symbol hat nicht den gleichen Eigentümer wie der Kontaktspiegel!\nDer Eigentümer wird neu "
    "gesetzt!";
inline constexpr const char* kOwnerMissingText =
    "Das Referenz-Symbol hat noch keinen Eigentümer!\nDer Eigentümer des Kontaktspiegels wird übernommen!";

// One table row's entry. In contact-mirror mode `reference` is the
// reference link of the row; in component-list mode its object ID is the
// component's ID and the low byte of its sheet ID the dropped flag (1: the
// component came from a drop and may still have to be taken from the
// library).
struct SpiegelEintrag {
  ObjectRef reference;
  std::int32_t number = 0;  // the table row, from 1

  ObjectId componentId() const { return reference.objectId; }
  std::uint8_t dropped() const { return static_cast<std::uint8_t>(reference.sheetId & 0xFF); }
};

// What the window edits. Entries are kept in row order (a list, so that an
// entry stays where it is while others move).
struct SpiegelState {
  std::uint8_t mode = kSpiegelContacts;
  std::list<SpiegelEintrag> entries;
  SpiegelEintrag* selected = nullptr;
  // The contact mirror being edited; null: a new one is to be made.
  Blattobjekt* mirror = nullptr;
  // The device, its sheet and installation; made on first use, dropped when
  // the window closes.
  std::unique_ptr<ObjectRef> target;
  // The head cell of the component list being edited.
  IdListendefinition** list = nullptr;

  // The first entry with that row number, or null.
  SpiegelEintrag* FindEntry(int row);
  // The component ID of the row's entry and its dropped flag; 0 and flag 0
  // without an entry.
  ObjectId GetEntry(int row, std::uint8_t* flag) const;
};

// `SetMode`: false when the mode was already set; otherwise the mode
// changes and the edited mirror, list and selected entry are forgotten.
bool SpiegelSetMode(SpiegelState& state, std::uint8_t mode);

// `Fill` in contact-mirror mode: the headers, then one row per contact row
// of `mirror` (a sheet object of type 5, else none) with number, kind,
// texts and the description of its reference, coloured by it. The target
// is taken when all three IDs are set. `table` should keep a new-record row.
void FillKontaktspiegel(SpiegelState& state, TableModel& table, const EditorState& editor, Blattobjekt* mirror,
                        ObjectId targetObject, ObjectId targetSheet, ObjectId targetInstallation);
// `Fill` in component-list mode: one row per ID of the list (number, name,
// type, internal number; "Unbekannt" for a component the project lacks).
void FillBauteilliste(SpiegelState& state, TableModel& table, const EditorState& editor, IdListendefinition** list);

// `ListeSelectCell`: the selected row gets its entry (made when missing).
void SpiegelSelectRow(SpiegelState& state, int row);

// `Button3Click` ("Zeile löschen") on the table's selected row: entries
// renumbered, the row's entry moved to the end with its ID cleared, the
// row deleted. False (nothing done) for the heading, no row or the
// new-record row.
bool SpiegelDeleteRow(SpiegelState& state, TableModel& table);

// `SetReference`: row `row` now refers to the placed symbol `objectId`
// (definition `definitionId`, shown on `page`) on sheet `sheetId` of
// installation `installationId`: the entry takes the reference, the row its
// description or, when the symbol belongs to another device, the owner
// question; an empty kind is preset from the definition.
void SpiegelSetReference(SpiegelState& state, TableModel& table, const EditorState& editor, int row, std::int16_t page,
                         ObjectId definitionId, ObjectId objectId, ObjectId sheetId, ObjectId installationId);

// Where a drag into the component list comes from.
enum class SpiegelDragSource : std::uint8_t { Other, ProjectTree, ComponentTree };
// `ListeDragOver`: the component the marked element of the source tree
// stands for (component tree: a leaf looked up in the library catalogue;
// project tree: an element of the component branch, in the project's
// catalogue); null for anything else.
Bauteildefinition* SpiegelDraggedComponent(const EditorState& editor, SpiegelDragSource source,
                                           const TreeElement* marked);
// `ListeDragDrop`: the new-record row takes the component, its entry the ID
// with the dropped flag.
void SpiegelDropComponent(SpiegelState& state, TableModel& table, const Bauteildefinition& component);

// `TForm1::ApplyKontaktspiegel`: writes the table and entries into
// `mirror`, or into a new contact mirror of the target device when `mirror`
// is null; one undo step. Returns the contact mirror written (null: none).
Blattobjekt* ApplyKontaktspiegel(EditorState& editor, SpiegelState& state, TableModel& table, Blattobjekt* mirror,
                                 const ObjectRef* target);
// `TForm1::ApplyBauteilliste`: the entries' IDs into the list, components
// dropped from the library copied into the project first; one undo step.
void ApplyBauteilliste(EditorState& editor, const SpiegelState& state, IdListendefinition** list);
// `TForm1::Loeschen1Click`: empties the component lists of the selected
// placed symbols and terminal points of the current sheet; one undo step.
void Loeschen1Click(EditorState& editor);

// Whether the record is still part of the current project (a contact
// mirror on one of its sheets; the owner of a component list).
bool SpiegelMirrorAlive(const EditorState& editor, const Blattobjekt* mirror);
bool SpiegelListAlive(const EditorState& editor, IdListendefinition* const* list);
// Whether the device a new contact mirror is made for is still on its sheet
// (found by its IDs, as OK finds it).
bool SpiegelDeviceAlive(const EditorState& editor, const ObjectRef& device);

}  // namespace kd
