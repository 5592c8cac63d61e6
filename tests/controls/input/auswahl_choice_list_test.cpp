#include "controls/input/auswahl_choice_list.h"

#include <gtest/gtest.h>

#include <string>

namespace kd {
namespace {

// The model fills the window's choice fields through ChoiceList, with the
// semantics of its own store (ChoiceEntries): the first entry and an entry
// added as the default become current.
TEST(TAuswahlChoices, KeepsTheModelsChoiceListSemantics) {
  TAuswahl field;
  TAuswahlChoices choices(field);
  ChoiceList& list = choices;
  EXPECT_EQ(list.GetIndex(), -1);
  EXPECT_EQ(list.GetIndexZeiger(), 0);
  EXPECT_EQ(list.AddDaten("Keine Zuordnung", 0, false), 0);
  EXPECT_EQ(list.AddDaten("X1", 11, false), 1);
  EXPECT_EQ(list.GetIndex(), 0);
  EXPECT_EQ(list.AddDaten("X2", 12, true), 2);
  EXPECT_EQ(list.GetIndex(), 2);
  EXPECT_EQ(list.GetIndexZeiger(), 12);
  list.SetDaten(1, "X1a", 21);
  list.SetIndex(1);
  EXPECT_EQ(list.GetIndexZeiger(), 21);
  list.DelListe(1);
  EXPECT_EQ(list.GetCount(), 2);
  list.DelListe(-1);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetIndex(), -1);
  list.SetEnabled(false);
  EXPECT_FALSE(field.isEnabled());
}

TEST(TAuswahlChoices, ShowsTheModelsNames) {
  TAuswahl field;
  TAuswahlChoices choices(field);
  choices.AddDaten(
      "Gr\xFC"
      "n",
      7, false);  // Windows-1252 bytes stay as they are
  ASSERT_NE(field.getString(0), nullptr);
  EXPECT_EQ(*field.getString(0), std::string("Gr\xFC"
                                             "n"));
  EXPECT_EQ(field.getZeiger(0), reinterpret_cast<void*>(7));
}

}  // namespace
}  // namespace kd
