// TZeichen: the frame `Zeichen1` of the properties dialog for a graphic
// element (all kinds but text boxes, pictures and tables). Its only control
// is `Tab`, a TIconTab over the whole frame holding up to four small tables
// (coordinates, properties, page assignment, options).
//
// The values live in the dialog state's ElementGrid; this widget rebuilds
// the table control from it after a fill, copies cell texts both ways
// around every event, and forwards the control's four events to the grid's
// handlers (dialogs/logic/element_grid.h), answering the choice lists with
// string lists of its own. It decides nothing itself.
//
// Owned by its dialog (a Qt child); owns `Tab` and the shared choice lists
// it hands the control (not owned by the control).
#pragma once

#include <cstdint>
#include <string>

#include "controls/table/icon_tab.h"
#include "dialogs/property_frame.h"
#include "platform/core/string_list.h"

namespace kd {

class FrameCatalogue;

class TZeichen final : public PropertyFrame {
 public:
  TZeichen(TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent);
  ~TZeichen() override;

  TIconTab* Tab = nullptr;

  void pushState() override;
  void pullState() override;
  // FormActivate: the editor opens in the properties table, on the first
  // data row, in the first editable column.
  void activated() override;

  // The control's events.
  void Zeichen1TabCellChange(TIconTab& sender, int row, int col, std::string& text, int index, bool& enabled);
  void Zeichen1TabGetFilter(TIconTab& sender, Filter_Struct& filter, int row, int col);
  void Zeichen1TabUserDraw(TIconTab& sender, int row, int col, Canvas& canvas, const DeviceRect& rect,
                           const std::string& text, TAnzeigeFormat format, RowArt art, int table);
  void Zeichen1TabNextWindow(TIconTab& sender);

 private:
  void rebuild();
  void pushCells();
  void pullCells();
  FrameContext frameContext();

  std::uint32_t m_shownGeneration = 0;
  bool m_built = false;
  StringList m_yesNo;
  StringList m_colours;
  StringList m_align;
  StringList m_compare;
  StringList m_states;
};

// Adds `Zeichen1` to a catalogue.
void registerElementGridFrame(FrameCatalogue& catalogue);

}  // namespace kd
