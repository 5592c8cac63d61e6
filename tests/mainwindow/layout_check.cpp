/*
 * Walks the widget tree of a window and reports, as readable text, controls without size, controls
 * reaching outside their parent, captions that do not fit and siblings that overlap. The walk goes
 * one parent at a time: it collects the direct children, judges each one's place and caption, goes
 * down into plain containers and the open tab page, then compares the siblings in pairs. One fault
 * list is handed down through the recursion, and a growing path tells where a control sits.
 * Geometry is read as it stands, so the window must have its final layout before the check.
 */
#include "layout_check.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <typeinfo>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "dialogs/property_frame.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_text_metrics.h"

namespace kd::test {
namespace {

// Falls back to the class name for a control without an object name. The place is in the parent's
// coordinates: "name [10,20 80x25]" is 80 wide and 25 high.
std::string describe(const QWidget& control) {
  std::string name = control.objectName().toStdString();
  if (name.empty()) name = control.metaObject()->className();
  const QRect place = control.geometry();
  return name + " [" + std::to_string(place.x()) + "," + std::to_string(place.y()) + " " +
         std::to_string(place.width()) + "x" + std::to_string(place.height()) + "]";
}

// QWidget and QFrame are compared by exact type, because a cast would also accept everything
// derived from them, such as a QLabel. The other containers are cast, so their subclasses count
// too.
bool isContainer(const QWidget& widget) {
  if (typeid(widget) == typeid(QWidget) || typeid(widget) == typeid(QFrame)) return true;
  return dynamic_cast<const QGroupBox*>(&widget) != nullptr || dynamic_cast<const PropertyFrame*>(&widget) != nullptr ||
         dynamic_cast<const QStackedWidget*>(&widget) != nullptr || dynamic_cast<const QSplitter*>(&widget) != nullptr;
}

// The room a Qt text needs in the widget's font, lines and all.
QSize textSize(const QWidget& widget, const QString& text, int flags, int width) {
  return widget.fontMetrics().boundingRect(QRect(0, 0, width, 10000), flags, text).size();
}

// What is wrong with a caption, or an empty text.
std::string captionFault(QWidget& control) {
  // The first branch that fits the control's type decides, and at most one fault comes back per
  // control.
  if (auto* label = dynamic_cast<QLabel*>(&control)) {
    const QString text = label->text();
    // The text of a rich label holds markup, which the measuring would count as visible
    // characters.
    if (text.isEmpty() || label->textFormat() == Qt::RichText) return {};
    const QRect room = label->contentsRect();
    const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
    // A wrapping label is measured at its own width, so too much text shows as height; any other
    // gets 10000 pixels, so it shows as width.
    const QSize needed = textSize(*label, text, flags, label->wordWrap() ? room.width() : 10000);
    if (needed.width() <= room.width() && needed.height() <= room.height() + 2) return {};
    // An elided label shows its whole text as its tooltip.
    if (label->toolTip() == text) return {};
    return "caption \"" + text.toStdString() + "\" needs " + std::to_string(needed.width()) + "x" +
           std::to_string(needed.height());
  }
  // The size hint covers the indicator as well as the caption.
  if (auto* box = dynamic_cast<QCheckBox*>(&control); box != nullptr && !box->text().isEmpty()) {
    if (box->sizeHint().width() > box->width()) return "caption \"" + box->text().toStdString() + "\" cut";
    return {};
  }
  if (auto* radio = dynamic_cast<QRadioButton*>(&control); radio != nullptr && !radio->text().isEmpty()) {
    if (radio->sizeHint().width() > radio->width()) return "caption \"" + radio->text().toStdString() + "\" cut";
    return {};
  }
  if (auto* button = dynamic_cast<QPushButton*>(&control); button != nullptr && !button->text().isEmpty()) {
    if (button->fontMetrics().horizontalAdvance(button->text()) + 6 > button->width())
      return "caption \"" + button->text().toStdString() + "\" cut";
    return {};
  }
  if (auto* group = dynamic_cast<QGroupBox*>(&control); group != nullptr && !group->title().isEmpty()) {
    if (group->fontMetrics().horizontalAdvance(group->title()) + 16 > group->width())
      return "title \"" + group->title().toStdString() + "\" cut";
    return {};
  }
  if (auto* field = dynamic_cast<TIn*>(&control); field != nullptr && !field->caption().empty()) {
    if (field->captionTextWidth() > field->captionEdge())
      return "caption \"" + fromCp1252(field->caption()).toStdString() + "\" needs " +
             std::to_string(field->captionTextWidth()) + ", has " + std::to_string(field->captionEdge());
    // A bold caption pushes the box's left edge to the right; what is left
    // must still show a value: its first four characters, or all of a
    // shorter one, measured as digits. The text starts 4 pixels into the
    // box and the sunken frame takes 2 on the right.
    const int shown = field->maxLength() > 0 ? std::min(field->maxLength(), 4) : 4;
    // A maximum length of 2 measures "00"; 10, or none set, measures "0000".
    const int needed = field->measureText(std::string(static_cast<std::size_t>(shown), '0'));
    // The 6 is the 4 pixels before the text plus the 2 of the frame: a field 100 wide with its
    // edge at 60 leaves 34.
    const int room = field->width() - field->captionEdge() - 6;
    if (needed > room)
      return "value after \"" + fromCp1252(field->caption()).toStdString() + "\" has " + std::to_string(room) +
             " pixels, needs " + std::to_string(needed);
    return {};
  }
  if (auto* marker = dynamic_cast<TMarker*>(&control); marker != nullptr && !marker->caption().empty()) {
    const int room = marker->rechts() ? marker->width() - 16 : marker->width() - 17;
    if (marker->measureText(marker->caption()) > room)
      return "caption \"" + fromCp1252(marker->caption()).toStdString() + "\" cut";
    return {};
  }
  if (auto* button = dynamic_cast<TTaste*>(&control); button != nullptr && !button->caption().empty()) {
    // A caption that does not fit ends in an ellipsis: a tooltip telling it
    // whole is no excuse, a button is read before it is pointed at.
    if (button->measureText(button->caption()) > button->width() - 6)
      return "caption \"" + fromCp1252(button->caption()).toStdString() + "\" needs " +
             std::to_string(button->measureText(button->caption()) + 6) + ", has " + std::to_string(button->width());
    return {};
  }
  if (auto* choice = dynamic_cast<TAuswahl*>(&control)) {
    // The entry shows from 4 pixels in up to the drop-down button, which
    // takes the last 19; every entry must fit, whichever is chosen.
    for (int position = 0; position < choice->getCount(); ++position) {
      const std::string* entry = choice->getString(position);
      if (entry == nullptr) continue;
      // 23 is the 4 pixels on the left plus the 19 of the button, so an entry 80 wide needs 103.
      const int needed = choice->measureText(*entry) + 23;
      if (needed > choice->width())
        return "entry \"" + fromCp1252(*entry).toStdString() + "\" needs " + std::to_string(needed) + ", has " +
               std::to_string(choice->width());
    }
    return {};
  }
  if (auto* table = dynamic_cast<TIconTab*>(&control)) {
    const Tabdefinition* tab = table->GetTabelle(-1, false);
    // Without a fixed row, row 0 holds no column titles to measure.
    if (tab == nullptr || tab->FixedRows == 0) return {};
    Font font(table->font());
    font.setSize(tab->FontSize);
    // The lower bound of 0 keeps a negative FixedCols from becoming a huge index in the cast
    // below.
    for (int column = std::max(0, tab->FixedCols); column < tab->TableCols; ++column) {
      const std::string title = table->GetCell(column, 0);
      // An automatic width that nothing has set yet is drawn 0 wide.
      const int width = std::max(0, tab->ColDefs[static_cast<std::size_t>(column)].Width);
      // An untitled column may be narrower than the 4 pixels added below, even 0 wide, without
      // being a fault.
      if (title.empty()) continue;
      if (currentTextMetrics().cp1252Extent(font, title).cx + 4 > width)
        return "column \"" + fromCp1252(title).toStdString() + "\" is " + std::to_string(width) + " wide";
    }
  }
  return {};
}

// Appends the faults of one parent's children; those found deeper come before the overlaps of this
// level.
void walk(QWidget& container, const std::string& path, std::vector<std::string>& faults) {
  std::vector<QWidget*> controls;
  for (QObject* child : container.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // Child windows have screen positions of their own, and hidden controls, such as the closed
    // pages of a stack, may share a place.
    if (widget == nullptr || widget->isWindow() || widget->isHidden()) continue;
    controls.push_back(widget);
  }
  const QRect area = container.rect();
  for (QWidget* control : controls) {
    const std::string where = path + describe(*control);
    const QRect place = control->geometry();
    if (place.width() <= 0 || place.height() <= 0) {
      faults.push_back(where + ": empty");
      // An empty control is reported once: its intersection with any sibling is empty too, so the
      // pair loop passes over it.
      continue;
    }
    if (!area.contains(place))
      faults.push_back(where + ": outside its parent's " + std::to_string(area.width()) + "x" +
                       std::to_string(area.height()));
    const std::string caption = captionFault(*control);
    if (!caption.empty()) faults.push_back(where + ": " + caption);
    // Other controls are not entered, so the inner parts of a composite control are not judged.
    if (isContainer(*control)) walk(*control, where + " / ", faults);
    // A tab widget is no container above; its open page is walked directly, against the page's own
    // area.
    if (auto* pages = dynamic_cast<QTabWidget*>(control); pages != nullptr && pages->currentWidget() != nullptr)
      walk(*pages->currentWidget(), where + " / ", faults);
  }
  // Each pair is compared once. Controls that merely touch, one ending at 50 and the next starting
  // there, have an empty intersection.
  for (std::size_t first = 0; first < controls.size(); ++first) {
    for (std::size_t second = first + 1; second < controls.size(); ++second) {
      const QRect overlap = controls[first]->geometry().intersected(controls[second]->geometry());
      if (overlap.isEmpty()) continue;
      faults.push_back(path + describe(*controls[first]) + " overlaps " + describe(*controls[second]));
    }
  }
}

}  // namespace

// An empty result means no fault was found. The window's own size and title are not judged, and
// paths start at its children.
std::vector<std::string> layoutFaults(QWidget& window) {
  std::vector<std::string> faults;
  walk(window, std::string(), faults);
  return faults;
}

}  // namespace kd::test
