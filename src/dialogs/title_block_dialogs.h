// The three small title-block dialogs, tool windows that their commands
// centre on the main window:
// - `TForm10` "Neues Schriftfeld" (264 x 184): for whom a title block is
//   made anew and from where (the built-in one or a "*.kff" file);
// - `TSFWahl` "Schriftfeldauswahl" (278 x 98): which title block to edit;
// - `TSchriftfeld` "Schriftfeldeigenschaften" (157 x 154): the measures and
//   the height of the title block being edited.
// "OK" closes each with QDialog::Accepted, "Abbruch" with Rejected.
//
// They translate events only: the values and what they mean live in
// dialogs/logic/title_block_forms.*, the commands in the editor state and
// the main window. `TForm10` and `TSFWahl` are made by their command for one
// use; `TSchriftfeld` is made on first use and kept by the main window.
// Each is owned by its maker (or as a child by its parent window).
#pragma once

#include <QDialog>

#include "dialogs/logic/title_block_forms.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace kd {

class TAuswahl;
class TIn;

class TForm10 final : public QDialog {
 public:
  explicit TForm10(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  TAuswahl* Anlagen = nullptr;
  QRadioButton* Vorgabe = nullptr;       // "Vorgabeschriftfeld"
  QRadioButton* RadioButton1 = nullptr;  // "Aus Datei"
  TIn* In1 = nullptr;
  QPushButton* Button3 = nullptr;  // "Suchen"
  QPushButton* Button1 = nullptr;  // "OK"
  QPushButton* Button2 = nullptr;  // "Abbruch"

  // Fills "Anlagen" from the targets (the model's list) and starts afresh.
  void FormShow(const EditorState::TitleBlockChoices& targets);
  // A click on either radio button.
  void RadioButton1Click();
  // "Suchen".
  void Button3Click();
  // What the dialog stands for as it is now (read after "OK").
  EditorState::TitleBlockAssignment assignment();

 private:
  void pull();
  void push();

  NewTitleBlockForm m_form;
  EditorState::TitleBlockChoices m_targets;
  std::string m_shownFile;  // In1's text as last pushed (Windows-1252)
};

class TSFWahl final : public QDialog {
 public:
  explicit TSFWahl(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;  // "Schriftfeld von"
  TAuswahl* Wahl = nullptr;
  QPushButton* Button1 = nullptr;  // "OK", the default button
  QPushButton* Button2 = nullptr;  // "Abbruch"

  // "Wahl" gets the entries' names, the preselected entry, and is disabled
  // when the model says so.
  void fill(const EditorState::TitleBlockChoices& choices);
  // The chosen entry's index; -1 when none.
  int chosen() const;
};

class TSchriftfeld final : public QDialog {
 public:
  explicit TSchriftfeld(QWidget* parent = nullptr);

  QRadioButton* F_Relativ = nullptr;     // "Relativ"
  QRadioButton* RadioButton1 = nullptr;  // "Absolut"
  TIn* F_Hoehe = nullptr;                // millimetres
  QPushButton* Button1 = nullptr;        // "OK"
  QPushButton* Button2 = nullptr;        // "Abbruch"

  void load(const TitleBlockSettings& settings);
  TitleBlockSettings settings() const;
};

}  // namespace kd
