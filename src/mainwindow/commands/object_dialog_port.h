// The one port through which the main window's commands reach the object
// properties dialog `TObjekt_Eigenschaften` and its frames. A command fills a
// frame's controls by their names ("L_Name", "Blatt_Art", "SListe", ...),
// places and runs the dialog (the program's one global instance, or a
// temporary one for a request made from inside the open dialog), reads the
// result code and the controls back, and hands a selection to
// `EditObjectProperties`.
//
// Plain C++ without Qt: the window's dialog host implements it over the real
// dialog and frames; tests implement it with scripted frames and results. A
// window without an implementation keeps the commands that need a dialog
// waiting (so their items stay disabled).
//
// Texts cross the port as Windows-1252 bytes, as the model and the choice
// lists (editor_observers.h) keep them; the frames convert them. Ownership:
// the port owns the global dialog (alive from its first use until the port
// goes); a temporary dialog belongs to the caller and goes when released.
// Frames and their choice lists belong to their dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/editor_observers.h"
#include "platform/core/colorref.h"

namespace kd {

// Result codes of a modal run of the dialog.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogClosed = 2;
inline constexpr int kDialogCancel = 3;

// Frame names of the dialog, and the controls the commands use. Choice data:
// pen lists ("SListe" of "Leitung1" and "SSchiene1") hold the four built-in
// pens then the project's, data the pen key; "L_Verbindung" the wire types,
// data the key; "PListe" of "SSchiene1" "Keine Zuordnung" (0) then the
// potentials, data the key; "SListe" of "SammelS1" the installation's
// busbars, data the Schienendefinition; "Blatt_Anlage" the installations,
// data the Anlagendefinition; "Blatt_Zusatz" of a "Klemmenplan" the strips,
// data the strip key.
//   Blatt1       Blatt_Anlage, Blatt_Art, Blatt_Strom, Blatt_Format, Blatt_Name,
//                Blatt_Nummer, Subindex, Blatt_Auto, Blatt_Ort, Blatt_Zusatz
//   Leitung1     L_Name, L_Quer, L_Anzahl, Farbe, Kennz_Art, SListe
//   SSchiene1    SMS_Name, SMS_Titel, SQuer, SKlemm, SSchleife, SPfeile, SEnde,
//                SEinsp (shown when the busbar has a feed), PListe, SListe
//   Stift1       Stift_Name, Stift_Breite, Panel2, Stift_Art
//   SammelS1     SListe
//   SVerbindung1 L_Verbindung
inline constexpr const char* kFrameBlatt = "Blatt1";             // sheet
inline constexpr const char* kFrameLeitung = "Leitung1";         // wire type
inline constexpr const char* kFrameSchiene = "SSchiene1";        // busbar
inline constexpr const char* kFrameStift = "Stift1";             // pen
inline constexpr const char* kFrameSammelpunkt = "SammelS1";     // busbar point on a sheet
inline constexpr const char* kFrameVerbindung = "SVerbindung1";  // connection
inline constexpr const char* kFrameTextbox = "Textbox1";         // text box (tool 11)
inline constexpr const char* kFrameBild = "Bild1";               // picture (tool 12)
inline constexpr const char* kFrameTabelle = "STab1";            // table element (tool 13)

// One frame of the dialog: its controls, addressed by their names. Asking for
// a control the frame does not have is a programming error of the caller
// (the implementation may assert); a choice the frame lacks is null.
class ObjectDialogFrame {
 public:
  virtual ~ObjectDialogFrame() = default;

  // Edit fields and labels: the text (Windows-1252).
  virtual void setText(std::string_view control, std::string text) = 0;
  virtual std::string text(std::string_view control) const = 0;
  // Check boxes and marks.
  virtual void setChecked(std::string_view control, bool checked) = 0;
  virtual bool checked(std::string_view control) const = 0;
  // Colour fields ("Farbe", "Panel2").
  virtual void setColor(std::string_view control, COLORREF colour) = 0;
  virtual COLORREF color(std::string_view control) const = 0;
  virtual void setControlEnabled(std::string_view control, bool enabled) = 0;
  // A control's Tag (the table frame's list `Tab_Liste` notes an edit in it).
  virtual void setControlTag(std::string_view /*control*/, int /*tag*/) {}
  virtual int controlTag(std::string_view /*control*/) const { return 0; }
  virtual void setControlVisible(std::string_view control, bool visible) = 0;
  // Choice fields ("Blatt_Anlage", "Blatt_Art", "Kennz_Art", "SListe", ...):
  // entries, their data and the chosen index.
  virtual ChoiceList* choice(std::string_view control) = 0;

  // The frame as a whole: shown in the dialog, and its Tag (what the frame
  // was opened for; 2 for a new sheet).
  virtual void setVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  virtual void setTag(int tag) = 0;
};

// Where a dialog is put before it is shown (the window computes the
// rectangle with PlaceDialog).
enum class DialogPlacement {
  MainWindowCentre,  // PlaceDialog with -1, -1
  MousePosition,     // PlaceDialog at the cursor
};

// One instance of the properties dialog.
class ObjectDialog {
 public:
  virtual ~ObjectDialog() = default;
  // The named frame (see kFrame...), or null when the dialog has none.
  virtual ObjectDialogFrame* frame(std::string_view name) = 0;
  virtual void place(DialogPlacement placement) = 0;
  // Shows the dialog modally with the frames as they were set: kDialogOk,
  // kDialogCancel or kDialogClosed.
  virtual int showModal() = 0;
  // Whether the dialog is open now (a nested command reads the open
  // dialog's frames only then).
  virtual bool isShowing() const = 0;
};

class ObjectDialogPort {
 public:
  virtual ~ObjectDialogPort() = default;
  // The program's one dialog, created on first use; null when it cannot be
  // created (the command then does nothing).
  virtual ObjectDialog* globalDialog() = 0;
  // A second dialog for a request made from inside the open one; null when
  // it cannot be created.
  virtual std::unique_ptr<ObjectDialog> temporaryDialog() = 0;
  // `TForm1::EditObjectProperties`: shows the frame of the selection kind
  // for the object in `dialog`, writes what was confirmed into the object
  // and returns the result code. Kinds: 0 current sheet, 1 placed symbol,
  // 3 symbol definition, 4 sheet object, 8 potential, 12 terminal strip,
  // 13 wire type, 19 owner of a placed symbol (and the others of the
  // selection state).
  virtual int EditObjectProperties(ObjectDialog& dialog, std::uint8_t selectionKind, void* selectionObject) = 0;
  // The same for a definition of the library (a symbol of the symbol tree,
  // a component of the component tree): what the dialog writes is the
  // library's, not the project's. By default as a project object.
  virtual int EditLibraryObjectProperties(ObjectDialog& dialog, std::uint8_t selectionKind, void* selectionObject) {
    return EditObjectProperties(dialog, selectionKind, selectionObject);
  }
  // Whether the dialog has the named frame; a command that needs a frame
  // waits until a port has it. Every frame by default.
  virtual bool hasFrame(std::string_view /*name*/) const { return true; }
};

}  // namespace kd
