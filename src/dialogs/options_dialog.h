// The options dialog `TForm4` ("Option", 611 x 395): four pages
// ("Programm", "Projektvorgaben1", "Projektvorgaben2", "Datenbank") whose
// controls edit the program's settings, and the command `Option1Click` that
// fills it from the settings, shows it modally and writes it back on "OK".
//
// The values themselves are dialogs/logic/options_values.h's; this file
// builds the widgets, moves the values into and out of them and handles
// the format choice, the colour swatches and "Suchen". The dialog keeps no
// settings of its own between uses: every command refills it.
//
// Made once by the start-up window's `CreateForms` as a child of the main
// window and kept until the program ends. The grid choice `Raster` shows
// the main window's grid list when the host offers it (its own list
// otherwise) and keeps its own selection. User-interface thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs/logic/options_values.h"
#include "platform/core/colorref.h"

class QLabel;
class QTabWidget;

namespace kd {

class DialogHost;
class EditorState;
class TAuswahl;
class TIn;
class TMarker;
class TTaste;

// A colour swatch: a box filled with its colour; a press of any button
// reports to the owner.
class ColourSwatch final : public QWidget {
 public:
  explicit ColourSwatch(QWidget* parent);
  COLORREF colour() const { return m_colour; }
  void setColour(COLORREF colour);
  std::function<void(ColourSwatch& sender)> onMouseDown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  COLORREF m_colour = 0;
};

class TForm4 final : public QDialog {
 public:
  explicit TForm4(QWidget* parent);

  QTabWidget* PageControl1 = nullptr;
  TAuswahl* Raster = nullptr;
  TAuswahl* Format = nullptr;
  TAuswahl* Ziel = nullptr;
  TAuswahl* Feld = nullptr;
  TAuswahl* Schrift = nullptr;
  ColourSwatch* F_Editor = nullptr;
  ColourSwatch* F_Raster = nullptr;  // hidden, its value kept
  TTaste* Button1 = nullptr;         // "OK"
  TTaste* Button2 = nullptr;         // "Abbruch"
  TTaste* Button3 = nullptr;         // "Suchen"

  // The text entry or check mark of that name (null for an unknown name).
  TIn* entry(const std::string& name) const;
  TMarker* marker(const std::string& name) const;

  // Shows the main window's grid list in `Raster` (null: the dialog's own).
  void useGridList(TAuswahl* mainGrid);
  // Puts the values into the controls (the font list as given, selected at
  // `font`).
  void load(const OptionsValues& values);
  // The controls' contents as they stand.
  OptionsValues values() const;

  // "OK": refused with a message naming the allowed range while a number
  // does not fit its field (that field is shown and focused); the dialog
  // stays open.
  void accept() override;

  // Runs the format rule (every showing).
  void FormShow() { FormatChange(); }
  // The fixed formats write and disable `Breite` and `Hoehe`;
  // "Benutzerdefiniert" enables them and keeps their texts.
  void FormatChange();
  // The colour dialog for the clicked swatch, with the two colours as its
  // custom colours; on OK the swatch takes the chosen colour.
  void F_EditorMouseDown(ColourSwatch& sender);
  // "Suchen": a title-block file; on OK `Feld` becomes "Schriftfeld aus
  // Datei" and `Datei` the chosen path.
  void Button3Click();

 private:
  TIn* addEntry(QWidget* parent, const char* name, const std::string& caption, int x, int y, int width,
                int captionWidth);
  TMarker* addMarker(QWidget* parent, const char* name, const std::string& caption, int x, int y, int width);
  void buildProgramPage(QWidget* page);
  void buildDefaultsPage(QWidget* page);
  void buildPositionsPage(QWidget* page);
  void buildDatabasePage(QWidget* page);

  std::map<std::string, TIn*> m_entries;
  std::map<std::string, TMarker*> m_markers;
  QLabel* m_gridColourLabel = nullptr;
};

// "Extras" / "Option": fills `form` from the settings (the font list from
// `fonts` through FontEnumCallback), runs it through the host and, on "OK",
// writes it back; the sheet is repainted when a colour changed.
void Option1Click(EditorState& state, DialogHost& host, TForm4& form, const std::vector<std::string>& fonts);

}  // namespace kd
