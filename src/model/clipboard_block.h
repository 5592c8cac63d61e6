// The program's private clipboard block ("KDRDaten9"): the selected objects
// of a sheet with the symbol definitions, components and busbars they need,
// as one byte block that another running instance of the program reads
// back. The block writer and its bounded reader; no clipboard access (the
// window's clipboard port moves the bytes).
//
// Layout: a 28-byte header of seven counts, then the sections symbol
// definitions, component definitions, busbars, placed symbols, graphic
// elements, connections and sheet objects, in that order (not the order of
// the counts). Every record starts with the tag 0x99 'D' 'A' 'T'. Records
// travel as record images: the stored bytes of the record (the payload of
// its project-file chunk) followed by words that once held memory
// addresses. Of those, the presence words are written as 1 (present) or 0,
// address and padding words and the list links of busbars and connections
// as 0; list entries carry a link word that is non-zero when another entry
// follows. All integers little-endian.
//
// The block comes from outside (any program of the desktop may put bytes
// under the clipboard format), so the reader trusts no count, length or
// offset: every read is checked against the block, and the first violation
// sets the error flag and ends reading; what was read before it stays.
//
// Plain C++ without Qt. Used by the sheet editor's copy and paste
// (src/mainwindow/editor/sheet_clipboard.cpp) and the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/sheet_records.h"
#include "model/stored_record.h"

