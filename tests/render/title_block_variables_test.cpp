/*
 * Expands texts with GetSymStr and checks how variables, conditions, parameters, field texts,
 * placeholders and nested sections are replaced. The values come from the project, installation,
 * sheet and placed symbol that a RenderContext points to, and from the drawing passed beside it.
 * The fixture's context refers to the fixture's own records, so a test changes a record and
 * expands again to see the effect. The clock is fixed, as some results depend on today's date.
 */
#include "render/title_block_variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "platform/core/cp1252.h"
#include "platform/core/date_time.h"
#include "render/render_context.h"

namespace kd {
namespace {

// Must be given a real date, as the result of encodeDate is dereferenced straight away.
double day(int year, int month, int dayOfMonth) {
  return *encodeDate(year, month, dayOfMonth);
}

// A project with one installation of three sheets numbered 1, 3 and 12; the
// context draws sheet 3 with a placed symbol of a drawing that has options,
// parameters, field texts and alternative texts.
class SymStr : public ::testing::Test {
 protected:
  // Dates count in days, so the added 0.5 makes it noon: a comparison with "today" has to ignore
  // the time of day.
  SymStr() : clock(day(2026, 12, 14) + 0.5), scopedClock(clock) {
    CopyFixedText(std::string("Kläranlage"_w1252).c_str(), project.name);
    project.createdDate = day(2025, 3, 1);
    project.ownerText = std::make_unique<TextField>();
    SetTextField(project.ownerText.get(), "Stadtwerke");
    anlage = new Anlagendefinition;
    project.installations = anlage;
    CopyFixedText("Pumpwerk", anlage->name);
    CopyFixedText("Meier", anlage->author);
    CopyFixedText("Z-4711", anlage->drawingNumber);
    anlage->sheetCount = 3;
    Blattdefinition* previous = nullptr;
    for (std::uint32_t number : {1U, 3U, 12U}) {
      auto* sheet = new Blattdefinition;
      sheet->number = number * 256;
      sheet->previous = previous;
      // The day is the sheet's number. Sheet 3 therefore reads 03.01.2026, and the latest change
      // in the project is sheet 12's, 12.01.2026.
      sheet->changedDate = day(2026, 1, static_cast<int>(number));
      if (previous != nullptr)
        previous->next = sheet;
      else
        anlage->sheets = sheet;
      previous = sheet;
    }
    anlage->lastSheet = previous;
    // The middle sheet is the one drawn, since it has a neighbour on both sides.
    sheet = anlage->sheets->next;
    CopyFixedText("Steuerung", sheet->name);
    CopyFixedText("Halle 2", sheet->place);
    sheet->createdDate = day(2026, 2, 3);

    addOption("Licht", 0x4);
    addOption("Heizung", 0x8);
    auto* parameter = new Parameterdefinition;
    parameter->number = 2;
    SetTextField(&parameter->firstText, "Strom");
    SetTextField(&parameter->secondText, "10 A");
    drawing.parameters = parameter;
    const char fields[] = "Motor\0Pumpe\0";
    // The count leaves out the literal's own closing zero, so the block holds exactly two fields,
    // "Motor" at position 1 and "Pumpe" at position 2.
    drawing.textBlock.assign(fields, fields + sizeof(fields) - 1);

    context.project = &project;
    context.anlage = anlage;
    context.sheet = sheet;
    context.placedSymbol = &placed;
  }

  void addOption(const char* name, std::uint32_t mask) {
    auto* option = new Optionsdefinition;
    option->mask = mask;
    SetTextField(&option->text, name);
    Optionsdefinition** tail = &drawing.options;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = option;
  }

  std::string expand(const char* text, bool listFlag = false, const TUndo* undo = nullptr) {
    return GetSymStr(text, &drawing, &context, listFlag, undo);
  }

