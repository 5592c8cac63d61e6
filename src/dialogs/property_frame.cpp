// A properties frame's widgets bound to its control values (see property_frame.h).
#include "dialogs/property_frame.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabBar>
#include <algorithm>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/widget_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/jpeg_codec.h"
#include "platform/qt/memo_edit.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_image.h"

namespace kd {

namespace {

constexpr int kFrameWidth = 289;
constexpr int kFrameHeight = 374;

// Captions are written as UTF-8 in the control tables.
std::string captionBytes(const char* caption) {
  // The control states and the program's own input controls hold Windows-1252 bytes, unlike the Qt
  // widgets. A null caption becomes an empty text.
  return cp1252::fromUtf8(caption != nullptr ? caption : "");
}

// Order and data count as well as the names, so two swapped entries or a changed data value make
// the caller fill its widget again.
bool sameEntries(const std::vector<ChoiceEntries::Entry>& first, const std::vector<ChoiceEntries::Entry>& second) {
  if (first.size() != second.size()) return false;
  for (std::size_t position = 0; position < first.size(); ++position) {
    if (first[position].name != second[position].name || first[position].data != second[position].data) return false;
  }
  return true;
}

}  // namespace

// The delegated constructor has already built every control when m_dialog is set here, so nothing
// in build may rely on that pointer.
PropertyFrame::PropertyFrame(TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent)
    : PropertyFrame(static_cast<FrameBinding&>(dialog), definition, parent) {
  m_dialog = &dialog;
}

PropertyFrame::PropertyFrame(FrameBinding& binding, const FrameDefinition& definition, QWidget* parent)
    : QWidget(parent), m_binding(binding), m_definition(definition) {
  setObjectName(QString::fromLatin1(frameName(definition.slot)));
  // Each frame takes the same place in its parent; which one is seen depends on the hide below and
  // on the visible flag that pushState applies.
  setGeometry(0, 0, kFrameWidth, kFrameHeight);
  // Group boxes first, so that their children find them whatever the table's order.
  for (const ControlLayout& layout : definition.controls) {
    if (layout.kind == ControlKind::GroupBox) build(layout);
  }
  for (const ControlLayout& layout : definition.controls) {
    if (layout.kind != ControlKind::GroupBox) build(layout);
  }
  hide();
}

PropertyFrame::~PropertyFrame() = default;

// Looked up by slot at each call, because the binding keeps the states and the frame holds no
// copy.
FrameState& PropertyFrame::state() const {
  return m_binding.frameStates().frame(m_definition.slot);
}

// Makes the widget for one table entry, ties its events to controlEvent or cellEvent and enters it
// in m_bound under its name. The name is the key for everything later: pushState and pullState
// pair widget and state by it, and RunFrameHandler receives it to tell which control fired.
void PropertyFrame::build(const ControlLayout& layout) {
  QWidget* parent = this;
  if (layout.parent != nullptr && layout.parent[0] != '\0') {
    // A parent that is unknown or not built yet leaves the control directly on the frame. A group
    // box can therefore sit only inside a box that stands before it in the table.
    if (QWidget* box = control(layout.parent)) parent = box;
  }
  QWidget* widget = nullptr;
  // A copy that the handlers below capture by value, since they run long after this call has
  // ended.
  const std::string name = layout.name;
  switch (layout.kind) {
    case ControlKind::In: {
      auto* field = new TIn(parent);
      field->setCaption(captionBytes(layout.caption));
      if (layout.captionWidth > 0) field->setCaptionWidth(layout.captionWidth);
      // A negative count marks a free-text field. 0 already makes the field numeric, without
      // decimal places.
      if (layout.decimals >= 0) {
        field->setNumeric(true);
        field->setKommastellen(layout.decimals);
      }
      if (layout.maxLength > 0) field->setMaxLength(layout.maxLength);
      field->onChange = [this, name](InputControl&) { controlEvent(name); };
      widget = field;
      break;
    }
    case ControlKind::Marker: {
      auto* marker = new TMarker(parent);
      marker->setCaption(captionBytes(layout.caption));
      marker->onClick = [this, name](InputControl&) { controlEvent(name); };
      widget = marker;
      break;
    }
    case ControlKind::Choice: {
      auto* field = new TAuswahl(parent);
      field->onChange = [this, name](InputControl&) { controlEvent(name); };
      widget = field;
      break;
    }
    case ControlKind::Button: {
      auto* button = new TTaste(parent);
      button->setCaption(captionBytes(layout.caption));
      if (layout.hint != nullptr && *layout.hint != '\0') button->setToolTip(QString::fromUtf8(layout.hint));
      button->onClick = [this, name](InputControl&) { controlEvent(name); };
      widget = button;
      break;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setText(QString::fromUtf8(layout.caption != nullptr ? layout.caption : ""));
      widget = label;
      break;
    }
    case ControlKind::Combo: {
      auto* combo = new QComboBox(parent);
      // Qt emits this signal for an index set by code too, which pushControl does; the flag keeps
      // such a change from running the frame's handler.
      connect(combo, &QComboBox::currentIndexChanged, this, [this, name](int) {
        if (!m_pushing) controlEvent(name);
      });
      widget = combo;
      break;
    }
    case ControlKind::Tabs: {
      auto* tabs = new QTabBar(parent);
      tabs->setDrawBase(false);
      tabs->setExpanding(false);
      // Removing tabs and adding the first one also change the current tab, so refilling the bar
      // would fire this several times without the test.
      connect(tabs, &QTabBar::currentChanged, this, [this, name](int) {
        if (!m_pushing) controlEvent(name);
      });
      widget = tabs;
      break;
    }
    case ControlKind::Memo: {
      // No change signal is connected: typed text reaches the state with the next pullState,
      // whichever control causes it.
      auto* memo = new MemoEdit(parent);
      // Tab goes on to the next control, as from every other field of the
      // frame; a tab is never typed into the text.
      memo->setTabChangesFocus(true);
      // Each typed line shows as one line, so that the lines are told
      // apart from the box's own wrapping (an option of its own); the
      // scroll bars reach a long line's rest.
      memo->setLineWrapMode(QPlainTextEdit::NoWrap);
      memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      widget = memo;
      break;
    }
    case ControlKind::Colour: {
      auto* panel = new QFrame(parent);
      panel->setFrameShape(QFrame::Panel);
      panel->setFrameShadow(QFrame::Sunken);
      // Needed for the colour to show at all: pushControl only changes the palette's Window
      // colour, and a child widget paints that itself only with this option on.
      panel->setAutoFillBackground(true);
      widget = panel;
      break;
    }
    case ControlKind::GroupBox:
      widget = new QGroupBox(QString::fromUtf8(layout.caption != nullptr ? layout.caption : ""), parent);
      break;
    case ControlKind::Grid: {
      // One table without fixed rows whose columns size to their texts.
      auto* table = new TIconTab(parent);
      table->StdFixedRows = 0;
      table->AutoBreite = true;
      table->OnCellChange = [this, name](TIconTab&, int row, int column, std::string& text, int, bool&) {
        cellEvent(name, row, column, text);
      };
      widget = table;
      break;
    }
    // Unlike Grid, this table gets no cell handler. Its edits stay in the widget until
    // pullRecordTable fetches them.
    case ControlKind::RecordTable: {
      // A title row above the records and the new-entry row below them.
      auto* table = new TIconTab(parent);
      table->StdFixedRows = 1;
      table->NeuerDatensatz = true;
      table->AutoBreite = true;
      // Each column is at least as wide as its title, also while no record fills it.
      table->MitUeberschrift = true;
      widget = table;
      break;
    }
    case ControlKind::Picture: {
      auto* picture = new QLabel(parent);
      picture->setAlignment(Qt::AlignCenter);
      widget = picture;
      break;
    }
  }
  widget->setObjectName(QString::fromLatin1(layout.name));
  widget->setGeometry(layout.x, layout.y, layout.width, layout.height);
  widget->setProperty("tabOrder", layout.tabOrder);
  // A fresh entry records nothing as shown yet, so the first push fills lists and tables in full.
  m_bound[name] = Bound{layout.kind, widget, {}};
  // The state starts from what the table gave the widget.
  if (ControlState* value = state().find(name)) {
    // These three kinds have their text written from the state on each push, so the state must
    // start with the table's caption or the first push would blank them.
    if (layout.kind == ControlKind::Button || layout.kind == ControlKind::Label ||
        layout.kind == ControlKind::GroupBox) {
      value->text = captionBytes(layout.caption);
    }
    // The width a frame spreads its columns over is what the grid shows of
    // them: spread over the control's whole width they needed the horizontal
    // bar, and the editor's walk on to the next column scrolled the first
    // out of sight.
    if (layout.kind == ControlKind::Grid) value->grid.setWidth(static_cast<TIconTab*>(widget)->columnRoom());
  }
}

// Null for a name without a widget. The typed getters below pass that on and also give null when
// the control is of another kind, so callers have to test the result.
QWidget* PropertyFrame::control(std::string_view name) const {
  auto found = m_bound.find(name);
  return found == m_bound.end() ? nullptr : found->second.widget;
}

TIn* PropertyFrame::in(std::string_view name) const {
  return dynamic_cast<TIn*>(control(name));
}
TMarker* PropertyFrame::marker(std::string_view name) const {
  return dynamic_cast<TMarker*>(control(name));
}
TAuswahl* PropertyFrame::choice(std::string_view name) const {
  return dynamic_cast<TAuswahl*>(control(name));
}
TTaste* PropertyFrame::button(std::string_view name) const {
  return dynamic_cast<TTaste*>(control(name));
}
// Picture controls are QLabels as well, so this finds both kinds.
QLabel* PropertyFrame::label(std::string_view name) const {
  return dynamic_cast<QLabel*>(control(name));
}
QComboBox* PropertyFrame::combo(std::string_view name) const {
  return dynamic_cast<QComboBox*>(control(name));
}
QTabBar* PropertyFrame::tabs(std::string_view name) const {
  return dynamic_cast<QTabBar*>(control(name));
}
QPlainTextEdit* PropertyFrame::memo(std::string_view name) const {
  return dynamic_cast<QPlainTextEdit*>(control(name));
}
// Serves Grid and RecordTable controls alike, as both are TIconTab widgets.
TIconTab* PropertyFrame::grid(std::string_view name) const {
  return dynamic_cast<TIconTab*>(control(name));
}

// Writes the state into the widgets. The flag is up meanwhile because setting a widget can fire
// its change event, which would pull half-written widgets back into the state and run a handler.
// Input not yet fetched is overwritten, so the event methods pull before they push.
void PropertyFrame::pushState() {
  m_pushing = true;
  FrameState& frame = state();
  for (auto& [name, bound] : m_bound) {
    if (const ControlState* value = frame.find(name)) pushControl(name, *value, bound);
  }
  // Comes after the controls, so the frame appears with its contents already filled in.
  setVisible(frame.visible);
  m_pushing = false;
}

// The reverse of pushState, for contents only: enabled and visible travel from the state to the
// widgets and are not read back.
void PropertyFrame::pullState() {
  FrameState& frame = state();
  for (auto& [name, bound] : m_bound) {
    if (ControlState* value = frame.find(name)) pullControl(*value, bound);
  }
}

// Brings one widget in line with its state and, for lists, tables and pictures, notes in bound
// what is now shown. Later pushes compare with that note and skip the rebuilding, which matters
// because every control event ends in a push of the whole frame.
void PropertyFrame::pushControl(const std::string&, const ControlState& state, Bound& bound) {
  QWidget* widget = bound.widget;
  switch (bound.kind) {
    case ControlKind::In: {
      auto* field = static_cast<TIn*>(widget);
      // A field that shows both texts already is left alone, so the push after each typed change
      // does not write over the field being edited. The break still leads to the enabled and
      // visible flags at the end.
      if (field->text() == state.text && field->defaultText() == state.defaultText) break;
      // An empty default means a plain value. Otherwise the default goes in first and the field's
      // own text after it: default "5" with text "" ends as an empty text over the default 5.
      if (state.defaultText.empty()) {
        field->setValue(state.text, false);
      } else {
        field->setValue(state.defaultText, true);
        field->setText(state.text);
      }
      break;
    }
    case ControlKind::Marker:
      static_cast<TMarker*>(widget)->setStatus(state.checked, state.mixed);
      break;
    case ControlKind::Choice: {
      auto* field = static_cast<TAuswahl*>(widget);
      const auto& entries = state.choice.entries();
      if (!sameEntries(entries, bound.shownEntries)) {
        field->delListe(-2);
        for (const auto& entry : entries) field->addDaten(entry.name, reinterpret_cast<void*>(entry.data), false);
        bound.shownEntries = entries;
      } else {
        // The list itself is unchanged, but an extra default entry from an earlier mixed value has
        // to go, or each further push would add another one.
        field->delDefaults();
      }
      const int index = state.choice.GetIndex();
      field->setIndex(index);
      if (state.mixed && index >= 0) {
        // A mixed value shows as an extra default entry repeating the edited
        // object's one: the entry itself stays in the list, so choosing it
        // sets that value on all the objects.
        const auto& entry = entries[static_cast<std::size_t>(index)];
        // With three entries and index 1 the repeated entry becomes the fourth, at position 3, and
        // is selected. If it cannot be added, the existing entry 1 is marked as the default
        // instead.
        if (field->addDaten(entry.name, reinterpret_cast<void*>(entry.data), true) != nullptr) {
          field->setIndex(field->getCount() - 1);
        } else {
          field->setDefault(index, true);
        }
      }
      break;
    }
    case ControlKind::Button:
      static_cast<TTaste*>(widget)->setCaption(state.text);
      break;
    case ControlKind::Label:
      static_cast<QLabel*>(widget)->setText(toWidgetText(state.text));
      break;
    case ControlKind::Combo: {
      auto* combo = static_cast<QComboBox*>(widget);
      const auto& entries = state.choice.entries();
      if (!sameEntries(entries, bound.shownEntries)) {
        combo->clear();
        // Only the names go into the widget. The entries' data stay in the state, and both sides
        // are matched by position.
        for (const auto& entry : entries) combo->addItem(toWidgetText(entry.name));
        bound.shownEntries = entries;
      }
      combo->setCurrentIndex(state.choice.GetIndex());
      break;
    }
    case ControlKind::Tabs: {
      auto* tabs = static_cast<QTabBar*>(widget);
      const auto& entries = state.choice.entries();
      if (!sameEntries(entries, bound.shownEntries)) {
        while (tabs->count() > 0) tabs->removeTab(tabs->count() - 1);
        for (const auto& entry : entries) tabs->addTab(toWidgetText(entry.name));
        bound.shownEntries = entries;
      }
      tabs->setCurrentIndex(state.choice.GetIndex());
      break;
    }
    case ControlKind::Memo: {
      auto* memo = static_cast<QPlainTextEdit*>(widget);
      const QString text = toWidgetText(state.text);
      // Setting the text anew would move the cursor to the start and drop the undo history, so an
      // unchanged memo is not touched.
      if (memo->toPlainText() != text) memo->setPlainText(text);
      break;
    }
    case ControlKind::Colour: {
      QPalette palette = widget->palette();
      palette.setColor(QPalette::Window, toQColor(state.colour));
      widget->setPalette(palette);
      break;
    }
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(widget)->setTitle(toWidgetText(state.text));
      break;
    case ControlKind::Grid:
    case ControlKind::RecordTable:
      pushGrid(*static_cast<TIconTab*>(widget), state.grid, bound);
      break;
    case ControlKind::Picture: {
      // Compares the pointers, not the pixels: a changed picture has to arrive as another object
      // to be drawn.
      if (bound.shownPicture == state.picture) break;
      auto* label = static_cast<QLabel*>(widget);
      bound.shownPicture = state.picture;
      if (state.picture == nullptr || state.picture->isEmpty()) {
        label->clear();
      } else {
        // Scaled to the preview's size both ways, keeping the proportions.
        label->setPixmap(QPixmap::fromImage(
            toQImage(*state.picture).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
      }
      break;
    }
  }
  // All cases break rather than return, so these two flags are applied even where the contents
  // were skipped as unchanged.
  widget->setEnabled(state.enabled);
  widget->setVisible(state.visible);
}

// Reads one widget into its state. Only the kinds that take input have a branch here.
void PropertyFrame::pullControl(ControlState& state, Bound& bound) const {
  QWidget* widget = bound.widget;
  switch (bound.kind) {
    case ControlKind::In:
      state.text = static_cast<TIn*>(widget)->text();
      break;
    case ControlKind::Marker: {
      auto* marker = static_cast<TMarker*>(widget);
      state.checked = marker->isChecked();
      state.mixed = marker->isDefault();
      break;
    }
    case ControlKind::Choice: {
      auto* field = static_cast<TAuswahl*>(widget);
      // While the extra entry is selected, its position lies past the state's own list, such as 3
      // with entries 0 to 2. The test below then keeps the state's index; any position within the
      // list is taken over.
      state.mixed = field->getDefault();
      // The default entry stands for the edited object's entry, which stays
      // the choice while it is shown.
      if (!state.mixed || field->getIndex() < state.choice.GetCount()) state.choice.SetIndex(field->getIndex());
      break;
    }
    case ControlKind::Combo: {
      auto* combo = static_cast<QComboBox*>(widget);
      state.choice.SetIndex(combo->currentIndex());
      state.text = fromWidgetText(combo->currentText());
      break;
    }
    case ControlKind::Tabs: {
      auto* tabs = static_cast<QTabBar*>(widget);
      state.choice.SetIndex(tabs->currentIndex());
      // Without a current tab the index is -1 and tabText gives an empty text, so the state ends
      // with neither choice nor name.
      state.text = fromWidgetText(tabs->tabText(tabs->currentIndex()));
      break;
    }
    case ControlKind::Memo:
      state.text = fromWidgetText(static_cast<QPlainTextEdit*>(widget)->toPlainText());
      break;
    case ControlKind::Grid: {
      auto* table = static_cast<TIconTab*>(widget);
      // Once a handler has given the grid another shape, its generation differs from the one the
      // table was built from until the next push. Reading in that interval would copy old cells
      // into the new grid.
      CellGrid& grid = state.grid;
      // Only a table that shows the grid's present shape is read back.
      if (!bound.gridShown || bound.gridGeneration != grid.generation() || !grid.made() || table->tableCount() == 0) {
        break;
      }
      for (int row = 0; row < grid.rows(); ++row) {
        for (int column = 0; column < grid.columns(); ++column) {
          grid.setCell(row, column, table->GetCell(column, row, 0));
        }
      }
      const int selected = table->GetRow();
      // A selection outside the grid counts as none: with four rows, 0 to 3 are kept and 4 becomes
      // -1.
      grid.setSelectedRow(selected >= 0 && selected < grid.rows() ? selected : -1);
      break;
    }
    case ControlKind::RecordTable:
      pullRecordTable(*static_cast<TIconTab*>(widget), state.grid, bound);
      break;
    // Buttons, labels, group boxes, colours and pictures take no input, so their state stays the
    // source.
    default:
      break;
  }
}

// Differs from the Grid branch in that the table, not the grid, decides the number of rows, since
// the user can add and delete them in the widget.
void PropertyFrame::pullRecordTable(TIconTab& table, CellGrid& grid, Bound& bound) {
  if (!bound.gridShown || bound.gridGeneration != grid.generation() || !grid.made() || table.tableCount() == 0) return;
  const Tabdefinition* tab = table.tableAt(0);
  // The user's new rows, an import or a deleted row change the table's
  // shape: the grid takes it over, and as the widget shows it already it
  // is not built again.
  const int rows = std::max(0, tab->Rows - (table.NeuerDatensatz ? 1 : 0));
  // The new-entry row is no record: a table of five rows gives a grid of four, and an empty table
  // gives 0 rather than -1. The count is set before the cells, so that added rows exist when they
  // are written.
  grid.setRowCount(rows);
  for (int row = 0; row < grid.rows(); ++row) {
    for (int column = 0; column < grid.columns(); ++column) grid.setCell(row, column, table.GetCell(column, row, 0));
  }
  const int selected = table.GetRow();
  // Measured against the table's rows rather than the grid's, so the new-entry row can be selected
  // too: with five table rows, row 4 is kept although the grid has only rows 0 to 3.
  grid.setSelectedRow(selected >= 0 && selected < tab->Rows ? selected : -1);
  // Has to follow setRowCount, which can renew the generation. With the final number noted, the
  // next pushGrid compares cells instead of building the table again.
  bound.gridGeneration = grid.generation();
}

// The generation decides between two ways. If it is the one last shown, only differing cells are
// written, and selection and column widths stay as the widget has them. Otherwise the table is
// built again in full: size, cells, widths, edit mask and finally the selected row.
void PropertyFrame::pushGrid(TIconTab& table, const CellGrid& grid, Bound& bound) {
  if (bound.gridShown && bound.gridGeneration == grid.generation()) {
    // Only texts changed: the cells that differ.
    if (!grid.made() || table.tableCount() == 0) return;
    for (int row = 0; row < grid.rows(); ++row) {
      for (int column = 0; column < grid.columns(); ++column) {
        const std::string& text = grid.cell(row, column);
        if (table.GetCell(column, row, 0) != text) {
          table.SetCell(static_cast<unsigned>(row), static_cast<unsigned>(column), text, 0, -1, 0);
        }
      }
    }
    table.invalidate();
    return;
  }
  // Noted before the test for a made grid, so that an unmade one also counts as shown and is not
  // cleared again on every push.
  bound.gridShown = true;
  bound.gridGeneration = grid.generation();
  if (!grid.made()) {
    table.ClearTabs(-1);
    table.invalidate();
    return;
  }
  const int columns = grid.columns();
  const bool records = bound.kind == ControlKind::RecordTable;
  table.SetTabelle(static_cast<unsigned>(grid.rows()), static_cast<unsigned>(columns), columns, 0);
  for (int row = 0; row < grid.rows(); ++row) {
    for (int column = 0; column < columns; ++column) {
      // A record table holds every cell of its rows, so that its export
      // writes each row whole.
      const std::string& text = grid.cell(row, column);
      if (!text.empty() || records)
        table.SetCell(static_cast<unsigned>(row), static_cast<unsigned>(column), text, 0, -1, 0);
    }
  }
  for (int column = 0; column < columns; ++column) {
    // A negative width leaves the column to the table's own sizing.
    if (grid.columnWidth(column) >= 0) table.SetColWidth(column, grid.columnWidth(column));
  }
  // The editor's mask has a bit for each of the first 32 columns.
  const unsigned mask = columns >= 32 ? 0xFFFFFFFFu : (1u << columns) - 1u;
  // Three columns give (1 << 3) - 1 = 7, bits 0 to 2. From 32 columns on the full mask is written
  // out, because shifting a 32-bit value by 32 is undefined in C++.
  table.SetEditCol(grid.allEditable() ? mask : 0u, 0);
  table.FEndUpdate(false);
  // Without a selected row in the grid, the table keeps whatever selection the rebuild left.
  if (grid.selectedRow() >= 0) table.SetRow(grid.selectedRow());
}

// Runs the same round as controlEvent with one step more. The pull reads the cells from the table,
// which may still hold the old text while it reports the change, so the reported text is put into
// the grid afterwards and before the handler runs. In the other order the pull could undo it.
void PropertyFrame::cellEvent(const std::string& name, int row, int column, const std::string& text) {
  if (m_pushing) return;
  pullState();
  if (ControlState* value = state().find(name)) value->grid.setCell(row, column, text);
  FrameContext context = m_binding.frameContext(m_definition.slot);
  RunFrameHandler(context, m_definition.slot, name);
  pushState();
}

// The round each control event takes: widgets into the state, the handler on the state, the state
// back into the widgets. The handler thus finds the other fields as they stand, not only the one
// that fired, and whatever it changes in this frame's state shows at once. Events raised by a push
// are dropped, as they would start the round again from inside.
void PropertyFrame::controlEvent(std::string_view name) {
  if (m_pushing) return;
  pullState();
  FrameContext context = m_binding.frameContext(m_definition.slot);
  RunFrameHandler(context, m_definition.slot, name);
  pushState();
}

}  // namespace kd
