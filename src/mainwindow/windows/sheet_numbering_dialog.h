// The dialog "Blattnummerierung": an installation, the range of old sheet
// numbers and the new start number and step. OK renumbers through the
// editor state and closes only when that succeeded; a refusal keeps the
// dialog open with the entries as typed.
#pragma once

#include <QDialog>
#include <memory>

#include "controls/input/auswahl.h"
#include "controls/input/auswahl_choice_list.h"
#include "controls/input/in_field.h"
#include "controls/input/taste.h"
#include "model/editor_state.h"

namespace kd {

class TBlattIndex final : public QDialog {
 public:
  TBlattIndex(EditorState& state, QWidget* parent);

  TAuswahl* Anlage = nullptr;
  TIn* Von = nullptr;
  TIn* Bis = nullptr;
  TIn* Ab = nullptr;
  TIn* Plus = nullptr;
  TTaste* Button1 = nullptr;
  TTaste* Button2 = nullptr;

  // The list "Anlage" as the model fills it.
  ChoiceList& anlagen() { return m_anlagen; }
  // The defaults of "Von" and "Bis" from the chosen installation's first and
  // last sheet; kept as they were when it has none.
  void AnlageChange();
  // Before each showing: the defaults, then the four entries emptied.
  void FormShow();
  // "OK": renumbers; closes with Accepted when that succeeded.
  void Button1Click();

 private:
  EditorState& m_state;
  TAuswahlChoices m_anlagen;
};

}  // namespace kd
