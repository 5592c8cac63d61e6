// The picture and text-box frames (see graphic_frames.h).
#include "dialogs/logic/graphic_frames.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/properties_dispatch.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/fixed_point.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/undo_history.h"
#include "platform/core/string_list.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

constexpr std::uint16_t kFixedFlag = 1;

// The name arrays need not end in a NUL when the name fills them completely; strnlen stops at the
// array's size in that case.
std::string fixedName(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// The box fields Oben/Links/Breite/Hoehe from the element's rectangle.
void fillGeometry(FrameState& frame, const GraphElement& element) {
  // Width and height are not stored but derived: x1 = 100 and x2 = 350 show as Links 100 and
  // Breite 250. writeGeometry() does the reverse.
  frame["Oben"].setValue(std::to_string(element.y1), false);
  frame["Links"].setValue(std::to_string(element.x1), false);
  frame["Breite"].setValue(std::to_string(element.x2 - element.x1), false);
  frame["Hoehe"].setValue(std::to_string(element.y2 - element.y1), false);
}

// Reads through value(), so a field without a text of its own still yields its grey default.
std::int32_t wholeNumber(const FrameState& frame, const char* control) {
  return static_cast<std::int32_t>(ParseFixedPoint(frame[control].value().c_str(), 0));
}

// Point 1 = (Links, Oben), point 2 = point 1 + (Breite, Hoehe).
int writeGeometry(TUndo& undo, const FrameState& frame, GraphElement& element) {
  // Both points are built from the same left and top, so changing Links alone moves the box and
  // keeps its size. With Links 100, Oben 50, Breite 250 and Hoehe 80 the second point becomes
  // (350, 130).
  const std::int32_t left = wholeNumber(frame, "Links");
  const std::int32_t top = wholeNumber(frame, "Oben");
  const int first = undo.SetPoint(&element.x1, left, top);
  // The bitwise OR evaluates its right side in any case; with a logical OR the second point would
  // not be written once the first had changed.
  return first | undo.SetPoint(&element.x2, left + wholeNumber(frame, "Breite"), top + wholeNumber(frame, "Hoehe"));
}

// The entries of a `TAuswahl` copied from one of the dialog's masters.
void copyChoices(ControlState& control, const ChoiceEntries& master) {
  // The old entries go first, so that filling a frame twice does not double them. The master's
  // chosen index is not copied; the caller selects one afterwards.
  control.choice.DelListe(-1);
  for (const auto& entry : master.entries()) control.choice.AddDaten(entry.name, entry.data, false);
}

// Setting the index does not touch `mixed`, and isMixed() reads that flag for a choice, so both
// are set together here.
void selectIndex(ControlState& control, int index) {
  control.choice.SetIndex(index);
  control.mixed = false;
}

// A choice the new-element tools set without filling it first gets its
// entries when the dialog shows, and its first entry when none is chosen.
void ensureChoices(ControlState& control, const std::vector<const char*>& names, const ChoiceEntries* master) {
  // A choice that fill has already given entries is left as it is, including a deliberate state of
  // no selection.
  if (control.choice.GetCount() > 0) return;
  // The wanted index is read before the list is rebuilt. A tool that set index 2 on the empty list
  // gets the third entry; a negative index becomes 0.
  const int wanted = control.choice.GetIndex();
  if (master != nullptr) {
    copyChoices(control, *master);
  } else {
    for (const char* name : names) control.choice.AddDaten(name, 0, false);
  }
  selectIndex(control, wanted >= 0 ? wanted : 0);
}

// The position in this list is the value stored in `fitMode`: 0 for the first name, 2 for the
// last. Reordering the names would change the meaning of stored pictures, and a further mode also
// needs the range check in the picture frame's fill.
const std::vector<const char*> kPictureModes = {"Zentriert", "Eingepasst", "Gestreckt"};

// The four fields of a box's place and size, made right after their group
// box so that the widgets keep their order.
void addDimensionFields(std::vector<ControlLayout>& controls, const char* group) {
  // The group is found by comparing characters, as equal names need not share one address. If
  // there is no such group, the fields are appended at the end of the table.
  auto at = std::find_if(controls.begin(), controls.end(),
                         [group](const ControlLayout& layout) { return std::strcmp(layout.name, group) == 0; });
  if (at != controls.end()) ++at;
  // Positions and tab orders count inside the group box, not the frame. Decimals of -1 make these
  // plain text fields, matching the whole numbers that fillGeometry() writes and wholeNumber()
  // parses.
  controls.insert(at, {{ControlKind::In, "Oben", "Oben", 8, 18, 257, 21, 0, 100, -1, group},
                       {ControlKind::In, "Links", "Links", 8, 41, 257, 21, 1, 100, -1, group},
                       {ControlKind::In, "Hoehe", "H\xC3\xB6he", 8, 64, 257, 21, 2, 100, -1, group},
                       {ControlKind::In, "Breite", "Breite", 8, 87, 257, 21, 3, 100, -1, group}});
}

// No selection counts as the first entry, so the values derived from it never become negative.
int chosenIndex(const ControlState& control) {
  return control.choice.GetIndex() < 0 ? 0 : control.choice.GetIndex();
}

}  // namespace

