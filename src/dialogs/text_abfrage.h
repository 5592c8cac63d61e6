// `TTextAbfrage`, the query of a placed symbol's own alternative texts
// ("Alternativtextabfrage") or parameter values ("Parameterabfrage"): the
// table `Tab` with the pop-up item "Zeile Löschen", "OK" and "Abbruch". "OK"
// closes with QDialog::Accepted only after the table was changed; otherwise
// it counts as "Abbruch" (Rejected).
//
// Translates events only: the table is filled and read by the library's
// alternative_table.h, the command is the main window's. Made on first use
// and kept by the main window (its child).
#pragma once

#include <QDialog>

class QAction;
class QMenu;

namespace kd {

class TIconTab;
class TTaste;

// The top-left corner of a dialog centred on the main window: the main
// window's left plus half its width less half the dialog's width (whole
// halves), likewise vertically; a negative coordinate becomes 0 and a
// dialog that would pass the screen's right or bottom edge is moved to the
// screen's size less its own.
struct DialogOrigin {
  int left = 0;
  int top = 0;
  bool operator==(const DialogOrigin&) const = default;
};
DialogOrigin CentredOnMainWindow(int mainLeft, int mainTop, int mainWidth, int mainHeight, int width, int height,
                                 int screenWidth, int screenHeight);

class TTextAbfrage final : public QDialog {
 public:
  explicit TTextAbfrage(QWidget* parent = nullptr);

  TIconTab* Tab = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* ZeileLschen1 = nullptr;  // "Zeile Löschen"
  TTaste* Button1 = nullptr;        // "OK"
  TTaste* Button2 = nullptr;        // "Abbruch"

  // Set by a change of a cell and by a deleted row; cleared by FormShow.
  bool changed = false;

  void FormShow() { changed = false; }
  // Opens the table's cell editor.
  void FormActivate();
  void TabCellChange() { changed = true; }
  // "Zeile Löschen" applies to every row but the table's last one; it
  // empties the row's texts (the row keeps its key).
  void PopupMenu1Popup();
  void ZeileLschen1Click();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool selectedRowDeletable() const;
};

}  // namespace kd
