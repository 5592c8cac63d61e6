// Drawing data: the 80-byte drawing element GraphElement shared by symbol
// drawings, title blocks and the free graphics of a sheet; the drawing of a
// symbol definition (GraphDaten); and the doubly linked graphic list of a
// sheet (GraphListNode).
//
// The 80 stored bytes of an element are its base class and are the file
// format. Kind-dependent pointer slots (a text at 44, a text box's font and
// lines at 36 and 40, a table's column data and cells at 40 and 44) are kept
// 0 in memory; what they pointed to is owned by the element beside the bytes.
// Plain data without Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue_records.h"
#include "model/record_list.h"
#include "model/stored_record.h"
#include "model/text_field.h"
#include "platform/core/string_list.h"

namespace kd {

// Kind byte of a drawing element (offset 60). Kinds above 13 are not drawn.
struct ElementKind {
  enum : std::uint8_t {
    Frame = 0,  // thin grey frame rectangle, no name
    Linie = 1,
    Bezier = 2,
    Viereck = 3,
    Dreieck = 4,
    Ellipse = 5,
    Text = 6,
    Kontakt = 7,
    Referenz = 8,
    Titelposition = 9,
    Wertposition = 10,
    Textbox = 11,
    Bild = 12,
    Tabelle = 13,
    Gruppenauswahl = 14,
  };
};

// The name the status bar shows for a kind; empty for the frame and for
// unknown kinds.
std::string_view elementKindName(std::uint8_t kind);

#pragma pack(push, 1)

// Kind-dependent part of kinds 1 to 5 and 8 (bytes 16 to 47).
// OFFSET SIZE DESCRIPTION
//     16    8 point 3 (Bezier, quadrilateral, triangle)
//     24    8 point 4 (Bezier, quadrilateral)
//     32    4 from the editor's drawing state (extrusion dx in device pixels
//               for kinds 3 to 5)
//     36    4 from the editor's drawing state (extrusion dy)
//     40    4 colour: line colour when no pen applies (1, 2), fill colour
//               (3 to 5); 0 = none
//     44    1 extrusion sides (3, 4)
//     45    3 0
struct ShapePart {
  std::int32_t x3, y3, x4, y4;
  std::int32_t drawValue32;
  std::int32_t drawValue36;
  std::int32_t colour;
  std::uint8_t sides;
  std::uint8_t field45[3];
};

// Kinds 6 "Text", 9 "Titelposition" and 10 "Wertposition".
// OFFSET SIZE DESCRIPTION
//     16    1 alignment: 0 left, 1 centre, 2 right
//     17    3 0
//     20    4 angle in 0.1 degree
//     24    4 text colour
//     28    4 text field number (1-based)
//     32    4 flags: bit 0 from alternative texts, bit 1 turns with the
//               symbol, bit 2 framed
//     36    4 number of text lines
//     40    4 fixed text size, 0 = fit the box
//     44    4 pointer slot (the text), written 0
struct TextPart {
  std::uint8_t alignment;
  std::uint8_t field17[3];
  std::int32_t angle;
  std::int32_t colour;
  std::int32_t textNumber;
  std::uint32_t flags;
  std::int32_t lineCount;
  std::int32_t fixedSize;
  std::uint32_t textSlot;
};

// Kind 7 "Kontakt" (a pin).
// OFFSET SIZE DESCRIPTION
//     16    4 pin number
//     20    4 number of the text field labelling the pin, 0 = none
//     24    1 flags: bit 0 visible, bit 1 may join busbar points automatically
//     25    3 0
//     28    4 0
//     32    4 from the editor's drawing state
//     36    4 from the editor's drawing state
//     40    8 0
struct ContactPart {
  std::int32_t pinNumber;
  std::int32_t labelText;
  std::uint8_t flags;
  std::uint8_t field25[3];
  std::int32_t field28;
  std::int32_t drawValue32;
  std::int32_t drawValue36;
  std::uint8_t field40[8];
};

// Kind 11 "Textbox".
// OFFSET SIZE DESCRIPTION
//     16    4 font size in points
//     20    4 angle in whole degrees (0, 90, 180, 270)
//     24    1 alignment: 0 left, 1 centred, 2 right
//     25    1 word wrap ("Umbruch")
//     26    1 frame ("Rahmen")
//     27    1 bold
//     28    1 italic
//     29    3 0
//     32    4 text colour
//     36    4 pointer slot (font name), written 0
//     40    4 pointer slot (text lines), written 0
//     44    4 0
struct TextBoxPart {
  std::int32_t fontSize;
  std::int32_t angle;
  std::uint8_t alignment;
  std::uint8_t wordWrap;
  std::uint8_t frame;
  std::uint8_t bold;
  std::uint8_t italic;
  std::uint8_t field29[3];
  std::int32_t colour;
  std::uint32_t fontSlot;
  std::uint32_t linesSlot;
  std::int32_t field44;
};

// Kind 12 "Bild".
// OFFSET SIZE DESCRIPTION
//     16    4 picture number (Bilddefinition)
//     20    1 frame ("Rahmen")
//     21    1 fit mode: 0 "Zentriert", 1 "Eingepasst", 2 "Gestreckt"
//     22   26 0
struct PicturePart {
  std::int32_t pictureNumber;
  std::uint8_t frame;
  std::uint8_t fitMode;
  std::uint8_t field22[26];
};

// Kind 13 "Tabelle".
// OFFSET SIZE DESCRIPTION
//     16    4 columns ("Spalten")
//     20    4 rows ("Zeilen")
//     24    4 first list row shown ("Ab")
//     28    8 0
//     36    1 heading row ("Überschrift")
//     37    1 automatic column width ("Autobreite")
//     38    1 table kind: 0 user data, 1 sheet index, 2 cross-references
//     39    1 0
//     40    4 pointer slot (column data), written 0
//     44    4 pointer slot (cell texts), written 0
struct TablePart {
  std::int32_t columns;
  std::int32_t rows;
  std::int32_t firstRow;
  std::uint8_t field28[8];
  std::uint8_t heading;
  std::uint8_t autoWidth;
  std::uint8_t tableKind;
  std::uint8_t field39;
  std::uint32_t columnsSlot;
  std::uint32_t cellsSlot;
};

// Kind 14 "Gruppenauswahl".
// OFFSET SIZE DESCRIPTION
//     16    4 number of following list nodes that belong to the group
//     20   28 0
struct GroupPart {
  std::int32_t memberCount;
  std::uint8_t field20[28];
};

// Drawing element, 80 bytes.
// OFFSET SIZE DESCRIPTION
//      0    8 point 1: x, y
//      8    8 point 2: x, y
//     16   32 kind-dependent part (the *Part structs above)
//     48    4 0
//     52    4 x step per page
//     56    4 y step per page
//     60    1 ElementKind
//     61    1 0
//     62    2 flags: bit 0 fixed, bit 1 member of a group
//     64    4 key of the pen
//     68    2 int16 page the element belongs to
//     70    2 int16 page condition: 0 own page, 1 and later, 2 and earlier,
//               other values every page
//     72    4 value mask of the options (V)
//     76    4 or-mask of the options (M), -1 when created
struct GraphElementStored {
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;
  union {
    ShapePart shape;
    TextPart text;
    ContactPart contact;
    TextBoxPart textBox;
    PicturePart picture;
    TablePart table;
    GroupPart group;
    std::uint8_t kindBytes[32];
  };
  std::int32_t field48 = 0;
  std::int32_t pageStepX = 0;
  std::int32_t pageStepY = 0;
  std::uint8_t kind = 0;
  std::uint8_t field61 = 0;
  std::uint16_t flags = 0;
  std::int32_t penKey = 0;
  std::int16_t page = 0;
  std::int16_t pageCondition = 0;
  std::uint32_t valueMask = 0;
  std::uint32_t orMask = 0;