// The cast and both dereferences are unchecked: the context's object must be a GraphListNode that
// holds an element. The reference is writable although the context is const.
GraphElement& FrameElement(const FrameContext& context) {
  return *static_cast<GraphListNode*>(context.object)->element;
}

int WriteFixedFlag(TUndo& undo, GraphElement& element, bool fixed) {
  // Only bit 0 differs between the old and the new word: flags 6 become 7 when fixed, and 7 become
  // 6 when released. The arithmetic runs in int, hence the cast back to 16 bits.
  const auto flags = static_cast<std::uint16_t>(fixed ? (element.flags | kFixedFlag) : (element.flags & ~kFixedFlag));
  // The undo history takes a signed short, so the unsigned field is passed under that type with
  // its bit pattern unchanged.
  return undo.SetShort(reinterpret_cast<std::int16_t*>(&element.flags), static_cast<std::int16_t>(flags));
}

// --- Bild1 ---------------------------------------------------------------

FrameDefinition pictureElementFrame() {
  // Each entry of the picture combo carries the address of its Bilddefinition as data. Fill and
  // the "Neu" handler put it there, and the write-back turns the chosen address into the picture
  // number that the element stores.
  FrameDefinition frame;
  frame.slot = FrameSlot::Bild1;
  frame.controls = {
      {ControlKind::Combo, "Bild_Grafik", "", 8, 8, 230, 21, 0},
      {ControlKind::Button, "B_Neu", "Neu", 244, 8, 37, 21, 1},
      {ControlKind::GroupBox, "Bildabmessung", "Bildabmessung", 8, 40, 273, 112, 2},
      {ControlKind::Marker, "Bild_Rahmen", "Rahmen", 8, 160, 130, 21, 3},
      {ControlKind::Marker, "Bild_Anker", "Fixieren", 146, 160, 130, 21, 4},
      {ControlKind::Combo, "Bild_Art", "", 8, 190, 273, 21, 5},
  };
  // Has to follow the assignment of the table, which replaces the whole vector.
  addDimensionFields(frame.controls, "Bildabmessung");
  frame.fill = [](FrameContext& context) {
    FrameState& controls = context.frame;
    const GraphElement& element = FrameElement(context);
    ControlState& pictures = controls["Bild_Grafik"];
    pictures.choice.DelListe(-1);
    const bool titleBlock =
        context.editor.currentSheet != nullptr && context.editor.currentSheet->kind == SheetKind::TitleBlockEditing;
    if (titleBlock) {
      // The title block draws the project picture named "Logo".
      pictures.choice.SetIndex(pictures.choice.AddDaten("Logo", 0, false));
    } else if (context.editor.project != nullptr) {
      // Stays -1 when no project picture has the element's number. The combo then shows no choice,
      // and the write-back leaves the stored number alone.
      int selected = -1;
      for (Bilddefinition* picture = context.editor.project->pictures; picture != nullptr; picture = picture->next) {
        const int position = pictures.choice.AddDaten(fixedName(picture->name, sizeof picture->name),
                                                      reinterpret_cast<std::intptr_t>(picture), false);
        if (picture->number == element.picture.pictureNumber) selected = position;
      }
      pictures.choice.SetIndex(selected);
    } else {
      pictures.choice.SetIndex(-1);
    }
    pictures.enabled = !titleBlock;
    controls["B_Neu"].enabled = !titleBlock;
    fillGeometry(controls, element);
    controls["Bild_Rahmen"].checked = element.picture.frame != 0;
    controls["Bild_Rahmen"].mixed = false;
    ControlState& mode = controls["Bild_Art"];
    mode.choice.DelListe(-1);
    for (const char* name : kPictureModes) mode.choice.AddDaten(name, 0, false);
    // A stored mode above 2 has no entry and shows as no choice; the write-back skips a negative
    // index, so such a value survives an OK.
    mode.choice.SetIndex(element.picture.fitMode <= 2 ? element.picture.fitMode : -1);
    controls["Bild_Anker"].checked = (element.flags & kFixedFlag) != 0;
    controls["Bild_Anker"].mixed = false;
    return true;
  };
  frame.writeBack = [](FrameContext& context, WriteBackResult& result) {
    // Without an undo history nothing is written and the result keeps what it said before.
    TUndo* undo = context.editor.undoHistory.get();
    if (undo == nullptr) return;
    const FrameState& controls = context.frame;
    GraphElement& element = FrameElement(context);
    int changed = 0;
    // The compound OR runs each setter whether or not an earlier field changed, and collects in
    // `changed` whether one of them did.
    changed |= undo->SetByte21(&element.picture.frame, controls["Bild_Rahmen"].checked ? 1 : 0);
    changed |= WriteFixedFlag(*undo, element, controls["Bild_Anker"].checked);
    const int moved = writeGeometry(*undo, controls, element);
    changed |= moved;
    // The selection's frame and its resize handle follow the new box.
    if (moved != 0 && context.editor.updateSelectionBounds) context.editor.updateSelectionBounds();
    // While a title block is edited the combo holds just the "Logo" entry, whose data is 0 and not
    // a picture, so the element's picture number must not be taken from it.
    const bool titleBlock =
        context.editor.currentSheet != nullptr && context.editor.currentSheet->kind == SheetKind::TitleBlockEditing;
    const ControlState& pictures = controls["Bild_Grafik"];
    if (!titleBlock && pictures.choice.GetIndex() >= 0) {
      if (const auto* picture = reinterpret_cast<const Bilddefinition*>(pictures.choice.GetIndexZeiger())) {
        changed |= undo->SetInt(&element.picture.pictureNumber, picture->number);
      }
    }
    const int mode = controls["Bild_Art"].choice.GetIndex();
    if (mode >= 0) changed |= undo->SetByte34(&element.picture.fitMode, static_cast<std::uint8_t>(mode));
    // The flag is only raised here, so a change already reported in the result is not lost when
    // this element stayed the same.
    result.changed = result.changed || changed != 0;
  };
  // After a fill the list has its three entries and this does nothing; it matters when a
  // new-element tool set the index without filling the list.
  frame.startUp = [](FrameContext& context) { ensureChoices(context.frame["Bild_Art"], kPictureModes, nullptr); };
  // "Neu": a new project picture from a JPEG file, kept even when the
  // dialog is then cancelled.
  frame.handlers["B_Neu"] = [](FrameContext& context) {
    Bilddefinition* picture = context.host.loadJpegPicture();
    // Without a new picture the combo keeps its entries and its selection.
    if (picture == nullptr) return;
    ControlState& pictures = context.frame["Bild_Grafik"];
    // The new picture is appended and selected at once, but the element refers to it only after
    // the write-back.
    pictures.choice.SetIndex(pictures.choice.AddDaten(fixedName(picture->name, sizeof picture->name),
                                                      reinterpret_cast<std::intptr_t>(picture), false));
  };
  return frame;
}

