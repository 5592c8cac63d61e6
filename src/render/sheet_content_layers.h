// The content layers of a sheet as the sheet renderer calls them. So far the
// model phase (`prepare`): the layout of busbar points (automatic stacking
// and the continuation references to the sheets before and after), the
// positions of contact mirrors under their devices with the tallest mirror,
// and the routing of waiting connections with the segment spreading that
// follows; and the free-graphics, sheet-object, placed-symbol and connection
// layers, and on circuit diagrams the busbars and object labels. Everything it writes goes around the
// undo history, as drawing-time bookkeeping.
//
// Owned by whoever owns the sheet renderer; holds a non-owning reference to
// the editor state, which must outlive it. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "render/graph_elements.h"
#include "render/sheet_renderer.h"
#include "render/text_codes.h"

namespace kd {

class EditorState;
struct Anlagendefinition;
struct Blattdefinition;
struct Blattobjekt;
struct Schienendefinition;
struct Symboldefinition;
struct SymbolListendefinition;

// The path (column) of a sheet in which model x lies, counted as the
// installation counts (from 0 or 1); -1 when the sheet has no paths or its
// columns are narrower than one unit.
int ContinuationPath(const Anlagendefinition& anlage, const Blattdefinition& sheet, long long x);

// Puts `tap` into the pass's tap list: grouped by busbar point, by x within
// its group (equal x after earlier taps); the group's last tap carries the
// last mark.
void InsertBusbarTap(RenderPass& pass, BusbarTap* tap);

class SheetContentLayerSet : public SheetContentLayers {
 public:
  SheetContentLayerSet(EditorState& editor, const ElementDrawServices& elementServices);

  // The tab index of the symbol-page tab control while it is visible, else 0.
  void setShownPage(std::int32_t page) { m_page = page; }

  void prepare(RenderContext& ctx, RenderPass& pass) override;
  void drawFreeGraphics(RenderContext& ctx, RenderPass& pass) override;
  // Terminal-point circles and cross-reference arrows (the busbar points and
  // contact mirrors were placed in `prepare`).
  void layOutSheetObjects(RenderContext& ctx, RenderPass& pass) override;
  void drawPlacedSymbols(RenderContext& ctx, RenderPass& pass) override;
  // Circuit diagrams: busbars with their taps, labels and continuation
  // references, contact mirrors and the labels of sheet objects.
  void drawCircuitObjects(RenderContext& ctx, RenderPass& pass) override;
  // Draws every connection (routing happened in `prepare`) and collects
  // where wires meet busbar points into the pass's tap list.
  void drawSheetConnections(RenderContext& ctx, RenderPass& pass) override;

  // The running-number table "%C" of placed-symbol titles counts in; not
  // owned, may be null.
  void setTitleCounters(TitleCounters* counters) { m_counters = counters; }

  // The model steps of `prepare`, each on its own.
  void layOutBusbarPoints(RenderContext& ctx, RenderPass& pass);
  void placeContactMirrors(RenderContext& ctx, RenderPass& pass);
  void routeWaitingConnections(RenderContext& ctx);
  // Expands the placed symbols' titles in list order, which hands out their
  // running numbers ("%C"); the placed-symbol layer then only reads them.
  void numberPlacedSymbols(RenderContext& ctx);
  // Drops the titles `numberPlacedSymbols` kept for its sheet.
  void forgetTitles() {
    m_titles.clear();
    m_titledSheet = nullptr;
  }

 private:
  void updateReferences(const RenderContext& ctx, Blattobjekt& point);
  static void fitBusbarLength(const RenderContext& ctx, const RenderPass& pass, Blattobjekt& point);
  const Symboldefinition* definitionOf(const RenderContext& ctx, const SymbolListendefinition& placed) const;
  void drawSymbolTexts(RenderContext& ctx, SymbolListendefinition& placed);
  std::string titleOf(const RenderContext& ctx, SymbolListendefinition& placed);
  void drawBusbar(RenderContext& ctx, const RenderPass& pass, const Blattobjekt& point,
                  const Schienendefinition& busbar, int baseWidth);
  void drawBusbarReferences(RenderContext& ctx, const Blattobjekt& point, const Schienendefinition& busbar);
  void drawContactRows(RenderContext& ctx, const Blattobjekt& mirror);
  void drawObjectLabel(RenderContext& ctx, const Blattobjekt& object, const char* format, void* textObject,
                       std::uint8_t objectKind);

  EditorState& m_editor;
  ElementDrawServices m_elementServices;
  std::int32_t m_page = 0;
  TitleCounters* m_counters = nullptr;
  // The titles numbered by `prepare`, for the sheet it prepared.
  const Blattdefinition* m_titledSheet = nullptr;
  std::map<const SymbolListendefinition*, std::string> m_titles;
};

}  // namespace kd
