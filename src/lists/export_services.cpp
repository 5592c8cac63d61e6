// The services the export plug-in calls (ExportFunctionTable, see
// export_plugin.h): thin C-callable entries over the program's own
// operations. The context is the binding (ExportPlugin); each entry checks
// its pointers as the operation it forwards to expects them. They keep the
// platform's default calling convention, which is the C one.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "geometry/connection_routing.h"
#include "geometry/cross_references.h"
#include "geometry/element_transform.h"
#include "geometry/text_fit.h"
#include "lists/export_plugin_binding.h"
#include "lists/terminal_plan.h"
#include "model/contact_mirror_graphics.h"
#include "model/editor_state.h"
#include "model/sheet_number.h"
#include "model/text_field.h"
#include "render/text_codes.h"
#include "render/title_block_variables.h"

namespace kd {

namespace {

// Turns calls arriving through a table of plain function pointers into calls on the editor state,
// the geometry helpers and the text and list builders. functionTable() stores the binding's
// address as `context`; entries that need the editor state, the text metrics or the list hooks
// cast it back here, the others leave it unused. Texts that are built as std::string leave through
// putText into a buffer of the caller, so no C++ string crosses the boundary. Yes-or-no values
// travel as bytes and become bool, or come from bool, at the entry.
ExportPlugin& binding(void* context) {
  return *static_cast<ExportPlugin*>(context);
}

// Copies `text` into (out, capacity) with a NUL, cut to fit; the full length.
std::int32_t putText(const std::string& text, char* out, std::int32_t capacity) {
  // A null buffer or a capacity of 0 or less writes nothing and still yields the length, so a
  // caller can ask for the size first. Testing the capacity before the cast also keeps the
  // subtraction below from wrapping around.
  if (out != nullptr && capacity > 0) {
    // One byte is kept back for the NUL: "Klemme" with capacity 5 copies 4 bytes, sets out[4] to
    // NUL and returns 6. A result equal to or above the capacity therefore tells the caller that
    // the text was cut.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(capacity) - 1);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
  }
  return static_cast<std::int32_t>(text.size());
}

void rotatePoints(void*, std::uint8_t kind, ModelPoint* points, std::int32_t pointCount, std::int32_t cx,
                  std::int32_t cy, std::int32_t angle) {
  // The count is tested while still signed; a negative one would become a huge span length in the
  // cast below.
  if (points == nullptr || pointCount <= 0) return;
  RotatePoints(kind, std::span<ModelPoint>(points, static_cast<std::size_t>(pointCount)), cx, cy, angle);
}

Schienendefinition* findSchiene(void*, const Anlagendefinition* installation, std::uint64_t id) {
  return EditorState::FindSchiene(installation, id);
}

Symboldefinition* findSymbol(void* context, Symboldefinition* start, std::int32_t position, std::uint64_t id) {
  return binding(context).state().FindSymbol(start, position, id);
}

Blattobjekt* findSheetObject(void*, const Blattdefinition* sheet, std::uint64_t busbarId, std::uint64_t objectId) {
  return EditorState::FindSheetObject(sheet, busbarId, objectId);
}

std::int32_t expandTextCodes(void* context, const char* codeTemplate, std::int32_t counter,
                             const Anlagendefinition* installation, const Blattdefinition* sheet,
                             const SymbolListendefinition* rackHolder, void* object, std::uint8_t kind,
                             std::uint8_t flags, char* out, std::int32_t capacity) {
  const TextCodeServices services{binding(context).state(), nullptr};
  // The expanded string is a temporary that ends with this statement, so its bytes have to be
  // copied out here; the caller keeps only what is in `out`.
  return putText(ExpandTextCodes(services, codeTemplate, counter, installation, sheet, rackHolder, object, kind, flags),
                 out, capacity);
}

std::int32_t formatBlattNummer(void*, std::uint32_t number, char* out, std::int32_t capacity) {
  return putText(FormatBlattNummer(number), out, capacity);
}

void routeConnection(void* context, Blattdefinition* sheet, Verbindungsdefinition* connection) {
  // RouteConnection takes both by reference, so null has to be stopped before the dereference.
  if (sheet == nullptr || connection == nullptr) return;
  RouteConnection(binding(context).state(), *sheet, *connection);
}

Leitungsdefinition* findLeitung(void* context, std::int32_t key) {
  return binding(context).state().FindLeitung(key);
}

Stiftdefinition* findStift(void*, Stiftdefinition* start, std::int32_t key, std::int32_t position) {
  return EditorState::FindStift(start, key, position);
}

void placedElementGeometry(void*, const GraphElementStored* element, std::uint8_t orientation, float scale,
                           std::int32_t page, PlacedElement* out) {
  // The result is a struct returned by value; the caller supplies the storage it is copied into.
  if (out != nullptr) *out = PlacedElementGeometry(element, orientation, scale, page);
}

const char* findAltText(void*, const Alternativtextdefinition* start, std::int32_t index, std::int32_t value) {
  // Unlike the putText entries this one hands back a bare pointer, without a length or a copy into
  // a caller's buffer.
  return EditorState::FindAltText(start, index, value);
}

std::uint8_t findTextZeile(void*, std::int32_t* start, std::int32_t* length, const char* text,
                           std::int32_t lineNumber) {
  // A missing output pointer gives 0, the same answer as a line that is not found.
  if (start == nullptr || length == nullptr) return 0;
  return FindTextZeile(start, length, text, lineNumber) ? 1 : 0;
}

Anlagendefinition* findAnlageById(void*, const Projektdefinition* project, std::uint64_t id) {
  return EditorState::FindAnlageById(project, id);
}

Blattdefinition* findBlattById(void*, const Anlagendefinition* installation, std::uint64_t id) {
  return EditorState::FindBlattById(installation, id);
}

SymbolListendefinition* findPlacedSymbol(void*, SymbolListendefinition* start, std::int32_t position,
                                         std::uint64_t id) {
  return EditorState::FindPlacedSymbol(start, position, id);
}

// The one entry without a context parameter, so it cannot reach the binding; the signature has to
// match its slot in the table, which is why no unused `void*` can simply be added here.
std::int32_t setTextField(TextField* field, const char* source, std::uint8_t crlfToBlank) {
  return SetTextField(field, source, crlfToBlank != 0);
}

void freeTextList(void*, ExportTextNode* list) {
  FreeTextList(list);
}

Klemmendefinition* findKlemme(void*, const Anlagendefinition* installation, std::uint64_t key) {
  return EditorState::FindKlemme(installation, key);
}

Verbindungsdefinition* findConnectionByEnd(void*, const Blattdefinition* sheet, std::uint64_t id) {
  return EditorState::FindVerbindung(sheet, id);
}

SymbolListendefinition* findBlockingSymbol(void*, SymbolListendefinition* first, const SymbolListendefinition* excluded,
                                           std::int32_t xa, std::int32_t ya, std::int32_t xb, std::int32_t yb,
                                           std::uint8_t nearest) {
  return FindBlockingSymbol(first, excluded, xa, ya, xb, yb, nearest != 0);
}

void fitTextSize(void* context, std::int32_t boxWidth, std::int32_t lineCount, const char* text, Font* font,
                 std::int32_t boxHeight, std::int32_t* width, std::int32_t* height) {
  // The font is passed on by reference, so nothing is measured without one, and `width` and
  // `height` then keep their former contents.
  if (font == nullptr) return;
  const DeviceSize size = FitTextSize(boxWidth, lineCount, text, binding(context).metrics(), *font, boxHeight);
  // The two outputs are independent: a caller interested in one dimension may pass null for the
  // other.
  if (width != nullptr) *width = size.cx;
  if (height != nullptr) *height = size.cy;
}

ListenDaten* buildList(void* context, Projektdefinition* project, Anlagendefinition* installation, std::uint8_t kind,
                       std::int32_t keyA, std::int32_t keyB) {
  // State and hooks both come from the binding, so a list built for the plug-in uses the same
  // hooks the binding was constructed with.
  ExportPlugin& plugin = binding(context);
  return BuildList(plugin.state(), project, installation, kind, keyA, keyB, plugin.hooks());
}

void fillKlemmenTabelle(void* context, ListenZeile** rows, Blattdefinition* firstSheet, Klemmendefinition* strip,
                        std::uint8_t newForm) {
  // `rows` is the address of the list head, not the head itself. Only a null address is refused
  // here; the head it points to is passed on as it is.
  if (rows == nullptr) return;
  FillKlemmenTabelle(binding(context).state(), rows, firstSheet, strip, newForm != 0);
}

std::int32_t getSymStr(void* context, const char* text, const GraphDaten* owner, const RenderContext* renderContext,
                       std::uint8_t listFlag, char* out, std::int32_t capacity) {
  // Borrowed from its smart pointer for the length of the call; ownership stays with the editor
  // state.
  const TUndo* undo = binding(context).state().undoHistory.get();
  return putText(GetSymStr(text, owner, renderContext, listFlag != 0, undo), out, capacity);
}

void showProgress(void* context, std::int32_t value) {
  binding(context).state().ShowProgress(value);
}

void createContactMirrorGraphics(void*, Projektdefinition* project) {
  if (project != nullptr) CreateContactMirrorGraphics(project);
}

void getZielTexts(void* context, const ObjectRef* reference, std::uint8_t contactKind, std::int32_t rowNumber,
                  ZielText* out) {
  if (out == nullptr) return;
  const ZielTexts texts = GetZielTexts(binding(context).state(), reference, contactKind, rowNumber);
  // No capacity is passed, so `out` must have room for as many ZielText entries as ZielTexts
  // holds; all of them are written, whatever the reference is.
  std::copy(texts.begin(), texts.end(), out);
}

}  // namespace

// Builds a fresh table on each call. It carries raw pointers to this binding and to the editor
// state's drawing, so it can be used only as long as both live; the binding cannot be copied,
// which keeps `context` tied to this one object.
ExportFunctionTable ExportPlugin::functionTable() {
  // Value initialisation makes a slot that gets no assignment below null instead of indeterminate.
  // A new service needs both its field in the table type and a line here.
  ExportFunctionTable table{};
  table.context = this;
  // The address of the live drawing, not a copy: the holder of the table sees later changes to it.
  table.elementPuffer = &m_state.drawing;
  table.RotatePoints = rotatePoints;
  table.FindSchiene = findSchiene;
  table.FindSymbol = findSymbol;
  table.FindSheetObject = findSheetObject;
  table.ExpandTextCodes = expandTextCodes;
  table.FormatBlattNummer = formatBlattNummer;
  table.RouteConnection = routeConnection;
  table.FindLeitung = findLeitung;
  table.FindStift = findStift;
  table.PlacedElementGeometry = placedElementGeometry;
  table.FindAltText = findAltText;
  table.FindTextZeile = findTextZeile;
  table.FindAnlageById = findAnlageById;
  table.FindBlattById = findBlattById;
  table.FindPlacedSymbol = findPlacedSymbol;
  table.SetTextField = setTextField;
  table.FreeTextList = freeTextList;
  table.FindKlemme = findKlemme;
  table.FindConnectionByEnd = findConnectionByEnd;
  table.FindBlockingSymbol = findBlockingSymbol;
  table.FitTextSize = fitTextSize;
  table.BuildList = buildList;
  table.FillKlemmenTabelle = fillKlemmenTabelle;
  table.GetSymStr = getSymStr;
  table.ShowProgress = showProgress;
  table.CreateContactMirrorGraphics = createContactMirrorGraphics;
  table.GetZielTexts = getZielTexts;
  return table;
}

}  // namespace kd