namespace kd {

// 0x99 'D' 'A' 'T' as a little-endian word.
inline constexpr std::uint32_t kClipboardRecordTag = 0x54414499u;

#pragma pack(push, 1)

// Header of the block, 28 bytes: the counts of the sections.
// OFFSET SIZE DESCRIPTION
//      0    4 symbol definitions
//      4    4 busbars
//      8    4 placed symbols
//     12    4 graphic elements
//     16    4 connections
//     20    4 sheet objects
//     24    4 component definitions
struct ClipboardHeader {
  std::uint32_t symbolDefinitions = 0;
  std::uint32_t busbars = 0;
  std::uint32_t placedSymbols = 0;
  std::uint32_t graphicElements = 0;
  std::uint32_t connections = 0;
  std::uint32_t sheetObjects = 0;
  std::uint32_t componentDefinitions = 0;
};

// Symbol definition image, 136 bytes; the end offset and the drawing follow.
// OFFSET SIZE DESCRIPTION
//      0  116 SymboldefinitionStored (name at 0, ID at 80, group keys at 88
//               and 92, change date at 104)
//    116    4 drawing presence: non-zero when the drawing follows
//    120    4 word, written 0, cleared on paste
//    124    4 bit 0: favourite of the library
//    128    4 list link, written 0, ignored
//    132    4 word, written 0
struct ClipSymbolImage {
  SymboldefinitionStored stored;
  std::uint32_t drawingPresent = 0;
  std::uint32_t word120 = 0;
  std::uint32_t favouriteWord = 0;
  std::uint32_t listLink = 0;
  std::uint32_t word132 = 0;
};

// Drawing header image, 48 bytes; elements, texts and lists follow.
// OFFSET SIZE DESCRIPTION
//      0    8 GraphDatenStored
//      8    4 element count
//     12    4 text-byte length
//     16    4 page-name length
//     20    4 element-array address, written 0, ignored
//     24    4 text-byte address, written 0, ignored
//     28    4 page-name presence
//     32    4 pen-list presence
//     36    4 alternative-text presence
//     40    4 parameter presence
//     44    4 option presence
struct ClipDrawingImage {
  GraphDatenStored stored;
  std::int32_t elementCount = 0;
  std::int32_t textLength = 0;
  std::int32_t pageNamesLength = 0;
  std::uint32_t elementsAddress = 0;
  std::uint32_t textAddress = 0;
  std::uint32_t pageNamesPresent = 0;
  std::uint32_t pensPresent = 0;
  std::uint32_t altTextsPresent = 0;
  std::uint32_t parametersPresent = 0;
  std::uint32_t optionsPresent = 0;
};

// Pen image, 44 bytes.
// OFFSET SIZE DESCRIPTION
//      0   40 StiftdefinitionStored
//     40    4 link: non-zero when another pen follows
struct ClipPenImage {
  StiftdefinitionStored stored;
  std::uint32_t link = 0;
};

// Alternative text image, 20 bytes; the text bytes follow.
// OFFSET SIZE DESCRIPTION
//      0    8 AlternativtextdefinitionStored (index, value)
//      8    4 text length
//     12    4 text address, written 0, ignored
//     16    4 link: non-zero when another entry follows
struct ClipAltTextImage {
  AlternativtextdefinitionStored stored;
  std::int32_t textLength = 0;
  std::uint32_t textAddress = 0;
  std::uint32_t link = 0;
};

// Option image, 20 bytes; the text bytes follow.
// OFFSET SIZE DESCRIPTION
//      0    4 text length
//      4    4 text address, written 0, ignored
//      8    8 OptionsdefinitionStored (flag byte at 8, bit mask at 12)
//     16    4 link: non-zero when another option follows
struct ClipOptionImage {
  std::int32_t textLength = 0;
  std::uint32_t textAddress = 0;
  OptionsdefinitionStored stored;
  std::uint32_t link = 0;
};

// Parameter image, 24 bytes; the first and then the second text follow.
// OFFSET SIZE DESCRIPTION
//      0    4 ParameterdefinitionStored (number)
//      4    4 first text length
//      8    4 first text address, written 0, ignored
//     12    4 second text length
//     16    4 second text address, written 0, ignored
//     20    4 link: non-zero when another parameter follows
struct ClipParameterImage {
  ParameterdefinitionStored stored;
  std::int32_t firstLength = 0;
  std::uint32_t firstAddress = 0;
  std::int32_t secondLength = 0;
  std::uint32_t secondAddress = 0;
  std::uint32_t link = 0;
};

// Component image, 248 bytes.
// OFFSET SIZE DESCRIPTION
//      0  232 BauteildefinitionStored (ID at 0, name at 44)
//    232    4 word, written 0
//    236    4 bit 0: favourite of the library
//    240    4 list link, written 0, ignored
//    244    4 word, written 0
struct ClipComponentImage {
  BauteildefinitionStored stored;
  std::uint32_t word232 = 0;
  std::uint32_t favouriteWord = 0;
  std::uint32_t listLink = 0;
  std::uint32_t word244 = 0;
};

// Busbar image, 88 bytes; the potential text's bytes follow (no NUL).
// OFFSET SIZE DESCRIPTION
//      0   76 SchienendefinitionStored (name at 0, ID at 32)
//     76    4 potential-text length (the abbreviation "Kürzel")
//     80    4 text address, written 0, ignored
//     84    4 list link, written 0
struct ClipBusbarImage {
  SchienendefinitionStored stored;
  std::int32_t textLength = 0;
  std::uint32_t textAddress = 0;
  std::uint32_t link = 0;
};

// Placed symbol image, 208 bytes; lists and texts follow.
// OFFSET SIZE DESCRIPTION
//      0  160 SymbolListendefinitionStored (ID at 96, definition ID at 104)
//    160    4 title length
//    164    4 title presence
//    168    4 value length
//    172    4 value presence
//    176    4 alternative-text presence
//    180    4 owner link, written 0, cleared on paste
//    184    4 parameter-value presence
//    188    4 ID-list address, written 0, ignored
//    192    4 location-text address, written 0, ignored
//    196    1 selected byte
//    197    3 padding, written 0
//    200    4 list link, written 0, cleared on paste
//    204    4 word, written 0
struct ClipPlacedSymbolImage {
  SymbolListendefinitionStored stored;
  std::int32_t titleLength = 0;
  std::uint32_t titlePresent = 0;
  std::int32_t valueLength = 0;
  std::uint32_t valuePresent = 0;
  std::uint32_t altTextsPresent = 0;
  std::uint32_t ownerLink = 0;
  std::uint32_t parameterValuesPresent = 0;
  std::uint32_t idListAddress = 0;
  std::uint32_t locationAddress = 0;
  std::uint8_t selected = 0;
  std::uint8_t padding197[3]{};
  std::uint32_t listLink = 0;
  std::uint32_t word204 = 0;
};

// Parameter value image, 16 bytes; the text bytes follow.
// OFFSET SIZE DESCRIPTION
//      0    4 ParameterwertdefinitionStored (number)
//      4    4 text length
//      8    4 text address, written 0, ignored
//     12    4 link: non-zero when another value follows
struct ClipParameterValueImage {
  ParameterwertdefinitionStored stored;
  std::int32_t textLength = 0;
  std::uint32_t textAddress = 0;
  std::uint32_t link = 0;
};

// Connection image, 80 bytes; route points and label follow.
// OFFSET SIZE DESCRIPTION
//      0   60 VerbindungsdefinitionStored (ends at 0 and 20, ID at 40,
//               route state at 48)
//     60    4 label presence
//     64    4 route-point presence
//     68    1 selected byte
//     69    3 padding, written 0
//     72    4 list link, written 0
//     76    4 word, written 0
struct ClipConnectionImage {
  VerbindungsdefinitionStored stored;
  std::uint32_t labelPresent = 0;
  std::uint32_t routePointsPresent = 0;
  std::uint8_t selected = 0;
  std::uint8_t padding69[3]{};
  std::uint32_t link = 0;
  std::uint32_t word76 = 0;
};

// Route point image, 12 bytes.
// OFFSET SIZE DESCRIPTION
//      0    8 VerbindungspunktStored (x, y)
//      8    4 link: non-zero when another point follows
struct ClipRoutePointImage {
  VerbindungspunktStored stored;
  std::uint32_t link = 0;
};

// Connection label image, 48 bytes; a text length and the text follow.
// OFFSET SIZE DESCRIPTION
//      0   44 BezeichnungsdefinitionStored (text length at 40)
//     44    4 text address, written 0, ignored
struct ClipLabelImage {
  BezeichnungsdefinitionStored stored;
  std::uint32_t textAddress = 0;
};

// Sheet object image, 80 bytes; label, text and ID list follow.
// OFFSET SIZE DESCRIPTION
//      0   64 BlattobjektStored (ID at 0, type at 20, key at 32)
//     64    4 label length
//     68    4 label presence
//     72    1 selected byte
//     73    3 padding, written 0
//     76    4 list link, written 0
struct ClipSheetObjectImage {
  BlattobjektStored stored;
  std::int32_t labelLength = 0;
  std::uint32_t labelPresent = 0;
  std::uint8_t selected = 0;
  std::uint8_t padding73[3]{};
  std::uint32_t link = 0;
};

#pragma pack(pop)

KD_STORED_SIZE(ClipboardHeader, 28);
KD_STORED_AT(ClipboardHeader, symbolDefinitions, 0);
KD_STORED_AT(ClipboardHeader, busbars, 4);
KD_STORED_AT(ClipboardHeader, placedSymbols, 8);
KD_STORED_AT(ClipboardHeader, graphicElements, 12);
KD_STORED_AT(ClipboardHeader, connections, 16);
KD_STORED_AT(ClipboardHeader, sheetObjects, 20);
KD_STORED_AT(ClipboardHeader, componentDefinitions, 24);

KD_STORED_SIZE(ClipSymbolImage, 136);
KD_STORED_AT(ClipSymbolImage, stored, 0);
KD_STORED_AT(ClipSymbolImage, drawingPresent, 116);
KD_STORED_AT(ClipSymbolImage, word120, 120);
KD_STORED_AT(ClipSymbolImage, favouriteWord, 124);
KD_STORED_AT(ClipSymbolImage, listLink, 128);
KD_STORED_AT(ClipSymbolImage, word132, 132);

KD_STORED_SIZE(ClipDrawingImage, 48);
KD_STORED_AT(ClipDrawingImage, stored, 0);
KD_STORED_AT(ClipDrawingImage, elementCount, 8);
KD_STORED_AT(ClipDrawingImage, textLength, 12);
KD_STORED_AT(ClipDrawingImage, pageNamesLength, 16);
KD_STORED_AT(ClipDrawingImage, elementsAddress, 20);
KD_STORED_AT(ClipDrawingImage, textAddress, 24);
KD_STORED_AT(ClipDrawingImage, pageNamesPresent, 28);
KD_STORED_AT(ClipDrawingImage, pensPresent, 32);
KD_STORED_AT(ClipDrawingImage, altTextsPresent, 36);
KD_STORED_AT(ClipDrawingImage, parametersPresent, 40);
KD_STORED_AT(ClipDrawingImage, optionsPresent, 44);

KD_STORED_SIZE(ClipPenImage, 44);
KD_STORED_AT(ClipPenImage, link, 40);

KD_STORED_SIZE(ClipAltTextImage, 20);
KD_STORED_AT(ClipAltTextImage, stored, 0);
KD_STORED_AT(ClipAltTextImage, textLength, 8);
KD_STORED_AT(ClipAltTextImage, textAddress, 12);
KD_STORED_AT(ClipAltTextImage, link, 16);

KD_STORED_SIZE(ClipOptionImage, 20);
KD_STORED_AT(ClipOptionImage, textLength, 0);
KD_STORED_AT(ClipOptionImage, textAddress, 4);
KD_STORED_AT(ClipOptionImage, stored, 8);
KD_STORED_AT(ClipOptionImage, stored.mask, 12);
KD_STORED_AT(ClipOptionImage, link, 16);

KD_STORED_SIZE(ClipParameterImage, 24);
KD_STORED_AT(ClipParameterImage, stored, 0);
KD_STORED_AT(ClipParameterImage, firstLength, 4);
KD_STORED_AT(ClipParameterImage, firstAddress, 8);
KD_STORED_AT(ClipParameterImage, secondLength, 12);
KD_STORED_AT(ClipParameterImage, secondAddress, 16);
KD_STORED_AT(ClipParameterImage, link, 20);

KD_STORED_SIZE(ClipComponentImage, 248);
KD_STORED_AT(ClipComponentImage, stored, 0);
KD_STORED_AT(ClipComponentImage, word232, 232);
KD_STORED_AT(ClipComponentImage, favouriteWord, 236);
KD_STORED_AT(ClipComponentImage, listLink, 240);
KD_STORED_AT(ClipComponentImage, word244, 244);

KD_STORED_SIZE(ClipBusbarImage, 88);
KD_STORED_AT(ClipBusbarImage, stored, 0);
KD_STORED_AT(ClipBusbarImage, textLength, 76);
KD_STORED_AT(ClipBusbarImage, textAddress, 80);
KD_STORED_AT(ClipBusbarImage, link, 84);

KD_STORED_SIZE(ClipPlacedSymbolImage, 208);
KD_STORED_AT(ClipPlacedSymbolImage, stored, 0);
KD_STORED_AT(ClipPlacedSymbolImage, titleLength, 160);
KD_STORED_AT(ClipPlacedSymbolImage, titlePresent, 164);
KD_STORED_AT(ClipPlacedSymbolImage, valueLength, 168);
KD_STORED_AT(ClipPlacedSymbolImage, valuePresent, 172);
KD_STORED_AT(ClipPlacedSymbolImage, altTextsPresent, 176);
KD_STORED_AT(ClipPlacedSymbolImage, ownerLink, 180);
KD_STORED_AT(ClipPlacedSymbolImage, parameterValuesPresent, 184);
KD_STORED_AT(ClipPlacedSymbolImage, idListAddress, 188);
KD_STORED_AT(ClipPlacedSymbolImage, locationAddress, 192);
KD_STORED_AT(ClipPlacedSymbolImage, selected, 196);
KD_STORED_AT(ClipPlacedSymbolImage, padding197, 197);
KD_STORED_AT(ClipPlacedSymbolImage, listLink, 200);
KD_STORED_AT(ClipPlacedSymbolImage, word204, 204);

KD_STORED_SIZE(ClipParameterValueImage, 16);
KD_STORED_AT(ClipParameterValueImage, stored, 0);
KD_STORED_AT(ClipParameterValueImage, textLength, 4);
KD_STORED_AT(ClipParameterValueImage, textAddress, 8);
KD_STORED_AT(ClipParameterValueImage, link, 12);

KD_STORED_SIZE(ClipConnectionImage, 80);
KD_STORED_AT(ClipConnectionImage, stored, 0);
KD_STORED_AT(ClipConnectionImage, labelPresent, 60);
KD_STORED_AT(ClipConnectionImage, routePointsPresent, 64);
KD_STORED_AT(ClipConnectionImage, selected, 68);
KD_STORED_AT(ClipConnectionImage, padding69, 69);
KD_STORED_AT(ClipConnectionImage, link, 72);
KD_STORED_AT(ClipConnectionImage, word76, 76);

KD_STORED_SIZE(ClipRoutePointImage, 12);
KD_STORED_AT(ClipRoutePointImage, stored, 0);
KD_STORED_AT(ClipRoutePointImage, link, 8);

KD_STORED_SIZE(ClipLabelImage, 48);
KD_STORED_AT(ClipLabelImage, stored, 0);
KD_STORED_AT(ClipLabelImage, stored.textLength, 40);
KD_STORED_AT(ClipLabelImage, textAddress, 44);

KD_STORED_SIZE(ClipSheetObjectImage, 80);
KD_STORED_AT(ClipSheetObjectImage, stored, 0);
KD_STORED_AT(ClipSheetObjectImage, labelLength, 64);
KD_STORED_AT(ClipSheetObjectImage, labelPresent, 68);
KD_STORED_AT(ClipSheetObjectImage, selected, 72);
KD_STORED_AT(ClipSheetObjectImage, padding73, 73);
KD_STORED_AT(ClipSheetObjectImage, link, 76);

// What a copy writes, in block order. Non-owning pointers into the model,
// valid while the block is written.
struct ClipboardSelection {
  std::vector<const Symboldefinition*> symbols;
  std::vector<const Bauteildefinition*> components;
  std::vector<const Schienendefinition*> busbars;
  std::vector<const SymbolListendefinition*> placedSymbols;
  std::vector<const GraphElement*> graphics;
  std::vector<const Verbindungsdefinition*> connections;
  std::vector<const Blattobjekt*> sheetObjects;
};

// The size of the block WriteClipboardBlock writes for the selection,
// computed from the records alone.
std::size_t ClipboardBlockSize(const ClipboardSelection& selection);

// The block: header, then the seven sections as laid out above. Written
// into a growing buffer, so its length is what was written; the caller
// compares it with ClipboardBlockSize before handing the block over.
std::vector<std::uint8_t> WriteClipboardBlock(const ClipboardSelection& selection);

// What the reader took out of a block: detached records that belong to the
// caller, each with what its image named (texts, lists, drawing). The
// in-memory links (`next`) are null; the placed symbols' owner links are
// empty. A symbol definition without a drawing in the block has none; a
// busbar's potential text is its abbreviation.
struct ClipboardContent {
  ClipboardHeader header;
  std::vector<std::unique_ptr<Symboldefinition>> symbols;
  std::vector<std::unique_ptr<Bauteildefinition>> components;
  std::vector<std::unique_ptr<Schienendefinition>> busbars;
  std::vector<std::unique_ptr<SymbolListendefinition>> placedSymbols;
  std::vector<std::unique_ptr<GraphElement>> graphics;
  std::vector<std::unique_ptr<Verbindungsdefinition>> connections;
  std::vector<std::unique_ptr<Blattobjekt>> sheetObjects;
  // Set at the first fault (a wrong tag, a count, length or offset the
  // block cannot hold, a drawing whose two text lengths differ); reading
  // ended there and the records read before it are kept.
  bool error = false;
};

// Reads a block. Never reads outside `block`; names of fixed fields come out
// NUL-terminated within their field.
ClipboardContent ReadClipboardBlock(std::span<const std::uint8_t> block);

}  // namespace kd