// --- Textbox1 ------------------------------------------------------------

FrameDefinition textBoxFrame() {
  // Both choices store their position as a value: the alignment is the index itself, the rotation
  // is the index times 90. The entries of LO_Align and LO_Drehung therefore have to stay in the
  // order of these values.
  FrameDefinition frame;
  frame.slot = FrameSlot::Textbox1;
  frame.controls = {
      {ControlKind::Memo, "T_Text", "", 8, 8, 273, 120, 0},
      {ControlKind::GroupBox, "Textboxabmessung", "Textboxabmessung", 8, 134, 273, 112, 1},
      // The two choices are labelled at their left.
      {ControlKind::Label, "T_AusLabel", "Textausrichtung", 8, 254, 100, 17, 0},
      {ControlKind::Choice, "T_Aus", "", 112, 252, 169, 21, 2},
      {ControlKind::Label, "T_DrehungLabel", "Drehung", 8, 278, 100, 17, 0},
      {ControlKind::Choice, "T_Drehung", "", 112, 276, 169, 21, 3},
      {ControlKind::Marker, "T_Rahmen", "Rahmen", 8, 302, 88, 21, 4},
      {ControlKind::Marker, "T_Umbruch", "Umbruch", 100, 302, 88, 21, 5},
      {ControlKind::Marker, "T_Anker", "Fixiert", 192, 302, 88, 21, 6},
      {ControlKind::Button, "Button1", "Schrift", 8, 330, 273, 25, 7},
  };
  addDimensionFields(frame.controls, "Textboxabmessung");
  frame.fill = [](FrameContext& context) {
    FrameState& controls = context.frame;
    const GraphElement& element = FrameElement(context);
    // An element without a line list shows an empty memo; the write-back creates the list once
    // there is text to keep.
    controls["T_Text"].text = element.lines != nullptr ? element.lines->text() : std::string();
    fillGeometry(controls, element);
    const auto mark = [&controls](const char* name, bool checked) {
      controls[name].checked = checked;
      controls[name].mixed = false;
    };
    mark("T_Rahmen", element.textBox.frame != 0);
    mark("T_Umbruch", element.textBox.wordWrap != 0);
    mark("T_Anker", (element.flags & kFixedFlag) != 0);
    // The entries are copied before the indices are selected below, because copyChoices() empties
    // the list first.
    copyChoices(controls["T_Aus"], context.dialog.LO_Align);
    copyChoices(controls["T_Drehung"], context.dialog.LO_Drehung);
    selectIndex(controls["T_Aus"], element.textBox.alignment);
    // An angle of 270 selects index 3, and the write-back turns index 3 into 270 again.
    selectIndex(controls["T_Drehung"], element.textBox.angle / 90);
    // Word wrap is shown, not changed.
    controls["T_Umbruch"].enabled = false;
    return true;
  };
  frame.writeBack = [](FrameContext& context, WriteBackResult& result) {
    TUndo* undo = context.editor.undoHistory.get();
    if (undo == nullptr) return;
    const FrameState& controls = context.frame;
    GraphElement& element = FrameElement(context);
    int changed = 0;
    changed |= undo->SetByte21(&element.textBox.frame, controls["T_Rahmen"].checked ? 1 : 0);
    changed |= undo->SetByte21(&element.textBox.wordWrap, controls["T_Umbruch"].checked ? 1 : 0);
    changed |= WriteFixedFlag(*undo, element, controls["T_Anker"].checked);
    const int moved = writeGeometry(*undo, controls, element);
    changed |= moved;
    // Runs after both points are written, so the bounds are taken from the new box, and is skipped
    // when the box did not move. The callback may be unset.
    if (moved != 0 && context.editor.updateSelectionBounds) context.editor.updateSelectionBounds();
    const std::string& memo = controls["T_Text"].text;
    // An empty memo on an element that has no list leaves it without one, so no list is made for
    // nothing.
    if (!memo.empty() && element.lines == nullptr) element.lines = std::make_unique<StringList>();
    if (element.lines != nullptr) {
      // The list's own form of the text (every line ended), so an unchanged
      // memo records nothing.
      changed |= undo->SetControlText(element.lines.get(), StringList(memo).text().c_str());
    }
    // Unlike the picture mode, a missing selection is written as 0 here and not skipped;
    // ensureChoices() gives an unfilled choice its first entry at start-up.
    changed |=
        undo->SetByte22(reinterpret_cast<std::int8_t*>(&element.textBox.alignment), chosenIndex(controls["T_Aus"]));
    changed |= undo->SetInt(&element.textBox.angle, chosenIndex(controls["T_Drehung"]) * 90);
    result.changed = result.changed || changed != 0;
  };
  // "Schrift": the font dialog. A confirmed font is stored at once,
  // outside the undo history, and survives a cancel of the dialog; when it
  // differs from the box's font it marks the project modified so that
  // closing asks to save it.
  frame.handlers["Button1"] = [](FrameContext& context) {
    const SelectionState& selection = context.editor.selection;
    // The selection's object is untyped, so its kind is tested before the cast to a list node
    // below.
    if (selection.kind != SelectionKinds::GraphicElement || selection.object == nullptr) return;
    // A selected graphic element is named by its list node, also the
    // new-text-box tool's working copy.
    GraphElement* target = static_cast<GraphListNode*>(selection.object)->element.get();
    if (target == nullptr || target->kind != ElementKind::Textbox) return;
    GraphElement& element = *target;
    const std::string canvasFont = context.host.sheetFontName();
    FontChoice initial;
    // An element without a font of its own is drawn with the sheet's font, so the dialog starts
    // with that name.
    initial.name = element.font != nullptr ? element.font->name : canvasFont;
    initial.size = element.textBox.fontSize;
    initial.colour = static_cast<COLORREF>(element.textBox.colour);
    initial.bold = element.textBox.bold != 0;
    initial.italic = element.textBox.italic != 0;
    const std::optional<FontChoice> chosen = currentUiServices().chooseFont(initial);
    // No answer means the dialog was cancelled, and the element stays untouched.
    if (!chosen) return;
    const std::string ownName = element.font != nullptr ? element.font->name : std::string();
    // The canvas font's name leaves the element without a name of its own.
    const std::string newName = chosen->name == canvasFont ? std::string() : chosen->name;
    const auto colour = static_cast<std::int32_t>(chosen->colour);
    const std::uint8_t bold = chosen->bold ? 1 : 0;
    const std::uint8_t italic = chosen->italic ? 1 : 0;
    // Compared before the assignments below overwrite the old values. Names are compared in their
    // stored form: confirming the sheet's font on an element without its own compares two empty
    // names and is no change.
    const bool changed = element.textBox.fontSize != chosen->size || element.textBox.colour != colour ||
                         element.textBox.bold != bold || element.textBox.italic != italic || newName != ownName;
    element.textBox.fontSize = chosen->size;
    element.textBox.colour = colour;
    element.textBox.bold = bold;
    element.textBox.italic = italic;
    // The element gets a font object only for a name that differs from the sheet's; choosing the
    // sheet's font drops an earlier one.
    if (chosen->name == canvasFont) {
      element.font.reset();
    } else {
      element.font = std::make_unique<Schriftdefinition>(Schriftdefinition{chosen->name});
    }
    if (changed && context.editor.undoHistory) context.editor.undoHistory->MarkModified();
  };
  frame.startUp = [](FrameContext& context) {
    // The empty name list is not used, as a master is given: the entries come from the same
    // masters that the fill copies.
    ensureChoices(context.frame["T_Aus"], {}, &context.dialog.LO_Align);
    ensureChoices(context.frame["T_Drehung"], {}, &context.dialog.LO_Drehung);
  };
  return frame;
}

}  // namespace kd
