// The contract between Kordala and its optional export plug-in
// `libexport.so`, for the plug-in's authors and the program alike. The
// plug-in lies in the program's folder and exports four C functions:
//
//   uint8_t     _SetFunktion(const ExportFunctionTable* services)
//       once, right after loading; non-zero when the plug-in takes part.
//       The table exists only during this call: copy what you keep.
//   const char* _GetExport(const char* version)
//       once, with the version text "02.02.03"; the captions of the
//       plug-in's exports, each ended by CR (0x0D); text after the last CR
//       makes no export. A caption has at most 254 characters. The export
//       index of a caption is its position, counted from 0. Null or empty:
//       the plug-in offers nothing.
//   const char* _GetFileDat(int32_t exportIndex)
//       at each start of an export: the default extension, "|", then the
//       save dialog's filter ("txt|Text|*.txt"); or null.
//   uint8_t     _Export(int32_t exportIndex, const char* path, ExportProjektListe* projects)
//       the export itself. Results 2 (still busy with an earlier job),
//       3 (file cannot be created), 4 (write-protected), 5 (disk full) are
//       reported to the user; every other value passes silently.
//
// Texts the plug-in returns are read up to their NUL and never freed by the
// program; they must stay valid until the next call of the same function.
// Everything runs on the program's user-interface thread.
//
// The program's records (projects, installations, sheets, `ListenDaten`)
// are Kordala's own C++ types, so a plug-in is built with the same compiler
// against Kordala's headers. The program calls with C linkage and the
// platform's default calling convention; so does the plug-in when it calls
// the services below. Every service takes the opaque context at offset 0 of
// the table as its first argument, except `SetTextField`.
//
// What the plug-in may keep: nothing of the projects after `_Export`
// returns. The program frees every project whose node carries the
// free-after flag (those read from files for this export) once `_Export` has
// returned. A node's project is null when its file could not be opened.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kd {
struct Alternativtextdefinition;
struct Anlagendefinition;
struct Blattdefinition;
struct Blattobjekt;
struct DrawingState;
struct GraphDaten;
struct GraphElementStored;
struct Klemmendefinition;
struct Leitungsdefinition;
struct ListenDaten;
struct ListenZeile;
struct ModelPoint;
struct ObjectRef;
struct PlacedElement;
struct Projektdefinition;
struct RenderContext;
struct Schienendefinition;
struct Stiftdefinition;
struct SymbolListendefinition;
struct Symboldefinition;
struct TextField;
struct Verbindungsdefinition;
struct ZielText;
class Font;
}  // namespace kd

