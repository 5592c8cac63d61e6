// Graphic element drawing: the one routine through which free graphics of a
// sheet, the drawings of placed symbols, title-block elements, contact-mirror
// rows and the previews of the editors reach a screen, a printer or a
// picture. For every element kind it chooses pen, brush and font, converts
// model coordinates (tenths of a millimetre) into device pixels, draws the
// shape or text and, on screen, the selection marking and the helpers that
// only the symbol and title-block editors show.
//
// Reads the model and never writes it. Holds nothing between calls except
// what the caller's spare font keeps; the canvas, the records and the
// services belong to the caller. User-interface thread only. Called by the
// sheet renderer, the title-block and contact-mirror drawing and the
// previews of the dialogs.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include "platform/core/canvas_types.h"
#include "render/drawing_primitives.h"

namespace kd {
class EditorState;
class TUndo;
struct Alternativtextdefinition;
struct Blattdefinition;
struct GraphDaten;
struct GraphElement;
struct RenderContext;
struct Schriftfelddefinition;

// What the caller states it draws; decides where texts and pens come from.
struct DrawMode {
  enum : std::uint8_t {
    FreeGraphics = 0,  // free graphics of a sheet, drag and edit previews
    Symbol = 1,        // the drawing of a symbol definition
    TitleBlock = 2,    // a title block, one element at a time
    MirrorRow = 3,     // a row of a contact mirror
  };
};

// Where the texts of text elements come from. In symbol drawings the owning
// drawing gives field texts, alternative texts and pens; a title block gives
// its text block; a contact-mirror row its alternative-text list.
struct ElementSource {
  const GraphDaten* drawing = nullptr;
  // The field texts (NUL-separated, 1-based) when there is no drawing.
  const std::vector<char>* textBlock = nullptr;
  const Alternativtextdefinition* rowTexts = nullptr;

  static ElementSource ofDrawing(const GraphDaten* drawing);
  static ElementSource ofTitleBlock(const Schriftfelddefinition* titleBlock);
  static ElementSource ofMirrorRow(const Alternativtextdefinition* rowTexts);
  bool present() const { return drawing != nullptr || textBlock != nullptr || rowTexts != nullptr; }
};

// Draws a list table into its device rectangle (render context, element,
// rectangle, sheet of the context, marking).
using ListTableDrawer =
    std::function<void(RenderContext&, const GraphElement&, const DeviceRect&, Blattdefinition*, bool)>;
// Readies a list table before anything is drawn (render context, element,
// sheet of the context): builds its list and adds the follow-on sheets it
// asks for. The sheet renderer calls it in its model phase for every list
// table of the sheet, so that drawing only reads.
using ListTablePreparer = std::function<void(RenderContext&, const GraphElement&, Blattdefinition*)>;

// What drawing needs of the main window. Every pointer may be null.
struct ElementDrawServices {
  TextReference textReference;
  // The main window's spare font: receives the canvas font at the start of
  // each call and keeps it around text boxes with their own font. Null uses
  // a font of the call.
  Font* spareFont = nullptr;
  // The selection, the sheet tabs (pens of the edited definition) and the
  // picture lookup of the main window.
  const EditorState* editor = nullptr;
  // Asked by the title-block variables whether the sheet was changed.
  const TUndo* undo = nullptr;
  ListTableDrawer drawListTable;
  ListTablePreparer prepareListTable;
};

// Draws `count` elements in array order onto the context's canvas. The x and
// y offsets (tenths of a millimetre) place the drawing on the sheet;
// `selected` marks the whole call as selected; the orientation byte and
// `scaleFactor` (the placed symbol's) go to the element transform; `page` is
// the page shown. Nothing is drawn without a context, canvas or elements, or
// with a count of 0 or less. The canvas pen width is restored at the end;
// pen colour, brush and font stay as the last element left them.
void DrawGraphElements(const ElementDrawServices& services, RenderContext* context, const GraphElement* elements,
                       int count, std::uint8_t drawMode, std::int32_t xOffset, std::int32_t yOffset,
                       const ElementSource& source, bool selected, std::uint8_t orientation, float scaleFactor,
                       std::int32_t page);

// The text element's angle under the symbol's orientation: the element's
// angle, turned and mirrored with the symbol when it turns with it.
std::int32_t TextElementAngle(std::int32_t angle, std::uint32_t textFlags, std::uint8_t orientation);

// The source rectangle of a picture of width x height pixels and the part of
// the device box it is drawn into, by fit mode: 1 keeps the whole picture
// and centres it, 0 fills the box and crops the picture about its centre,
// any other mode stretches.
struct PictureFit {
  DeviceRect destination;
  DeviceRect source;
};
PictureFit FitPicture(const DeviceRect& box, int width, int height, std::uint8_t fitMode);

}  // namespace kd