  GraphElementStored() : kindBytes{} {}
};

// Drawing of a symbol definition, 8 bytes; its element array, text block,
// page-name block, pens, alternative texts, parameters and options follow
// as child chunks.
// OFFSET SIZE DESCRIPTION
//      0    4 stored with the drawing, 0 in a new one
//      4    4 stored with the drawing, 0 in a new one
struct GraphDatenStored {
  std::int32_t field0 = 0;
  std::int32_t field4 = 0;
};

#pragma pack(pop)

KD_STORED_SIZE(ShapePart, 32);
KD_STORED_SIZE(TextPart, 32);
KD_STORED_SIZE(ContactPart, 32);
KD_STORED_SIZE(TextBoxPart, 32);
KD_STORED_SIZE(PicturePart, 32);
KD_STORED_SIZE(TablePart, 32);
KD_STORED_SIZE(GroupPart, 32);
KD_STORED_SIZE(GraphElementStored, 80);
KD_STORED_AT(GraphElementStored, x1, 0);
KD_STORED_AT(GraphElementStored, y1, 4);
KD_STORED_AT(GraphElementStored, x2, 8);
KD_STORED_AT(GraphElementStored, y2, 12);
KD_STORED_AT(GraphElementStored, kindBytes, 16);
KD_STORED_AT(GraphElementStored, shape.x3, 16);
KD_STORED_AT(GraphElementStored, shape.y3, 20);
KD_STORED_AT(GraphElementStored, shape.x4, 24);
KD_STORED_AT(GraphElementStored, shape.y4, 28);
KD_STORED_AT(GraphElementStored, shape.drawValue32, 32);
KD_STORED_AT(GraphElementStored, shape.drawValue36, 36);
KD_STORED_AT(GraphElementStored, shape.colour, 40);
KD_STORED_AT(GraphElementStored, shape.sides, 44);
KD_STORED_AT(GraphElementStored, text.alignment, 16);
KD_STORED_AT(GraphElementStored, text.angle, 20);
KD_STORED_AT(GraphElementStored, text.colour, 24);
KD_STORED_AT(GraphElementStored, text.textNumber, 28);
KD_STORED_AT(GraphElementStored, text.flags, 32);
KD_STORED_AT(GraphElementStored, text.lineCount, 36);
KD_STORED_AT(GraphElementStored, text.fixedSize, 40);
KD_STORED_AT(GraphElementStored, text.textSlot, 44);
KD_STORED_AT(GraphElementStored, contact.pinNumber, 16);
KD_STORED_AT(GraphElementStored, contact.labelText, 20);
KD_STORED_AT(GraphElementStored, contact.flags, 24);
KD_STORED_AT(GraphElementStored, contact.field28, 28);
KD_STORED_AT(GraphElementStored, contact.drawValue32, 32);
KD_STORED_AT(GraphElementStored, contact.drawValue36, 36);
KD_STORED_AT(GraphElementStored, textBox.fontSize, 16);
KD_STORED_AT(GraphElementStored, textBox.angle, 20);
KD_STORED_AT(GraphElementStored, textBox.alignment, 24);
KD_STORED_AT(GraphElementStored, textBox.wordWrap, 25);
KD_STORED_AT(GraphElementStored, textBox.frame, 26);
KD_STORED_AT(GraphElementStored, textBox.bold, 27);
KD_STORED_AT(GraphElementStored, textBox.italic, 28);
KD_STORED_AT(GraphElementStored, textBox.colour, 32);
KD_STORED_AT(GraphElementStored, textBox.fontSlot, 36);
KD_STORED_AT(GraphElementStored, textBox.linesSlot, 40);
KD_STORED_AT(GraphElementStored, picture.pictureNumber, 16);
KD_STORED_AT(GraphElementStored, picture.frame, 20);
KD_STORED_AT(GraphElementStored, picture.fitMode, 21);
KD_STORED_AT(GraphElementStored, table.columns, 16);
KD_STORED_AT(GraphElementStored, table.rows, 20);
KD_STORED_AT(GraphElementStored, table.firstRow, 24);
KD_STORED_AT(GraphElementStored, table.heading, 36);
KD_STORED_AT(GraphElementStored, table.autoWidth, 37);
KD_STORED_AT(GraphElementStored, table.tableKind, 38);
KD_STORED_AT(GraphElementStored, table.columnsSlot, 40);
KD_STORED_AT(GraphElementStored, table.cellsSlot, 44);
KD_STORED_AT(GraphElementStored, group.memberCount, 16);
KD_STORED_AT(GraphElementStored, field48, 48);
KD_STORED_AT(GraphElementStored, pageStepX, 52);
KD_STORED_AT(GraphElementStored, pageStepY, 56);
KD_STORED_AT(GraphElementStored, kind, 60);
KD_STORED_AT(GraphElementStored, field61, 61);
KD_STORED_AT(GraphElementStored, flags, 62);
KD_STORED_AT(GraphElementStored, penKey, 64);
KD_STORED_AT(GraphElementStored, page, 68);
KD_STORED_AT(GraphElementStored, pageCondition, 70);
KD_STORED_AT(GraphElementStored, valueMask, 72);
KD_STORED_AT(GraphElementStored, orMask, 76);

KD_STORED_SIZE(GraphDatenStored, 8);
KD_STORED_AT(GraphDatenStored, field0, 0);
KD_STORED_AT(GraphDatenStored, field4, 4);

// Clears the pointer slots that the element's kind has.
void clearPointerSlots(GraphElementStored& stored);

// The font name of a text box.
struct Schriftdefinition {
  std::string name;
};

// The cell texts of a table: the cells row by row, each NUL-terminated, in
// one block (the length leaves out the final NUL), then five words written
// as 0 and a last word written as 1.
struct TableData {
  TextField cells;
  std::int32_t words[5]{};
  std::int32_t lastWord = 1;
};

// The column data of a table (column widths as the table control keeps them).
struct TableColumnData {
  std::vector<std::int32_t> widths;
};

// Drawing element: the 80 stored bytes and what its pointer slots name.
// Owned by a drawing's or title block's element array or by a graphic-list
// node. Move-only; clone() makes a deep copy.
struct GraphElement : GraphElementStored {
  using Stored = GraphElementStored;
  GraphElement() = default;
  explicit GraphElement(const GraphElementStored& stored) : GraphElementStored(stored) { clearPointerSlots(*this); }
  GraphElement(GraphElement&&) noexcept = default;
  GraphElement& operator=(GraphElement&&) noexcept = default;
  GraphElement(const GraphElement&) = delete;
  GraphElement& operator=(const GraphElement&) = delete;

