// PropertyFrame: one frame of the properties dialog as a widget (289 x 374
// at 0,0 of the dialog, hidden until the driver shows it). It builds its
// widgets from the frame's control table (FrameDefinition::controls), each
// under its given object name, pushes the frame's control values into them
// and pulls what the user did back, and forwards every control event to the
// frame's handler of that control name. It decides nothing itself.
//
// A frame that needs widgets beyond the table (a grid, a picture) derives
// from it, adds them in its constructor and overrides pushState/pullState
// (calling the base) and `activated` (the dialog's FormActivate).
//
// Owned by its dialog (a Qt child); bound to one dialog instance's state.
// A frame made over another FrameBinding (the main window's component
// panel) has no dialog; only the dialog's own frame widgets ask for it.
#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "dialogs/logic/object_properties_state.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTabBar;

namespace kd {

class TAuswahl;
class TIconTab;
class TIn;
class TMarker;
class TTaste;
class TObjekt_Eigenschaften;

class PropertyFrame : public QWidget {
 public:
  PropertyFrame(TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent);
  PropertyFrame(FrameBinding& binding, const FrameDefinition& definition, QWidget* parent);
  ~PropertyFrame() override;

  FrameSlot slot() const { return m_definition.slot; }
  const FrameDefinition& definition() const { return m_definition; }
  // The dialog of a frame made by the properties dialog.
  TObjekt_Eigenschaften& dialog() const { return *m_dialog; }
  FrameState& state() const;

  // The widget of a control, or null when the frame has none of that name.
  QWidget* control(std::string_view name) const;
  TIn* in(std::string_view name) const;
  TMarker* marker(std::string_view name) const;
  TAuswahl* choice(std::string_view name) const;
  TTaste* button(std::string_view name) const;
  QLabel* label(std::string_view name) const;
  QComboBox* combo(std::string_view name) const;
  QTabBar* tabs(std::string_view name) const;
  QPlainTextEdit* memo(std::string_view name) const;
  TIconTab* grid(std::string_view name) const;

  // State to widgets (visibility of the frame included), widgets to state.
  virtual void pushState();
  virtual void pullState();
  // The dialog became active while this frame shows.
  virtual void activated() {}

 protected:
  // Pulls, runs the frame's handler of the control, pushes.
  void controlEvent(std::string_view name);
  // A grid's cell edit about to be stored (`OnCellChange`): the cell takes
  // the text, then as controlEvent.
  void cellEvent(const std::string& name, int row, int column, const std::string& text);

 private:
  struct Bound {
    ControlKind kind;
    QWidget* widget = nullptr;
    std::vector<ChoiceEntries::Entry> shownEntries;  // what the widget lists now
    bool gridShown = false;                          // the grid's table was built
    std::uint32_t gridGeneration = 0;                // the grid generation it shows
    // The picture it shows, held: compared by address, a freed one's place
    // could be the next picture's.
    std::shared_ptr<const RgbImage> shownPicture{};
  };
  static void pushGrid(TIconTab& table, const CellGrid& grid, Bound& bound);
  static void pullRecordTable(TIconTab& table, CellGrid& grid, Bound& bound);
  void build(const ControlLayout& layout);
  void pushControl(const std::string& name, const ControlState& state, Bound& bound);
  void pullControl(ControlState& state, Bound& bound) const;

  FrameBinding& m_binding;
  TObjekt_Eigenschaften* m_dialog = nullptr;  // null over another binding
  const FrameDefinition& m_definition;
  std::map<std::string, Bound, std::less<>> m_bound;
  bool m_pushing = false;
};

}  // namespace kd
