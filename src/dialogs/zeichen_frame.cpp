// The graphic-element grid frame (see zeichen_frame.h).
#include "dialogs/zeichen_frame.h"

#include <QPushButton>

#include "dialogs/frame_catalogue.h"
#include "dialogs/logic/element_grid.h"
#include "dialogs/objekt_eigenschaften.h"

namespace kd {

namespace {

constexpr int kFrameWidth = 289;
constexpr int kFrameHeight = 374;
// The swatch sits inside the value cell by these margins (pixels).
constexpr int kSwatchInsetX = 4;
constexpr int kSwatchInsetY = 3;

// Refills the list in place, so a pointer to it that was given out earlier stays valid.
void copyInto(StringList& list, const std::vector<std::string>& entries) {
  list.clear();
  for (const std::string& entry : entries) list.add(entry);
}

}  // namespace

TZeichen::TZeichen(TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent)
    : PropertyFrame(dialog, definition, parent) {
  Tab = new TIconTab(this);
  Tab->setObjectName(QStringLiteral("Tab"));
  Tab->setGeometry(0, 0, kFrameWidth, kFrameHeight);
  Tab->SetColor(clWhite);
  Tab->DefaultRowHeight = 20;
  Tab->DefaultColWidth = 40;
  Tab->SetV_Abstand(40);
  Tab->AutoBreite = true;
  Tab->MitUeberschrift = true;
  Tab->SetDefaultMenu(false);
  // The handlers capture this frame, so the control must not outlive it; the destructor deletes
  // the control first.
  Tab->OnCellChange = [this](TIconTab& sender, int row, int col, std::string& text, int index, bool& enabled) {
    Zeichen1TabCellChange(sender, row, col, text, index, enabled);
  };
  Tab->OnGetFilter = [this](TIconTab& sender, Filter_Struct& filter, int row, int col) {
    Zeichen1TabGetFilter(sender, filter, row, col);
  };
  Tab->OnUserDraw = [this](TIconTab& sender, int row, int col, Canvas& canvas, const DeviceRect& rect,
                           const std::string& text, TAnzeigeFormat format, RowArt art, int table) {
    Zeichen1TabUserDraw(sender, row, col, canvas, rect, text, format, art, table);
  };
  Tab->OnNextWindow = [this](TIconTab& sender) { Zeichen1TabNextWindow(sender); };
}

// Deleting a child also takes it off its parent's list of children, so QWidget's destructor does
// not delete it a second time.
TZeichen::~TZeichen() {
  // The control goes before the lists it was handed.
  delete Tab;
  Tab = nullptr;
}

FrameContext TZeichen::frameContext() {
  return dialog().context(slot());
}

// The generation tells whether the grid's structure was replaced since the last fill. If so, or on
// the first call, the tables are made anew; otherwise only differing cells are written.
void TZeichen::pushState() {
  PropertyFrame::pushState();
  const ElementGrid& grid = dialog().state().elementGrid;
  if (!m_built || grid.generation != m_shownGeneration) {
    rebuild();
  } else {
    pushCells();
  }
}

void TZeichen::pullState() {
  PropertyFrame::pullState();
  pullCells();
}

// Makes one control table per grid table, at the same position, so both sides can be addressed by
// one index. Row 0 is the title and row 1 the heading in each. Surplus tables are removed from the
// end, which leaves the positions of the remaining ones unchanged.
void TZeichen::rebuild() {
  const ElementGrid& grid = dialog().state().elementGrid;
  for (int position = 0; position < static_cast<int>(grid.tables.size()); ++position) {
    const ElementGridTable& table = grid.tables[static_cast<std::size_t>(position)];
    Tab->SetTabelle(static_cast<unsigned>(table.rowCount()), static_cast<unsigned>(table.cols), table.visibleCols,
                    position);
    for (int row = 0; row < table.rowCount(); ++row) {
      for (int col = 0; col < table.cols; ++col) {
        Tab->SetCell(static_cast<unsigned>(row), static_cast<unsigned>(col), table.cell(row, col),
                     row == 0 ? table.titleColour : 0, -1, position);
      }
    }
    Tab->SetRowArt(0, kRowArtSpanningTitle);
    Tab->SetRowArt(1, kRowArtGreyHeading);
    // A negative column means that the table has no column of fixed width.
    if (table.fixedWidthCol >= 0) Tab->SetColWidth(table.fixedWidthCol, table.fixedWidth);
    Tab->SetEditCol(table.editMask, position);
  }
  // Tables an earlier fill made beyond these go.
  while (Tab->tableCount() > static_cast<int>(grid.tables.size())) Tab->ClearTabs(Tab->tableCount() - 1);
  Tab->FEndUpdate(false);
  // Recorded only after the fill; from here on pushState can use the cheaper pushCells and
  // pullCells may read the control.
  m_shownGeneration = grid.generation;
  m_built = true;
}

// Both counts limit the loop, because the grid may have gained or lost tables since the last
// rebuild.
void TZeichen::pushCells() {
  const ElementGrid& grid = dialog().state().elementGrid;
  for (int position = 0; position < static_cast<int>(grid.tables.size()) && position < Tab->tableCount(); ++position) {
    const ElementGridTable& table = grid.tables[static_cast<std::size_t>(position)];
    for (int row = 0; row < table.rowCount(); ++row) {
      for (int col = 0; col < table.cols; ++col) {
        const std::string& text = table.cell(row, col);
        // The argument orders differ: GetCell takes column then row, SetCell takes row then
        // column.
        if (Tab->GetCell(col, row, position) != text) {
          Tab->SetCell(static_cast<unsigned>(row), static_cast<unsigned>(col), text, 0, -1, position);
        }
      }
    }
  }
  // The swatch in column 1 is drawn from columns 0 and 2 of its row, so a changed cell affects
  // more than its own area.
  Tab->invalidate();
}

// Copies every cell back into the grid, the counterpart of pushCells. Before the first rebuild the
// control holds none of the grid's texts, and reading it could overwrite the model with blanks.
void TZeichen::pullCells() {
  if (!m_built) return;
  ElementGrid& grid = dialog().state().elementGrid;
  for (int position = 0; position < static_cast<int>(grid.tables.size()) && position < Tab->tableCount(); ++position) {
    ElementGridTable& table = grid.tables[static_cast<std::size_t>(position)];
    for (int row = 0; row < table.rowCount(); ++row) {
      for (int col = 0; col < table.cols; ++col) table.setCell(row, col, Tab->GetCell(col, row, position));
    }
  }
}

void TZeichen::activated() {
  Tab->Set_Eingabefocus(1, -1, kPropertyTable);
}

// Pulls the cells so the logic works on what the user sees, lets it handle the change, then pushes
// back whatever it altered in other cells. The logic gets the colour dialog as a callback and so
// needs no widget of its own.
void TZeichen::Zeichen1TabCellChange(TIconTab& sender, int row, int col, std::string& text, int index, bool& enabled) {
  pullCells();
  FrameContext context = frameContext();
  TObjekt_Eigenschaften& owner = dialog();
  // The `kd::` is needed: without it the name would find this method instead of the free function.
  enabled = kd::Zeichen1TabCellChange(context, sender.GetSelectTab(), row, col, text, index,
                                      [&owner](COLORREF initial) { return owner.Color(initial); });
  pushCells();
}

// Offers the list of choices for a cell. The fixed lists are members that the filter only points
// to, so they have to live as long as the control; they are refilled on each call to follow the
// state.
void TZeichen::Zeichen1TabGetFilter(TIconTab& sender, Filter_Struct& filter, int row, int col) {
  pullCells();
  FrameContext context = frameContext();
  GridFilter answer = kd::Zeichen1TabGetFilter(context, sender.GetSelectTab(), row, col);
  const ObjectPropertiesState& state = dialog().state();
  const StringList* shared = nullptr;
  switch (answer.list) {
    case GridFilter::List::None:
      // Leaves the filter untouched, so the cell keeps the control's own input.
      return;
    case GridFilter::List::YesNo:
      copyInto(m_yesNo, state.YesNoChoices);
      shared = &m_yesNo;
      break;
    case GridFilter::List::Colour:
      m_colours.clear();
      for (const auto& entry : state.ColourChoices.entries()) m_colours.add(entry.name);
      shared = &m_colours;
      break;
    case GridFilter::List::Align:
      copyInto(m_align, state.AlignChoices);
      shared = &m_align;
      break;
    case GridFilter::List::Compare:
      copyInto(m_compare, state.CompareChoices);
      shared = &m_compare;
      break;
    case GridFilter::List::State:
      copyInto(m_states, state.StateChoices);
      shared = &m_states;
      break;
    case GridFilter::List::Built: {
      // This list belongs to one cell only, so the filter takes ownership, and `shared` stays null
      // so that `filter.List` does not name a second one.
      auto built = std::make_unique<StringList>();
      for (std::string& entry : answer.built) built->add(std::move(entry));
      filter.OwnedList = std::move(built);
      filter.OwnsList = true;
      break;
    }
  }
  filter.InputArt = InputList;
  filter.List = shared;
  filter.Value = answer.entryIndex;
}

// Draws the swatch in column 1 of the property table and leaves all other cells alone. The logic
// decides from the texts of columns 0 and 2 whether there is one and in which colour.
void TZeichen::Zeichen1TabUserDraw(TIconTab& sender, int row, int col, Canvas& canvas, const DeviceRect& rect,
                                   const std::string&, TAnzeigeFormat, RowArt, int table) {
  if (table != kPropertyTable || col != 1) return;
  const GridSwatch swatch =
      kd::Zeichen1TabUserDraw(table, col, sender.GetCell(0, row, table), sender.GetCell(2, row, table));
  if (!swatch.draw) return;
  canvas.pen().setColor(clBlack);
  if (swatch.hollow) {
    // With a clear brush the rectangle is only a black outline.
    canvas.brush().setStyle(BrushStyle::Clear);
  } else {
    canvas.brush().setStyle(BrushStyle::Solid);
    canvas.brush().setColor(swatch.colour);
  }
  // A cell from 100 to 160 across and 40 to 60 down gets a swatch from 104 to 156 and 43 to 57.
  canvas.rectangle(rect.left + kSwatchInsetX, rect.top + kSwatchInsetY, rect.right - kSwatchInsetX,
                   rect.bottom - kSwatchInsetY);
}

void TZeichen::Zeichen1TabNextWindow(TIconTab&) {
  dialog().Button1->setFocus(Qt::TabFocusReason);
}

void registerElementGridFrame(FrameCatalogue& catalogue) {
  FrameRegistration registration;
  registration.definition = ElementGridFrameDefinition();
  // The factory captures nothing, so it stays usable after the local registration has been moved
  // into the catalogue. The frame it makes is handed to `parent` as its Qt parent.
  registration.createWidget = [](TObjekt_Eigenschaften& dialog, const FrameDefinition& definition,
                                 QWidget* parent) -> PropertyFrame* {
    return new TZeichen(dialog, definition, parent);
  };
  catalogue.add(std::move(registration));
}

}  // namespace kd
