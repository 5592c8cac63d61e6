/*
 * Moves the options between the settings block and a plain set of control contents, in both
 * directions. Tables that pair a control name with a settings field drive the loading, the range
 * check and the storing alike, so a new plain field needs just a table row. LoadOptions fills the
 * values, the dialog edits them, and ApplyOptions writes them back after FindOptionOutOfRange has
 * found nothing to refuse. The paper format is not stored itself: it is derived from the sheet's
 * width and height. FontEnumCallback stands apart and builds the font list one name at a time.
 */
#include "dialogs/logic/options_values.h"

#include <cstring>
#include <limits>

#include "geometry/graphic_groups.h"
#include "model/fixed_point.h"
#include "model/project_records.h"
#include "model/settings_file.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

// One table row: a control name and a pointer to the member it edits. `block.*field` reads or
// writes that member, so the loops need no code per control.
template <typename Field>
struct Binding {
  const char* name;
  Field Einstellungsblock::*field;
};

// In the order of the read-back.
const std::vector<Binding<std::int32_t>> kLengths = {
    {"Breite", &Einstellungsblock::sheetWidth},
    {"Hoehe", &Einstellungsblock::sheetHeight},
    {"Oben", &Einstellungsblock::marginTop},
    {"Unten", &Einstellungsblock::marginBottom},
    {"Links", &Einstellungsblock::marginLeft},
    {"Rechts", &Einstellungsblock::marginRight},
    {"SMS_x", &Einstellungsblock::busbarLabelX},
    {"SMS_y", &Einstellungsblock::busbarLabelY},
    {"Klemm_x", &Einstellungsblock::terminalLabelX},
    {"Klemm_y", &Einstellungsblock::terminalLabelY},
    {"Verweis_x", &Einstellungsblock::type3LabelX},
    {"Verweis_y", &Einstellungsblock::type3LabelY},
    {"SymX", &Einstellungsblock::editorMaxWidth},
    {"SymY", &Einstellungsblock::editorMaxHeight},
    {"Pfadhoehe", &Einstellungsblock::currentPathBandHeight},
    {"Abstand", &Einstellungsblock::busbarSpacing},
};

const std::vector<Binding<std::int32_t>> kIntegers = {
    {"Titelsize", &Einstellungsblock::titleTextHeight},      {"Datsize", &Einstellungsblock::valueTextHeight},
    {"Kabelsize", &Einstellungsblock::connectionTextHeight}, {"Pfadsize", &Einstellungsblock::currentPathTextHeight},
    {"Pfade", &Einstellungsblock::currentPathCount},         {"Port", &Einstellungsblock::databasePort},
};

// Stored as a byte but shown as a check mark: any value other than 0 loads as checked, and storing
// writes 1 or 0.
const std::vector<Binding<std::uint8_t>> kMarkers = {
    {"Hoch", &Einstellungsblock::portrait},
    {"RastGitter", &Einstellungsblock::showGrid},
    {"Fang", &Einstellungsblock::pathSnap},
    {"Auto", &Einstellungsblock::autoConnect},
    {"Size", &Einstellungsblock::sizeFrame},
    {"Anker", &Einstellungsblock::fixingEnabled},
    {"RastRand", &Einstellungsblock::marginIsOrigin},
    {"Link", &Einstellungsblock::linksEnabled},
    {"DelV", &Einstellungsblock::deleteInvalidConnections},
    {"AbNull", &Einstellungsblock::currentPathsFromZero},
    {"Maus", &Einstellungsblock::reverseMouseWheel},
    {"Backup", &Einstellungsblock::makeBackup},
};

struct StringBinding {
  const char* name;
  SettingsString which;
};
// Strings lie outside the settings block and are reached through settings.string(which), hence a
// row type of their own.
const std::vector<StringBinding> kStrings = {
    {"Server", SettingsString::Server},
    {"User", SettingsString::User},
    {"Passwort", SettingsString::Password},
    {"Datei", SettingsString::TitleBlockFile},
};

// The collected pointers refer to string literals, so they stay valid for the whole run.
template <typename Field>
std::vector<const char*> namesOf(const std::vector<Binding<Field>>& bindings) {
  std::vector<const char*> names;
  for (const auto& binding : bindings) names.push_back(binding.name);
  return names;
}

bool isStandardFont(const std::string& name) {
  return CompareTextNoCase(name.c_str(), kStandardFont) == 0;
}

// A missing entry reads as an empty text, which becomes 0 for a number. LoadOptions leaves out
// "Breite" and "Hoehe" for the fixed formats, so both must be filled from FixedFormatSize before
// ApplyOptions runs, or the sheet size is stored as 0.
std::string entryOf(const OptionsValues& values, const char* name) {
  const auto found = values.entries.find(name);
  return found != values.entries.end() ? found->second : std::string();
}

