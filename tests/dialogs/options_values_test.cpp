// The options dialog's values without widgets: lengths shown with a decimal
// comma whatever the locale, the read-back of numbers, strings, the font
// name and the colours, and the font list's insertion rule.
#include "dialogs/logic/options_values.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kd {
namespace {

// Starting point for tests that load settings into an OptionsValues, change entries by field name
// as a user would, and apply them back. Lengths are whole tenths of a millimetre in the settings
// block and text with a decimal comma in the dialog values, so much of the checking concerns that
// conversion. FindOptionOutOfRange reports the field that does not fit, and ApplyOptions then
// stores nothing.
Settings defaults() {
  Settings settings;
  settings.applyDefaults();
  return settings;
}

// The values as the shown dialog holds them: the fill, then the format rule.
OptionsValues shown(const Settings& settings) {
  OptionsValues values = LoadOptions(settings);
  // For a fixed format LoadOptions leaves out width and height, so they are filled in here before
  // ApplyOptions reads them. A custom format has no fixed size and keeps the loaded entries.
  if (const std::optional<FormatSize> size = FixedFormatSize(values.format)) {
    values.entries["Breite"] = size->breite;
    values.entries["Hoehe"] = size->hoehe;
  }
  return values;
}

TEST(OptionsValues, LengthsShowADecimalCommaInEveryLocale) {
  // Copied into a string because later setlocale calls may overwrite the buffer behind the
  // returned pointer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "de_DE.UTF-8", "de_DE"}) {
    // A locale not installed on the machine is skipped; "C" exists everywhere, so at least one
    // round runs.
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    SCOPED_TRACE(locale);
    // The comma appears only when there is a tenth to show: 25 gives "2,5", 50 gives "5". -5 must
    // keep its sign although its whole part is 0, and INT32_MIN has no positive counterpart in 32
    // bits, so simply negating it would overflow.
    const std::pair<std::int32_t, const char*> cases[] = {
        {50, "5"}, {25, "2,5"}, {-50, "-5"}, {-5, "-0,5"}, {0, "0"}, {2100, "210"}, {INT32_MIN, "-214748364,8"}};
    for (const auto& [tenths, shown] : cases) EXPECT_EQ(FormatLength(tenths), shown) << tenths;
  }
  // The locale belongs to the whole process and would otherwise leak into later tests.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(OptionsValues, NumbersAreReadWithTheirDecimals) {
  struct Case {
    const char* field;
    const char* text;
    std::int32_t stored;
  };
  // Comma and point are both read as the decimal sign. "Oben" and "Abstand" are lengths, so
  // "12,34" is 123.4 tenths and is stored as 123. "Titelsize" and "Port" are not scaled: "7,5" is
  // stored as 7. Text without a number counts as 0.
  const Case cases[] = {
      {"Oben", "12,34", 123}, {"Oben", "12.3", 123},  {"Oben", "abc", 0},      {"Oben", "", 0},
      {"Oben", "-5", -50},    {"Abstand", "2,5", 25}, {"Titelsize", "7,5", 7}, {"Port", "3306", 3306},
  };
  for (const Case& row : cases) {
    Settings settings = defaults();
    OptionsValues values = shown(settings);
    values.entries[row.field] = row.text;
    ApplyOptions(values, settings);
    // Picks the settings field that belongs to the row. "Port" is the fall-through, so a row for a
    // further field needs its own branch here.
    const std::int32_t stored = std::string(row.field) == "Oben"        ? settings.block.marginTop
                                : std::string(row.field) == "Abstand"   ? settings.block.busbarSpacing
                                : std::string(row.field) == "Titelsize" ? settings.block.titleTextHeight
                                                                        : settings.block.databasePort;
    EXPECT_EQ(stored, row.stored) << row.field << " " << row.text;
  }
}

// Regression: a number too large for its 32-bit field was stored as its low 32 bits (250200250 mm became
// -179296479,6 mm). Such a value is found with a message naming the field's range, and nothing is stored;
// the bounds themselves fit.
TEST(OptionsValues, NumbersOutsideTheirFieldAreFoundAndNothingIsStored) {
  struct Case {
    const char* field;
    const char* text;
    const char* range;  // null: fits
  };
  // Lengths reach their limit in tenths: "214748364,7" is 2147483647, the largest 32-bit value,
  // and "214748364,8" is one too many. "Pfade", "Port" and "Titelsize" are unscaled and take the
  // full range as it stands. The range is searched for as part of the message, so a row may give
  // just one end of it.
  const Case cases[] = {
      {"Oben", "250200250", "von -214748364,8 bis 214748364,7"},
      {"Oben", "214748364,8", "von -214748364,8"},
      {"Oben", "214748364,7", nullptr},
      {"Oben", "-214748364,8", nullptr},
      {"SMS_y", "-214748364,9", "bis 214748364,7"},
      {"Breite", "99999999999999999999", "bis"},
      {"Pfade", "2147483648", "von -2147483648 bis 2147483647"},
      {"Port", "2147483647", nullptr},
      {"Titelsize", "-2147483649", "von -2147483648 bis 2147483647"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.field) + " " + row.text);
    Settings settings = defaults();
    const Settings before = settings;
    OptionsValues values = shown(settings);
    values.entries[row.field] = row.text;
    // A valid change beside the number under test. It must be stored when the number fits and
    // dropped when it does not, which shows that one bad field holds back the whole dialog.
    values.markers["Maus"] = !values.markers["Maus"];
    const std::optional<OptionRangeError> error = FindOptionOutOfRange(values);
    ApplyOptions(values, settings);
    if (row.range == nullptr) {
      EXPECT_FALSE(error.has_value());
      EXPECT_NE(settings.block.reverseMouseWheel, before.block.reverseMouseWheel);
      continue;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field, row.field);
    EXPECT_NE(error->message.find(row.range), std::string::npos) << error->message;
    // A refused number is quoted in the message, unlike the over-long texts in the next test.
    EXPECT_NE(error->message.find(row.text), std::string::npos) << error->message;
    EXPECT_EQ(std::memcmp(&settings.block, &before.block, sizeof before.block), 0);
  }
}