  FakeClock clock;
  ScopedClock scopedClock;
  Projektdefinition project;
  Anlagendefinition* anlage = nullptr;
  Blattdefinition* sheet = nullptr;
  GraphDaten drawing;
  SymbolListendefinition placed;
  RenderContext context;
};

TEST_F(SymStr, ReplacesVariablesFollowedByTheEndASpaceOrACarriageReturn) {
  EXPECT_EQ(expand("Blatt %Seite von %Max"), "Blatt 3 von 12");
  EXPECT_EQ(expand("%Seite\r\n%Name"), "3\r\nSteuerung");
  // A slash after a name keeps it as typed; the name at the end is taken.
  EXPECT_EQ(expand("%Seite/%Max"), "%Seite/12");
  EXPECT_EQ(expand("%Max/"), "%Max/");
  // A "!" does not end a name, so even a known variable stays as typed.
  EXPECT_EQ(expand("%Unbekannt %Heute!"), "%Unbekannt %Heute!");
}

TEST_F(SymStr, GivesEveryVariableItsValue) {
  project.customerText = std::make_unique<TextField>();
  SetTextField(project.customerText.get(), "Landkreis");
  struct Case {
    std::string text;
    std::string expanded;
  };
  // %Max is the number of the last sheet, 12, while %Anzahl is the count of sheets, 3. %Heute is
  // recognised but writes nothing here, unlike %Datum.
  const Case cases[] = {
      {"%Max", "12"},
      {"%Ort", "Halle 2"},
      {"%Von", "Meier"},
      {"%ZNR", "Z-4711"},
      {"%Anlage", "Pumpwerk"},
      {"%Anzahl", "3"},
      {"%Datum", "14.12.2026"},
      {"%Erstellt", "03.02.2026"},
      {std::string("%Geändert"_w1252), "03.01.2026"},
      {"a%Heute b", "a b"},
      {"%Name", "Steuerung"},
      {"%Next", "12"},
      {"%Prev", "1"},
      {"%Projekt", std::string("Kläranlage"_w1252)},
      {"%Seite", "3"},
      {"%Status", "Projekt wird bearbeitet"},
      {"%Owner", "Stadtwerke"},
      {"%Kunde", "Landkreis"},
      {"%PrjErstellt", "01.03.2025"},
      {"%PrjChange", "12.01.2026"},
      {"%PrjAnlagen", "1"},
      {std::string("%PrjBlätter"_w1252), "3"},
  };
  for (const Case& row : cases) EXPECT_EQ(expand(row.text.c_str()), row.expanded) << row.text;
  project.status = 1;
  EXPECT_EQ(expand("%Status"), "Projekt ist abgeschlossen");
  // The short form takes the place of the name as soon as there is one.
  CopyFixedText("PW1", anlage->shortForm);
  EXPECT_EQ(expand("%Anlage"), "PW1");
}

TEST_F(SymStr, MissingFactsGiveEmptyValuesAndNeighboursDashes) {
  context.sheet = anlage->sheets;
  EXPECT_EQ(expand("<%Prev> <%Next>"), "<%Prev> <%Next>");
  EXPECT_EQ(expand("%Prev %Next"), "--- 3");
  EXPECT_EQ(expand("%Ort|"), "%Ort|");
  EXPECT_EQ(expand("[%Ort ]"), "[ ]");
  // Without drawing and context the variables are still recognised: two empty values with their
  // spaces, then the dashes for the neighbours.
  EXPECT_EQ(GetSymStr("%Seite %Projekt %Next %Prev", nullptr, nullptr, false, nullptr), "  --- ---");
  EXPECT_EQ(GetSymStr(nullptr, nullptr, nullptr, false, nullptr), "");
  context.sheet = nullptr;
  EXPECT_EQ(expand(std::string("%Geändert %Seite %Next"_w1252).c_str()), "  ---");
}

TEST_F(SymStr, ChangedIsTodayOnScreenWhileTheSheetHasUnsavedChanges) {
  TUndo undo;
  undo.SelectHistory(sheet, false);
  std::int32_t field = 0;
  // The changed value is a local one. What counts is that the step is recorded in the history
  // selected for the sheet.
  undo.SetInt(&field, 5);
  const std::string changed(std::string("%Geändert"_w1252));
  context.onScreen = 1;
  EXPECT_EQ(expand(changed.c_str(), false, &undo), "Heute");
  context.onScreen = 0;
  EXPECT_EQ(expand(changed.c_str(), false, &undo), "03.01.2026");
  // A sheet made today shows its change date.
  context.onScreen = 1;
  sheet->createdDate = day(2026, 12, 14);
  EXPECT_EQ(expand(changed.c_str(), false, &undo), "03.01.2026");
  // A quarter of a day has a time but no day, which is shown as dashes instead of a date.
  sheet->changedDate = 0.25;
  EXPECT_EQ(expand(changed.c_str(), false, nullptr), "---------");
}

TEST_F(SymStr, ConditionsChooseByPage) {
  // Pages are stored from 0 and written from 1, so the stored 1 meets the condition "2".
  placed.page = 1;
  EXPECT_EQ(expand("%(2;Seite zwei;andere)"), "Seite zwei");
  EXPECT_EQ(expand("%(2;nur zwei)"), "nur zwei");
  placed.page = 0;
  EXPECT_EQ(expand("%(2;Seite zwei;andere)"), "andere");
  EXPECT_EQ(expand("%(2;nur zwei)"), "");
  // With more than two choices a false condition takes the last one, "z". With none, as in "%(1)",
  // nothing is written.
  EXPECT_EQ(expand("A%(2;x;y;z)B"), "AzB");
  EXPECT_EQ(expand("A%(1)B"), "AB");
  // A page number of any length is read in 32 bits, as the stored page is.
  EXPECT_EQ(expand("%(99999999999999999999;ja;nein)"), "nein");
  // Stored 2147483646 is page 2147483647, the largest signed 32-bit number.
  placed.page = 0x7FFFFFFF - 1;
  EXPECT_EQ(expand("%(2147483647;ja;nein)"), "ja");
  placed.page = 0;
  EXPECT_EQ(expand("%(4294967297;ja;nein)"), "ja");  // 2^32 + 1 wraps to page 1
  context.placedSymbol = nullptr;
  EXPECT_EQ(expand("%(1;ja;nein)"), "nein");
}

TEST_F(SymStr, ConditionsChooseByOptionName) {
  placed.options = 0x4;
  EXPECT_EQ(expand("%(\"Licht\";an;aus)"), "an");
  EXPECT_EQ(expand("%(\"Heizung\";an;aus)"), "aus");
  EXPECT_EQ(expand("%(\"Lich\";an;aus)"), "aus");
  placed.options = 0x8;
  EXPECT_EQ(expand("%(\"Licht\";an;aus)"), "aus");
  EXPECT_EQ(expand("%(\"Heizung\";an;aus)"), "an");
  // The name is turned into a mask through the drawing's options, so without a drawing the
  // condition is false although the symbol has the bit set.
  EXPECT_EQ(GetSymStr("%(\"Heizung\";an;aus)", nullptr, &context, false, nullptr), "aus");
}

TEST_F(SymStr, ParametersTakeThePlacedValueElseTheDefault) {
  EXPECT_EQ(expand("I=%<Strom>"), "I=10 A");
  auto* value = new Parameterwertdefinition;
  // The number ties the placed value to the drawing's parameter 2; the text names the parameter by
  // its first text, "Strom".
  value->number = 2;
  SetTextField(&value->value, "16 A");
  placed.parameterValues = value;
  EXPECT_EQ(expand("I=%<Strom>"), "I=16 A");
  EXPECT_EQ(expand("%<Spannung>|%<>|%<Stro>"), "||");
  SetTextField(&drawing.parameters->secondText, "");
  SetTextField(&value->value, "");
  EXPECT_EQ(expand("I=%<Strom>"), "I=");
}

TEST_F(SymStr, AlternativeTextsReplaceFieldTextsByPosition) {
  EXPECT_EQ(expand("%[Motor] M1"), "Motor M1");
  auto* alternative = new Alternativtextdefinition;
  // Index 1 is the position of "Motor" among the field texts. The entry applies once the placed
  // symbol's altText equals its value 2.
  alternative->index = 1;
  alternative->value = 2;
  SetTextField(&alternative->text, "Antrieb");
  drawing.altTexts = alternative;
  EXPECT_EQ(expand("%[Motor] M1"), "Motor M1");
  placed.altText = 2;
  EXPECT_EQ(expand("%[Motor] M1"), "Antrieb M1");
  EXPECT_EQ(expand("%[Pumpe]"), "Pumpe");
  EXPECT_EQ(expand("%[]x"), "x");
  // The placed symbol's own list is asked with value 1; a text that is not
  // a field text has position 3 (after the two field texts).
  auto* own = new Alternativtextdefinition;
  own->index = 3;
  own->value = 1;
  SetTextField(&own->text, "Sonder");
  // From here the symbol's own list is asked instead of the drawing's: "Motor" is no longer
  // replaced although altText is still 2.
  placed.altTexts = own;
  EXPECT_EQ(expand("%[Motor]/%[Ventil]"), "Motor/Sonder");
}

TEST_F(SymStr, ListAndDrawingSectionsFollowTheListFlag) {
  EXPECT_EQ(expand("a%!Nur Liste!b%:Nur Zeichnung:c", true), "aNur Listebc");
  EXPECT_EQ(expand("a%!Nur Liste!b%:Nur Zeichnung:c", false), "abNur Zeichnungc");
}

TEST_F(SymStr, PlaceholdersLookUpGroupAndKey) {
  auto* group = new Platzhaltergruppendefinition;
  std::memcpy(group->name, "SPS", 3);
  auto* entry = new Platzhalterdefinition;
  std::memcpy(entry->searchText, "E1", 2);
  SetTextField(&entry->replacement, "Eingang 1");
  group->entries = entry;
  project.placeholderGroups = group;
  EXPECT_EQ(expand("%{SPS.E1}"), "Eingang 1");
  // An unknown key, an unknown group and a name without a point all give an empty text.
  EXPECT_EQ(expand("[%{SPS.E2}][%{SPX.E1}][%{SPS}]"), "[][][]");
  EXPECT_EQ(expand("%{SPS.E1} %Seite"), "Eingang 1 3");
}

TEST_F(SymStr, NestsUpToEightSectionsAndKeepsUnclosedOnesAsTyped) {
  placed.page = 0;
  EXPECT_EQ(expand("%(1;%:ja:;nein)"), "ja");
  // Eight sections are open: the ninth opener and its closer stay as text.
  EXPECT_EQ(expand("%:%:%:%:%:%:%:%:%!x!::::::::"), "%!x!");
  EXPECT_EQ(expand("%(1;offen"), "%(1;offen");
  EXPECT_EQ(expand("%%"), "%%");
  // The first "%" stays as text and the second one starts the variable.
  EXPECT_EQ(expand("%%Seite"), "%3");
}

TEST_F(SymStr, SubstitutedValuesAreNotScannedAgain) {
  CopyFixedText("%Seite %(1;a)", sheet->name);
  EXPECT_EQ(expand("%Name"), "%Seite %(1;a)");
  // The space ends the name, so the variable is replaced inside the section and the space is kept.
  EXPECT_EQ(expand("%:%Name :"), "%Seite %(1;a) ");
  // A closer directly behind a name keeps the name as typed.
  EXPECT_EQ(expand("%:%Name:"), "%Name");
}

// A "%" inside a section that closes is gone with the section: the third
// character after it takes no variable (it once read behind the shortened
// text and threw, which stopped all drawing).
TEST_F(SymStr, APercentCutAwayWithItsSectionStartsNoVariable) {
  placed.page = 3;  // page conditions are false
  // In "%(1;%x)Seite" the false condition takes its "%" with it, so the word behind stays "Seite"
  // and does not become 3. In "%!%a!cd" the list flag keeps the section, and with it the "%".
  const struct {
    const char* text;
    bool listFlag;
    const char* shown;
  } cases[] = {
      {"%(a;%b)c", false, "c"},  {"%(a;%b)cdef", false, "cdef"}, {"%!%a!c", false, "c"},
      {"%!%a!cd", true, "%acd"}, {"%:%a:%Seite", false, "%a3"},  {"%(1;%x)Seite", false, "Seite"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(expand(test.text, test.listFlag), test.shown);
  }
}

}  // namespace
}  // namespace kd