  GraphElement clone() const;

  // Kinds 6 and 9 of free graphics: a heap copy of the text (in drawings and
  // title blocks the text comes from the text block by field number).
  std::unique_ptr<char[]> ownText;
  std::unique_ptr<Schriftdefinition> font;      // kind 11; null = the canvas font
  std::unique_ptr<StringList> lines;            // kind 11
  std::unique_ptr<TableColumnData> columnData;  // kind 13
  std::unique_ptr<TableData> tableData;         // kind 13
};

// Node of a sheet's doubly linked graphic list. The list always ends in one
// empty node (no element) into which the next element is created.
struct GraphListNode {
  GraphListNode() = default;
  GraphListNode(const GraphListNode&) = delete;
  GraphListNode& operator=(const GraphListNode&) = delete;

  std::unique_ptr<GraphElement> element;  // null in the empty last node
  std::uint8_t selected = 0;
  GraphListNode* next = nullptr;
  GraphListNode* previous = nullptr;
};

// The highest pen key the elements of a graphic list name, 0 for none. A
// pen deleted from its list leaves its key on the elements drawn with it;
// a new pen given that key would change their look unasked.
std::int32_t HighestPenKeyNamed(const GraphListNode* first);
std::int32_t HighestPenKeyNamed(const std::vector<GraphElement>& elements);

// The element array of a drawing or title block as its file bytes (count x
// 80, pointer slots written as 0), and back: a trailing partial element is
// ignored.
std::vector<std::uint8_t> encodeElementArray(const std::vector<GraphElement>& elements);
std::vector<GraphElement> decodeElementArray(std::span<const std::uint8_t> bytes);

// Frees a graphic list from its first node; the previous links are not
// followed.
void freeGraphList(GraphListNode*& first);

// The nodes of a graphic list that hold an element, in list order (without
// the empty node new elements are created into).
std::vector<GraphListNode*> ElementNodes(GraphListNode* first);

// Puts the element into the empty node `emptyNode` (a drawing's buffer
// node), links a new empty node right after it and moves `emptyNode` on to
// it. Returns the node that now holds the element.
GraphListNode* FillEmptyNode(GraphListNode*& emptyNode, std::unique_ptr<GraphElement> element);

// Drawing of a symbol definition (also the project's contact drawings).
struct GraphDaten : GraphDatenStored {
  using Stored = GraphDatenStored;
  GraphDaten() = default;
  ~GraphDaten();
  GraphDaten(const GraphDaten&) = delete;
  GraphDaten& operator=(const GraphDaten&) = delete;

  std::uint32_t elementCount() const { return static_cast<std::uint32_t>(elements.size()); }
  std::int32_t textBlockLength() const { return static_cast<std::int32_t>(textBlock.size()); }
  std::int32_t pageNamesLength() const { return static_cast<std::int32_t>(pageNames.size()); }

  std::vector<GraphElement> elements;
  std::vector<char> textBlock;  // texts of the text elements, each NUL-terminated
  std::vector<char> pageNames;  // page names ("Seiten"), each NUL-terminated
  Stiftdefinition* pens = nullptr;
  Alternativtextdefinition* altTexts = nullptr;
  Parameterdefinition* parameters = nullptr;
  Optionsdefinition* options = nullptr;
};

}  // namespace kd