// A text the settings file would keep only cut (238 characters) is refused,
// naming the field and not repeating the text (it may be the password).
TEST(OptionsValues, TextsLongerThanTheSettingsKeepAreFoundAndNothingIsStored) {
  for (const char* field : {"Datei", "Passwort"}) {
    SCOPED_TRACE(field);
    // 238 characters are the most that is kept, 239 the first length refused.
    for (const std::size_t length : {238u, 239u}) {
      Settings settings = defaults();
      const Settings before = settings;
      OptionsValues values = shown(settings);
      values.entries[field] = std::string(length, 'x');
      const std::optional<OptionRangeError> error = FindOptionOutOfRange(values);
      // ApplyOptions stands first so that it has run before the strings are compared. Its result
      // only tells whether a repaint is wanted, so either string having changed also counts as
      // stored; one expression thus serves both fields.
      const bool stored =
          ApplyOptions(values, settings) ||
          settings.string(SettingsString::Password) != before.string(SettingsString::Password) ||
          settings.string(SettingsString::TitleBlockFile) != before.string(SettingsString::TitleBlockFile);
      if (length == 238u) {
        EXPECT_FALSE(error.has_value());
        EXPECT_TRUE(stored);
        continue;
      }
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->field, field);
      EXPECT_NE(error->message.find(field), std::string::npos) << error->message;
      // No run of the typed x's may turn up in the message.
      EXPECT_EQ(error->message.find("xxx"), std::string::npos) << error->message;
      EXPECT_FALSE(stored);
    }
  }
}

TEST(OptionsValues, FormatFollowsTheSheetSize) {
  Settings settings = defaults();
  // Tenths of a millimetre: 2100 by 2970 is 210 by 297 mm, which is found as format 1.
  settings.block.sheetWidth = 2100;
  settings.block.sheetHeight = 2970;
  OptionsValues a4 = LoadOptions(settings);
  EXPECT_EQ(a4.format, 1);
  // The fixed formats leave the sizes to the format rule.
  EXPECT_EQ(a4.entries.count("Breite"), 0u);
  ASSERT_TRUE(FixedFormatSize(a4.format));
  EXPECT_STREQ(FixedFormatSize(a4.format)->breite, "210,0");
  EXPECT_STREQ(FixedFormatSize(0)->hoehe, "420,0");
  EXPECT_STREQ(FixedFormatSize(2)->breite, "148,0");

  // 200 by 300 mm matches no fixed format, so the sizes come back as entries, without a decimal
  // part.
  settings.block.sheetWidth = 2000;
  settings.block.sheetHeight = 3000;
  OptionsValues custom = LoadOptions(settings);
  EXPECT_EQ(custom.format, kFormatBenutzerdefiniert);
  EXPECT_FALSE(FixedFormatSize(custom.format));
  EXPECT_EQ(custom.entries["Breite"], "200");
  EXPECT_EQ(custom.entries["Hoehe"], "300");

  // "A3" as the format rule writes it.
  custom.entries["Breite"] = FixedFormatSize(0)->breite;
  custom.entries["Hoehe"] = FixedFormatSize(0)->hoehe;
  ApplyOptions(custom, settings);
  EXPECT_EQ(settings.block.sheetWidth, 2970);
  EXPECT_EQ(settings.block.sheetHeight, 4200);
}