// The limits are held in 64 bits so that a parsed value is compared before it is narrowed to its
// field.
constexpr std::int64_t kFieldMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kFieldMax = std::numeric_limits<std::int32_t>::max();

bool fitsField(std::int64_t value) {
  return value >= kFieldMin && value <= kFieldMax;
}

// The typed text is Windows-1252 and is converted, since the message is UTF-8; the limits are
// plain digits, sign and comma and need no conversion.
std::string rangeMessage(const std::string& text, const std::string& lowest, const std::string& highest) {
  return "Der Wert \"" + cp1252::toUtf8(text) + "\" liegt außerhalb des erlaubten Bereichs von " + lowest + " bis " +
         highest + ".";
}

}  // namespace

const std::vector<const char*>& optionLengthFields() {
  static const std::vector<const char*> names = namesOf(kLengths);
  return names;
}

const std::vector<const char*>& optionIntegerFields() {
  static const std::vector<const char*> names = namesOf(kIntegers);
  return names;
}

const std::vector<const char*>& optionMarkers() {
  static const std::vector<const char*> names = namesOf(kMarkers);
  return names;
}

const std::vector<const char*>& optionStringFields() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> list;
    for (const StringBinding& binding : kStrings) list.push_back(binding.name);
    return list;
  }();
  return names;
}

std::string FormatLength(std::int32_t tenths) {
  // Whole tenths need no floating point: the shortest form is the whole
  // millimetres and, unless it is 0, the one decimal. The comma is written
  // here, not taken from the locale.
  const std::int64_t value = tenths;
  // In 64 bits the lowest value can be negated too: -2147483648 gives "-214748364,8".
  const std::int64_t magnitude = value < 0 ? -value : value;
  // The sign is written separately because the division loses it for small values: -5 has 0 whole
  // millimetres and must still show as "-0,5".
  std::string shown = (value < 0 ? "-" : "") + std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) shown += "," + std::to_string(magnitude % 10);
  return shown;
}

OptionsValues LoadOptions(const Settings& settings) {
  const Einstellungsblock& block = settings.block;
  OptionsValues values;
  // The format is recognised from the stored size alone; a size that matches no fixed format is
  // "Benutzerdefiniert".
  const bool custom = PaperFormatIndex(block.sheetWidth, block.sheetHeight) == kFormatBenutzerdefiniert;
  for (const auto& [name, field] : kLengths) {
    // The fixed formats get their sizes from the format rule.
    if (!custom && (std::strcmp(name, "Breite") == 0 || std::strcmp(name, "Hoehe") == 0)) continue;
    values.entries[name] = FormatLength(block.*field);
  }
  for (const auto& [name, field] : kIntegers) values.entries[name] = std::to_string(block.*field);
  values.raster = block.gridIndex;
  // Read as a signed byte, a stored 255 becomes -1, which ApplyOptions takes as no selection and
  // leaves as it is.
  values.feld = static_cast<std::int8_t>(block.titleBlockSource);
  for (const auto& [name, field] : kMarkers) values.markers[name] = block.*field != 0;
  values.ziel = block.markerDoubleClickJumps != 0 ? 1 : 0;
  values.editorColour = block.sheetBackground;
  values.gridColour = block.gridColour;
  values.format = PaperFormatIndex(block.sheetWidth, block.sheetHeight);
  for (const auto& [name, which] : kStrings) values.entries[name] = settings.string(which);
  const std::string& font = settings.string(SettingsString::DefaultFont);
  // An empty stored name and the standard font in any spelling both show as kStandardFont, so the
  // list starts with exactly one entry, the selected one.
  values.fonts = {!font.empty() && !isStandardFont(font) ? font : std::string(kStandardFont)};
  values.font = 0;
  return values;
}

// The texts are in millimetres with a decimal comma, as the length fields expect them: "297,0" is
// read back as 2970 tenths. Any index outside 0 to 2 gives nullopt, not just the custom format.
std::optional<FormatSize> FixedFormatSize(int format) {
  switch (format) {
    case 0:
      return FormatSize{"297,0", "420,0"};
    case 1:
      return FormatSize{"210,0", "297,0"};
    case 2:
      return FormatSize{"148,0", "210,0"};
    default:
      return std::nullopt;
  }
}