extern "C" {

// The version text handed to `_GetExport`.
#define KD_EXPORT_VERSION "02.02.03"
// The plug-in's file name in the program's folder.
#define KD_EXPORT_LIBRARY "libexport.so"

// One project of an export (24 bytes):
//   OFFSET SIZE DESCRIPTION
//   0      8    the project, or null when its file could not be opened
//   8      1    free-after flag: the program frees the project after `_Export`
//   9      7    not set
//   16     8    next node, null at the end
struct ExportProjekt {
  kd::Projektdefinition* project;
  std::uint8_t freeAfter;
  std::uint8_t unset[7];
  ExportProjekt* next;
};
static_assert(offsetof(ExportProjekt, project) == 0);
static_assert(offsetof(ExportProjekt, freeAfter) == 8);
static_assert(offsetof(ExportProjekt, next) == 16);
static_assert(sizeof(ExportProjekt) == 24);

// The project list handed to `_Export` (16 bytes); it and its nodes belong
// to the program and exist only during the call:
//   0      8    the first ExportProjekt
//   8      4    0
//   12     4    0
struct ExportProjektListe {
  ExportProjekt* first;
  std::int32_t zero1;
  std::int32_t zero2;
};
static_assert(offsetof(ExportProjektListe, first) == 0);
static_assert(offsetof(ExportProjektListe, zero1) == 8);
static_assert(offsetof(ExportProjektListe, zero2) == 12);
static_assert(sizeof(ExportProjektListe) == 16);

// One node of a text list that `FreeTextList` frees (40 bytes). Nodes and
// texts are allocated with malloc; the program frees them with free:
//   0      8    not touched
//   8      8    a text, or null
//   16     8    not touched
//   24     8    a second text, or null
//   32     8    next node, null at the end
struct ExportTextNode {
  std::uint8_t untouched1[8];
  char* text1;
  std::uint8_t untouched2[8];
  char* text2;
  ExportTextNode* next;
};
static_assert(offsetof(ExportTextNode, text1) == 8);
static_assert(offsetof(ExportTextNode, text2) == 24);
static_assert(offsetof(ExportTextNode, next) == 32);
static_assert(sizeof(ExportTextNode) == 40);

// The services. Lookups give null when their owner is null or nothing
// matches. Text results are written to (out, capacity) with a NUL, cut to
// fit; the result is the full length without the NUL.
typedef void (*ExportRotatePoints)(void* context, std::uint8_t kind, kd::ModelPoint* points, std::int32_t pointCount,
                                   std::int32_t cx, std::int32_t cy, std::int32_t angle);
typedef kd::Schienendefinition* (*ExportFindSchiene)(void* context, const kd::Anlagendefinition* installation,
                                                     std::uint64_t id);
// Null `start`: the current project's symbol definitions; position < 0 looks up by id.
typedef kd::Symboldefinition* (*ExportFindSymbol)(void* context, kd::Symboldefinition* start, std::int32_t position,
                                                  std::uint64_t id);
typedef kd::Blattobjekt* (*ExportFindSheetObject)(void* context, const kd::Blattdefinition* sheet,
                                                  std::uint64_t busbarId, std::uint64_t objectId);
typedef std::int32_t (*ExportExpandTextCodes)(void* context, const char* codeTemplate, std::int32_t counter,
                                              const kd::Anlagendefinition* installation,
                                              const kd::Blattdefinition* sheet,
                                              const kd::SymbolListendefinition* rackHolder, void* object,
                                              std::uint8_t kind, std::uint8_t flags, char* out, std::int32_t capacity);
typedef std::int32_t (*ExportFormatBlattNummer)(void* context, std::uint32_t number, char* out, std::int32_t capacity);
typedef void (*ExportRouteConnection)(void* context, kd::Blattdefinition* sheet, kd::Verbindungsdefinition* connection);
typedef kd::Leitungsdefinition* (*ExportFindLeitung)(void* context, std::int32_t key);
typedef kd::Stiftdefinition* (*ExportFindStift)(void* context, kd::Stiftdefinition* start, std::int32_t key,
                                                std::int32_t position);
typedef void (*ExportPlacedElementGeometry)(void* context, const kd::GraphElementStored* element,
                                            std::uint8_t orientation, float scale, std::int32_t page,
                                            kd::PlacedElement* out);
typedef const char* (*ExportFindAltText)(void* context, const kd::Alternativtextdefinition* start, std::int32_t index,
                                         std::int32_t value);
typedef std::uint8_t (*ExportFindTextZeile)(void* context, std::int32_t* start, std::int32_t* length, const char* text,
                                            std::int32_t lineNumber);
typedef kd::Anlagendefinition* (*ExportFindAnlageById)(void* context, const kd::Projektdefinition* project,
                                                       std::uint64_t id);
typedef kd::Blattdefinition* (*ExportFindBlattById)(void* context, const kd::Anlagendefinition* installation,
                                                    std::uint64_t id);
typedef kd::SymbolListendefinition* (*ExportFindPlacedSymbol)(void* context, kd::SymbolListendefinition* start,
                                                              std::int32_t position, std::uint64_t id);
// Without context: replaces the field's text by a copy of `source`.
typedef std::int32_t (*ExportSetTextField)(kd::TextField* field, const char* source, std::uint8_t crlfToBlank);
typedef void (*ExportFreeTextList)(void* context, ExportTextNode* list);
typedef kd::Klemmendefinition* (*ExportFindKlemme)(void* context, const kd::Anlagendefinition* installation,
                                                   std::uint64_t key);
typedef kd::Verbindungsdefinition* (*ExportFindConnectionByEnd)(void* context, const kd::Blattdefinition* sheet,
                                                                std::uint64_t id);
typedef kd::SymbolListendefinition* (*ExportFindBlockingSymbol)(void* context, kd::SymbolListendefinition* first,
                                                                const kd::SymbolListendefinition* excluded,
                                                                std::int32_t xa, std::int32_t ya, std::int32_t xb,
                                                                std::int32_t yb, std::uint8_t nearest);
// Leaves the fitting size set on `font`; the extent of the widest line in (width, height).
typedef void (*ExportFitTextSize)(void* context, std::int32_t boxWidth, std::int32_t lineCount, const char* text,
                                  kd::Font* font, std::int32_t boxHeight, std::int32_t* width, std::int32_t* height);
// The cached list; valid until the project changes or is freed. Never freed by the plug-in.
typedef kd::ListenDaten* (*ExportBuildList)(void* context, kd::Projektdefinition* project,
                                            kd::Anlagendefinition* installation, std::uint8_t kind, std::int32_t keyA,
                                            std::int32_t keyB);
typedef void (*ExportFillKlemmenTabelle)(void* context, kd::ListenZeile** rows, kd::Blattdefinition* firstSheet,
                                         kd::Klemmendefinition* strip, std::uint8_t newForm);
typedef std::int32_t (*ExportGetSymStr)(void* context, const char* text, const kd::GraphDaten* owner,
                                        const kd::RenderContext* renderContext, std::uint8_t listFlag, char* out,
                                        std::int32_t capacity);
// 0 starts the progress display, 1 to 10000 moves it, 10001 finishes it.
typedef void (*ExportShowProgress)(void* context, std::int32_t value);
typedef void (*ExportCreateContactMirrorGraphics)(void* context, kd::Projektdefinition* project);
// Fills out[0..2].
typedef void (*ExportGetZielTexts)(void* context, const kd::ObjectRef* reference, std::uint8_t contactKind,
                                   std::int32_t rowNumber, kd::ZielText* out);

// The block handed to `_SetFunktion` (232 bytes):
//   OFFSET SIZE DESCRIPTION
//   0      8    context: the first argument of every service but SetTextField
//   8      8    the program's drawing state (`ElementPuffer`)
//   16     8    entry 1, then entries 2 to 27, 8 bytes apart (entry n at 8 + 8 n)
struct ExportFunctionTable {
  void* context;
  kd::DrawingState* elementPuffer;
  ExportRotatePoints RotatePoints;                                // 1
  ExportFindSchiene FindSchiene;                                  // 2
  ExportFindSymbol FindSymbol;                                    // 3
  ExportFindSheetObject FindSheetObject;                          // 4
  ExportExpandTextCodes ExpandTextCodes;                          // 5
  ExportFormatBlattNummer FormatBlattNummer;                      // 6
  ExportRouteConnection RouteConnection;                          // 7
  ExportFindLeitung FindLeitung;                                  // 8
  ExportFindStift FindStift;                                      // 9
  ExportPlacedElementGeometry PlacedElementGeometry;              // 10
  ExportFindAltText FindAltText;                                  // 11
  ExportFindTextZeile FindTextZeile;                              // 12
  ExportFindAnlageById FindAnlageById;                            // 13
  ExportFindBlattById FindBlattById;                              // 14
  ExportFindPlacedSymbol FindPlacedSymbol;                        // 15
  ExportSetTextField SetTextField;                                // 16
  ExportFreeTextList FreeTextList;                                // 17
  ExportFindKlemme FindKlemme;                                    // 18
  ExportFindConnectionByEnd FindConnectionByEnd;                  // 19
  ExportFindBlockingSymbol FindBlockingSymbol;                    // 20
  ExportFitTextSize FitTextSize;                                  // 21
  ExportBuildList BuildList;                                      // 22
  ExportFillKlemmenTabelle FillKlemmenTabelle;                    // 23
  ExportGetSymStr GetSymStr;                                      // 24
  ExportShowProgress ShowProgress;                                // 25
  ExportCreateContactMirrorGraphics CreateContactMirrorGraphics;  // 26
  ExportGetZielTexts GetZielTexts;                                // 27
};
static_assert(offsetof(ExportFunctionTable, context) == 0);
static_assert(offsetof(ExportFunctionTable, elementPuffer) == 8);
static_assert(offsetof(ExportFunctionTable, RotatePoints) == 16);
static_assert(offsetof(ExportFunctionTable, FindSchiene) == 24);
static_assert(offsetof(ExportFunctionTable, FindSymbol) == 32);
static_assert(offsetof(ExportFunctionTable, FindSheetObject) == 40);
static_assert(offsetof(ExportFunctionTable, ExpandTextCodes) == 48);
static_assert(offsetof(ExportFunctionTable, FormatBlattNummer) == 56);
static_assert(offsetof(ExportFunctionTable, RouteConnection) == 64);
static_assert(offsetof(ExportFunctionTable, FindLeitung) == 72);
static_assert(offsetof(ExportFunctionTable, FindStift) == 80);
static_assert(offsetof(ExportFunctionTable, PlacedElementGeometry) == 88);
static_assert(offsetof(ExportFunctionTable, FindAltText) == 96);
static_assert(offsetof(ExportFunctionTable, FindTextZeile) == 104);
static_assert(offsetof(ExportFunctionTable, FindAnlageById) == 112);
static_assert(offsetof(ExportFunctionTable, FindBlattById) == 120);
static_assert(offsetof(ExportFunctionTable, FindPlacedSymbol) == 128);
static_assert(offsetof(ExportFunctionTable, SetTextField) == 136);
static_assert(offsetof(ExportFunctionTable, FreeTextList) == 144);
static_assert(offsetof(ExportFunctionTable, FindKlemme) == 152);
static_assert(offsetof(ExportFunctionTable, FindConnectionByEnd) == 160);
static_assert(offsetof(ExportFunctionTable, FindBlockingSymbol) == 168);
static_assert(offsetof(ExportFunctionTable, FitTextSize) == 176);
static_assert(offsetof(ExportFunctionTable, BuildList) == 184);
static_assert(offsetof(ExportFunctionTable, FillKlemmenTabelle) == 192);
static_assert(offsetof(ExportFunctionTable, GetSymStr) == 200);
static_assert(offsetof(ExportFunctionTable, ShowProgress) == 208);
static_assert(offsetof(ExportFunctionTable, CreateContactMirrorGraphics) == 216);
static_assert(offsetof(ExportFunctionTable, GetZielTexts) == 224);
static_assert(sizeof(ExportFunctionTable) == 232);

// The four exports.
typedef std::uint8_t (*ExportSetFunktionFunction)(const ExportFunctionTable* services);
typedef const char* (*ExportGetExportFunction)(const char* version);
typedef const char* (*ExportGetFileDatFunction)(std::int32_t exportIndex);
typedef std::uint8_t (*ExportExportFunction)(std::int32_t exportIndex, const char* path, ExportProjektListe* projects);

}  // extern "C"