TEST(OptionsValues, UnchangedValuesWriteTheSameSettingsBack) {
  Settings settings = defaults();
  settings.string(SettingsString::Server) = "db.example";
  settings.string(SettingsString::Password) = "geheim";
  settings.string(SettingsString::Reserved) = "frei";
  settings.string(SettingsString::DefaultFont) = "Arial";
  settings.block.titleBlockSource = 2;
  settings.block.markerDoubleClickJumps = 0;
  const Settings before = settings;
  // False means no repaint is wanted. The memcmp covers the whole block, so a field changed by the
  // trip through text shows up even if no line here names it.
  EXPECT_FALSE(ApplyOptions(shown(settings), settings));
  EXPECT_EQ(std::memcmp(&settings.block, &before.block, sizeof settings.block), 0);
  // The reserved string is left out of this list because it is the one that does not survive.
  for (SettingsString which : {SettingsString::Server, SettingsString::User, SettingsString::Password,
                               SettingsString::TitleBlockFile, SettingsString::DefaultFont}) {
    EXPECT_EQ(settings.string(which), before.string(which));
  }
  // The spare string is dropped on every "OK".
  EXPECT_TRUE(settings.string(SettingsString::Reserved).empty());
}

TEST(OptionsValues, StringsMarkersAndChoicesAreWrittenBack) {
  Settings settings = defaults();
  OptionsValues values = shown(settings);
  // An emptied field is stored as an empty string and does not fall back to the earlier server.
  values.entries["Server"] = "";
  values.entries["User"] = "anna";
  values.entries["Passwort"] = "s3cret";
  values.markers["Maus"] = true;
  values.markers["Backup"] = false;
  values.ziel = 0;
  values.feld = 0;
  values.raster = 3;
  // A marker alone asks for no repaint.
  EXPECT_FALSE(ApplyOptions(values, settings));
  EXPECT_TRUE(settings.string(SettingsString::Server).empty());
  EXPECT_EQ(settings.string(SettingsString::User), "anna");
  EXPECT_EQ(settings.string(SettingsString::Password), "s3cret");
  EXPECT_EQ(settings.block.reverseMouseWheel, 1);
  EXPECT_EQ(settings.block.makeBackup, 0);
  EXPECT_EQ(settings.block.markerDoubleClickJumps, 0);
  EXPECT_EQ(settings.block.titleBlockSource, 0);
  EXPECT_EQ(settings.block.gridIndex, 3);

  // Any "Ziel" but the first stores 1; a changed colour asks for a repaint.
  values.ziel = 1;
  values.gridColour = RGB(1, 2, 3);
  // This second call works on the settings just written; only the target choice and the grid
  // colour have changed in the values since.
  EXPECT_TRUE(ApplyOptions(values, settings));
  EXPECT_EQ(settings.block.markerDoubleClickJumps, 1);
  EXPECT_EQ(settings.block.gridColour, RGB(1, 2, 3));
}

TEST(OptionsValues, StandardFontInAnyCaseStoresNoName) {
  Settings settings = defaults();
  // The standard font's name is recognised in any case and listed in its usual spelling.
  settings.string(SettingsString::DefaultFont) = "TIMES NEW ROMAN";
  OptionsValues values = LoadOptions(settings);
  EXPECT_EQ(values.fonts, std::vector<std::string>{"Times New Roman"});
  for (const auto& [chosen, stored] :
       {std::pair<const char*, const char*>{"times new roman", ""}, {"Times New Roman", ""}, {"Zeta", "Zeta"}}) {
    // The chosen font sits at index 1 behind another name, so the test also fails if the index is
    // ignored. Choosing the standard font stores an empty name; "Zeta" is stored as it is.
    values.fonts = {"Arial", chosen};
    values.font = 1;
    ApplyOptions(values, settings);
    EXPECT_EQ(settings.string(SettingsString::DefaultFont), stored) << chosen;
  }
}

TEST(OptionsValues, FontListStaysSortedBySignedBytesWithTheStoredFontSelected) {
  Settings settings = defaults();
  settings.string(SettingsString::DefaultFont) = "Bodoni";
  OptionsValues values = LoadOptions(settings);
  ASSERT_EQ(values.fonts, std::vector<std::string>{"Bodoni"});
  // "\xC4gypt" ("Ägypt") is negative as a signed byte and sorts first.
  for (const char* family : {"Arial", "@Gothic", "Zeta", "Arial", "", "Bodoni", "\xC4gypt", "arial"}) {
    EXPECT_EQ(FontEnumCallback(family, &values.fonts, &values.font), 1) << family;
  }
  EXPECT_EQ(values.fonts, (std::vector<std::string>{"\xC4gypt", "Arial", "Bodoni", "Zeta", "arial"}));
  // "Bodoni" began at index 0; "Arial" and the name starting with \xC4 went in before it, so the
  // index must have moved to 2 to stay on the same font.
  EXPECT_EQ(values.fonts[values.font], "Bodoni");

  // An entry without text is passed over.
  std::vector<std::string> withBlank{"", "Courier"};
  // The selection argument may be left out when there is no index to keep in step.
  FontEnumCallback("Arial", &withBlank);
  EXPECT_EQ(withBlank, (std::vector<std::string>{"", "Arial", "Courier"}));
  // A null list or a null name returns 0, the value that ends a font enumeration.
  EXPECT_EQ(FontEnumCallback("Arial", nullptr), 0);
  EXPECT_EQ(FontEnumCallback(nullptr, &withBlank), 0);
}

}  // namespace
}  // namespace kd
