// `TTitel` "Titelgenerator": the text generator's tool window. It stays on
// top and is not modal: the formula `Formel` (Enter gives no line break),
// the orders `Dir1` and `Dir2`, which text of a placed symbol is written
// (`WTitel`, `WWert`, `WAlter`), "Übernehmen" (runs the generator over the
// current sheet's selection), "Hilfe" with its panel, and "Schließen".
//
// Translates events only: the generator is dialogs/logic/text_generator.*.
// Made once at start-up and kept by the main window (its child); holds the
// editor state by reference (it outlives the window).
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/logic/text_generator.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QLabel;

namespace kd {

class EditorState;
class TAuswahl;
class TAuswahlChoices;

class TTitel final : public QDialog {
 public:
  TTitel(EditorState& state, QWidget* parent = nullptr);
  ~TTitel() override;

  QLabel* Label1 = nullptr;
  QPlainTextEdit* Formel = nullptr;
  TAuswahl* Dir1 = nullptr;
  TAuswahl* Dir2 = nullptr;
  QGroupBox* Textauswahl = nullptr;
  QRadioButton* WTitel = nullptr;
  QRadioButton* WWert = nullptr;
  QRadioButton* WAlter = nullptr;
  QPushButton* Button3 = nullptr;  // "Übernehmen"
  QPushButton* Button1 = nullptr;  // "Hilfe"
  QPushButton* Button5 = nullptr;  // "Schließen"
  QWidget* Panel1 = nullptr;       // the help, hidden
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button2 = nullptr;  // "Schließen" of the help

  // Refills `Dir2` for the choice of `Dir1` (empty without one).
  void Dir1Change();
  void Button1Click();
  void Button2Click();
  void Button5Click() { close(); }
  // "Übernehmen": the generator over the current sheet.
  TextgenResult Button3Click();
  // The run as the controls stand (the formula's lines in Windows-1252).
  TextgenRequest request() const;

 private:
  EditorState& m_state;
  std::unique_ptr<TAuswahlChoices> m_dir1;
  std::unique_ptr<TAuswahlChoices> m_dir2;
};

}  // namespace kd
