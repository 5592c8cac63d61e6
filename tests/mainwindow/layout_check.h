// The layout check over a shown window: for every visible control, a
// non-empty size, a place inside its parent's visible area, no sibling
// control overlapping it, and its caption whole (the text's width fits the
// room the control gives it; a label that elides must carry the whole text
// as its tooltip; an input field's caption leaves its box room for a
// value). A choice field must show each of its entries whole. Table
// controls must give every column with a title the room of that title.
//
// Containers (the window, group boxes, plain panels, the pages of a page
// control and the properties dialog's frames) are walked into; the inner
// parts of Qt's composite widgets (a combo box's list, a text edit's
// viewport) are not controls of the form and are left alone.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace kd::test {

// One line per fault: the control's object name (or class), its place and
// what is wrong. Empty when the window is laid out soundly.
std::vector<std::string> layoutFaults(QWidget& window);

}  // namespace kd::test
