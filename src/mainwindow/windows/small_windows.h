// The small forms of the main window: the text prompt `TTextchange`, the
// project properties `TPrjEigen`, the project information `TInfo`, the about
// box `TAboutBox`, the busbar assistant's form `TS_Assi` and the data-error
// list `TErrliste`.
//
// Each form follows load and apply: `load` fills its controls from the
// model, `apply` writes them back; the main window shows them modally
// through its dialog runner, so tests fill, apply and read them without
// exec(). Texts of the model are Windows-1252 bytes in the input controls
// and converted at the Qt boundary elsewhere. The forms are owned by their
// Qt parent (the main window), or, for `TInfo` and `TAboutBox`, by the
// command that shows them.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/string_list.h"

class QLabel;
class QPlainTextEdit;
class QTextEdit;

namespace kd {

class ChoiceList;
class EditorState;
class TAuswahl;
class TIn;
class TMarker;
class TTaste;
struct Projektdefinition;

// Centres a form on the main window, kept inside the screen.
void CentreOnWindow(QWidget& form, const QWidget* mainWindow);

// The text prompt: callers set `mode` and the text of `Edit1`, show it
// modally and read `Edit1` (and `Merker`) after OK.
class TTextchange final : public QDialog {
 public:
  TTextchange(EditorState& state, QWidget* parent);

  // 0 plain text, 1 symbol title, 2 symbol value, 3 group name; 0 again
  // after every hiding.
  int mode = 0;
  TIn* Edit1 = nullptr;
  QLabel* Label = nullptr;
  TMarker* Merker = nullptr;
  TTaste* Button1 = nullptr;
  TTaste* Button2 = nullptr;

  // The layout of the mode (called by every showing).
  void FormShow();
  void FormHide() { mode = 0; }
  // Mode 1: the title with its text codes in placeholder form below the field.
  void Edit1Change();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  EditorState& m_state;
};

// The project properties.
class TPrjEigen final : public QDialog {
 public:
  explicit TPrjEigen(QWidget* parent);

  TIn* Name = nullptr;
  TAuswahl* Status = nullptr;
  QPlainTextEdit* Rechte = nullptr;
  QPlainTextEdit* Kunde = nullptr;
  TAuswahl* Schrift = nullptr;
  TMarker* Klemme = nullptr;
  TTaste* Button1 = nullptr;
  TTaste* Button2 = nullptr;

  // Fills the controls from the project; `fonts` are the faces offered
  // after the project's own.
  void load(const Projektdefinition& project, const std::vector<std::string>& fonts);
  // Writes the controls into the current project without undo steps and
  // marks it modified when anything changed; shows a changed status and
  // marks cached terminal plans out of date when their form changed.
  void apply(EditorState& state);
};

// The project information.
class TInfo final : public QDialog {
 public:
  explicit TInfo(QWidget* parent);
  QLabel* Erstellt = nullptr;
  QLabel* Geaendert = nullptr;
  QLabel* Gedruckt = nullptr;
  QLabel* ACount = nullptr;
  QLabel* BCount = nullptr;
  // Dates and counts of the project (nothing without one).
  void load(const Projektdefinition* project);
};

// The about box.
class TAboutBox final : public QDialog {
 public:
  explicit TAboutBox(QWidget* parent);
  QLabel* Version = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* SQL1 = nullptr;
  QLabel* SQL2 = nullptr;
  TTaste* OKButton = nullptr;

  // `engineVersion`: the first column of "SHOW Version", nullopt when the
  // statement gave no row; only asked with the database available.
  void load(bool databaseAvailable, const std::function<std::optional<std::string>()>& engineVersion,
            const std::string& productName);
  // Opens a new mail to the program's contact address.
  void Label1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The busbar assistant's form: which busbars to make.
class TS_Assi final : public QDialog {
 public:
  explicit TS_Assi(QWidget* parent);
  TMarker* Marker[5] = {};  // "L1", "L2", "L3", "N", "PE"
};

// The alignment tool window: four buttons (Tag 1 "Horizontal", 2
// "Vertikal", 3 "Abstand Horizontal", 4 "Abstand Vertikal") align or space
// the selection on the reference chosen in `Referenz`. Not modal, on top.
class TAusrichtung final : public QDialog {
 public:
  TAusrichtung(EditorState& state, QWidget* parent);
  ~TAusrichtung() override;
  TTaste* Buttons[4] = {};
  TAuswahl* Referenz = nullptr;
  void HorClick(int tag);

 private:
  EditorState& m_state;
  std::unique_ptr<ChoiceList> m_references;
};

// The data-error list "Fehler in den Daten".
class TErrliste final : public QDialog {
 public:
  explicit TErrliste(QWidget* parent);
  QTextEdit* Liste = nullptr;
  // Puts the lines (Windows-1252) into `Liste`; false when there are none.
  bool load(const StringList& lines);
};

}  // namespace kd

namespace kd {

class TForm4;

// The long-lived small forms of the main window (children of it, so Qt
// frees them with it). The error list is made with the window; the options
// dialog, the text prompt, the project properties and the busbar form by
// the start-up window's `CreateForms`, once.
struct SmallWindows {
  TForm4* Form4 = nullptr;
  TErrliste* Errliste = nullptr;
  TTextchange* Textchange = nullptr;
  TPrjEigen* PrjEigen = nullptr;
  TS_Assi* S_Assi = nullptr;
  TAusrichtung* Ausrichtung = nullptr;
};

}  // namespace kd
