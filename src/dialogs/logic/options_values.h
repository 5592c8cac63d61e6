// The options dialog's values without its widgets: what `Option1Click`
// puts into the controls of "Option" from the program's settings, and what
// it writes back after "OK"; the sheet-format rule of `FormatChange`; and
// `FontEnumCallback`'s insertion rule for the font list.
//
// Every control edits the settings field that bears its name. Lengths are
// kept in tenths of a millimetre and shown in millimetres with a decimal
// comma whatever the locale; font heights, the number of current paths and
// the port are whole numbers. Texts are Windows-1252 bytes (the title-block
// file keeps the system's path bytes unchanged).
//
// Plain functions over caller-owned values; no Qt, no state. Used by the
// options dialog (dialogs/options_dialog.*) and its tests.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/settings_file.h"
#include "platform/core/colorref.h"

namespace kd {

// The entries of `Format`, `Ziel` and `Feld`, in list order.
inline constexpr std::array<const char*, 4> kFormatChoices = {"A3", "A4", "A5", "Benutzerdefiniert"};
inline constexpr std::array<const char*, 2> kZielChoices = {"Eigenschaften", "Zielsprung"};
inline constexpr std::array<const char*, 3> kFeldChoices = {"Ohne Schriftfeld", "Vorgabeschriftfeld",
                                                            "Schriftfeld aus Datei"};
// The grid list `Raster` holds when no main window lends it its own.
inline constexpr std::array<const char*, 8> kOptionGridChoices = {"Kein",  "1,0mm", "2,5mm",  "3,5mm",
                                                                  "5,0mm", "7,0mm", "10,0mm", "14,0mm"};
inline constexpr int kFormatBenutzerdefiniert = 3;
inline constexpr int kFeldAusDatei = 2;
// The font a missing font name stands for.
inline constexpr const char* kStandardFont = "Times New Roman";

// The controls' contents, by control name.
struct OptionsValues {
  // The text entries: lengths ("Oben", ..., "Breite", "Hoehe"), whole
  // numbers ("Titelsize", ..., "Port") and strings ("Server", "User",
  // "Passwort", "Datei").
  std::map<std::string, std::string> entries;
  // The check marks ("RastRand", "Hoch", "DelV", ...).
  std::map<std::string, bool> markers;
  int raster = 0;  // index into the grid list
  int feld = 0;    // kFeldChoices
  int ziel = 0;    // kZielChoices
  int format = 0;  // kFormatChoices
  // The two swatches' colours (dialog state, not controls).
  COLORREF editorColour = 0;
  COLORREF gridColour = 0;
  // `Schrift`: the list and its selection.
  std::vector<std::string> fonts;
  int font = 0;
};

// Names of the controls by kind, in the order the settings are read back.
const std::vector<const char*>& optionLengthFields();   // shown in mm, stored in 0.1 mm
const std::vector<const char*>& optionIntegerFields();  // whole numbers
const std::vector<const char*>& optionMarkers();
const std::vector<const char*>& optionStringFields();

// A length in tenths of a millimetre as millimetres: the shortest general
// form with a decimal comma (50 "5", 25 "2,5", -50 "-5").
std::string FormatLength(std::int32_t tenths);

// The controls' contents from the settings (steps 1 to 7 of the fill; the
// font list holds only its first entry, which is selected). `Breite` and
// `Hoehe` are filled only for "Benutzerdefiniert": the format rule writes
// them for the fixed formats when the dialog is shown.
OptionsValues LoadOptions(const Settings& settings);

// The texts `FormatChange` writes into `Breite` and `Hoehe` for a fixed
// format (which also disables both); nullopt for "Benutzerdefiniert", which
// enables them and keeps their texts.
struct FormatSize {
  const char* breite;
  const char* hoehe;
};
std::optional<FormatSize> FixedFormatSize(int format);

// The first numeric entry (in the read-back order) whose value does not fit
// its 32-bit field: the control's name and the message that names the
// allowed range ("-214748364,8" to "214748364,7" mm for lengths). The
// dialog refuses "OK" with it, so that nothing is stored.
struct OptionRangeError {
  std::string field;
  std::string message;  // UTF-8
};
std::optional<OptionRangeError> FindOptionOutOfRange(const OptionsValues& values);

// Writes the controls' contents into the settings (the read-back after
// "OK"); stores nothing and returns false while FindOptionOutOfRange finds
// an entry. Numbers through ParseFixedPoint (lengths with one decimal, whole
// numbers with none; an empty or non-numeric text stores 0), the strings
// (an empty text stores none; the spare string is dropped), the font name
// (none for the standard font in any letter case). A colour is stored only
// when it differs; returns whether one did, so that the sheet is repainted.
bool ApplyOptions(const OptionsValues& values, Settings& settings);

// The font enumeration's insertion rule (`FontEnumCallback`): 0 (stop)
// without a list or a name; a name that is empty or begins with "@" is
// skipped; otherwise it is inserted before the first entry that compares
// greater (bytes as signed characters, case-sensitive; entries without
// text are passed), unless an equal entry comes first. `selected`, when
// given, is the list's selection and stays on its entry. Returns 1.
int FontEnumCallback(const char* faceName, std::vector<std::string>* fonts, int* selected = nullptr);

}  // namespace kd