std::optional<OptionRangeError> FindOptionOutOfRange(const OptionsValues& values) {
  for (const auto& [name, field] : kLengths) {
    const std::string text = entryOf(values, name);
    // With one decimal the value is in tenths: "300000000" mm is 3000000000, above the limit of
    // 2147483647, and is refused.
    if (!fitsField(ParseFixedPoint(text.c_str(), 1))) {
      return OptionRangeError{name, rangeMessage(text, FormatLength(static_cast<std::int32_t>(kFieldMin)),
                                                 FormatLength(static_cast<std::int32_t>(kFieldMax)))};
    }
  }
  for (const auto& [name, field] : kIntegers) {
    const std::string text = entryOf(values, name);
    if (!fitsField(ParseFixedPoint(text.c_str(), 0))) {
      return OptionRangeError{name, rangeMessage(text, std::to_string(kFieldMin), std::to_string(kFieldMax))};
    }
  }
  // The settings file keeps a text up to 238 characters; a longer one would
  // come back cut at the next start (a title-block file path then names no
  // file, a password no longer logs in). The text itself is not repeated:
  // it may be the password.
  for (const auto& [name, which] : kStrings) {
    // The length is counted in bytes up to the first NUL character.
    if (std::strlen(entryOf(values, name).c_str()) > kSettingsStringLimit - 1) {
      // The literal is split after the umlaut because a hex escape takes every hex digit that
      // follows: the "c" of "chstens" would otherwise be read as part of \xB6.
      return OptionRangeError{name, "Der Eintrag \"" + std::string(name) +
                                        "\" ist zu lang: es werden h\xC3\xB6"
                                        "chstens " +
                                        std::to_string(kSettingsStringLimit - 1) + " Zeichen gespeichert."};
    }
  }
  return std::nullopt;
}

// False means either that the values were refused or that no colour changed. A caller that must
// tell these apart has to ask FindOptionOutOfRange first. The check comes before the first write,
// so the settings are never left half stored.
bool ApplyOptions(const OptionsValues& values, Settings& settings) {
  // A value that does not fit would be stored as its low 32 bits: nothing is stored then.
  if (FindOptionOutOfRange(values)) return false;
  Einstellungsblock& block = settings.block;
  for (const auto& [name, field] : kLengths) {
    block.*field = static_cast<std::int32_t>(ParseFixedPoint(entryOf(values, name).c_str(), 1));
  }
  for (const auto& [name, field] : kIntegers) {
    block.*field = static_cast<std::int32_t>(ParseFixedPoint(entryOf(values, name).c_str(), 0));
  }
  // A grid list without a selection keeps the stored grid.
  if (values.raster >= 0) block.gridIndex = values.raster;
  // A marker missing from the map keeps its stored value, unlike a missing text entry, which is
  // stored as empty or 0.
  for (const auto& [name, field] : kMarkers) {
    const auto found = values.markers.find(name);
    if (found != values.markers.end()) block.*field = found->second ? 1 : 0;
  }
  if (values.feld >= 0) block.titleBlockSource = static_cast<std::uint8_t>(values.feld);
  for (const auto& [name, which] : kStrings) settings.string(which) = entryOf(values, name);
  settings.string(SettingsString::Reserved).clear();
  // A selection outside the list gives an empty name, which is stored in the same way as the
  // standard font.
  const std::string chosen =
      values.font >= 0 && values.font < static_cast<int>(values.fonts.size()) ? values.fonts[values.font] : "";
  settings.string(SettingsString::DefaultFont) = isStandardFont(chosen) ? std::string() : chosen;
  block.markerDoubleClickJumps = values.ziel == 0 ? 0 : 1;
  // Just the two colours count as a change; a new sheet size or font does not make the result
  // true.
  bool changed = false;
  if (block.sheetBackground != values.editorColour) {
    block.sheetBackground = values.editorColour;
    changed = true;
  }
  if (block.gridColour != values.gridColour) {
    block.gridColour = values.gridColour;
    changed = true;
  }
  return changed;
}

// The insertion keeps an ordered list ordered. In a list with only "Times New Roman" selected at
// 0, "Arial" goes in at 0 and the selection moves to 1.
int FontEnumCallback(const char* faceName, std::vector<std::string>* fonts, int* selected) {
  if (fonts == nullptr || faceName == nullptr) return 0;
  if (faceName[0] == '\0' || faceName[0] == '@') return 1;
  std::size_t position = 0;
  for (; position < fonts->size(); ++position) {
    const std::string& entry = (*fonts)[position];
    if (entry.empty()) continue;
    // Signed characters, as the enumeration compared them.
    const int order = [&] {
      for (std::size_t index = 0;; ++index) {
        const auto left = static_cast<signed char>(entry.c_str()[index]);
        const auto right = static_cast<signed char>(faceName[index]);
        if (left != right) return left < right ? -1 : 1;
        if (left == 0) return 0;
      }
    }();
    // The search ends at the first greater entry, so a duplicate is noticed only if it stands
    // before that one, as it does in an ordered list.
    if (order == 0) return 1;
    if (order > 0) break;
  }
  fonts->insert(fonts->begin() + static_cast<std::ptrdiff_t>(position), faceName);
  // An entry at or behind the insertion point has moved down by one. A selection of -1 is below
  // every position and stays -1.
  if (selected != nullptr && *selected >= static_cast<int>(position)) ++*selected;
  return 1;
}

}  // namespace kd
