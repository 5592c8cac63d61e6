/*
 * Checks the two list copies, which treat their target differently: alternative texts replace what
 * the destination held, while component ids are appended behind the ids already there. The lists
 * are turned into plain vectors before comparing, so one comparison covers order, length and
 * content. The fixture holds the list heads and frees them in its destructor, so a test can stop
 * early without leaking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "model/record_factories.h"

namespace kd::test {
namespace {

struct AltRow {
  std::int32_t index;
  std::string text;
  std::int32_t value;
  bool operator==(const AltRow&) const = default;
};

std::vector<AltRow> rowsOf(const Alternativtextdefinition* list) {
  std::vector<AltRow> rows;
  for (; list != nullptr; list = list->next) rows.push_back({list->index, list->text.c_str(), list->value});
  return rows;
}

std::vector<ObjectId> idsOf(const IdListendefinition* list) {
  std::vector<ObjectId> ids;
  for (; list != nullptr; list = list->next) ids.push_back(list->id);
  return ids;
}

class ListCopies : public EditorFixture {
 protected:
  ~ListCopies() override {
    freeList(source);
    freeList(destination);
    freeList(sourceIds);
    freeList(targetIds);
  }
  Alternativtextdefinition* source = nullptr;
  Alternativtextdefinition* destination = nullptr;
  IdListendefinition* sourceIds = nullptr;
  IdListendefinition* targetIds = nullptr;
};

TEST_F(ListCopies, AlternativeTextsReplaceTheDestinationInOrderAndOwnTheirTexts) {
  AddAltText(&source, 3, "Ein", 1);
  AddAltText(&source, 3, "", 2);  // an entry without text stays one
  AddAltText(&source, 7, "Aus", 5);
  AddAltText(&destination, 9, "alt", 9);
  TUndo& undo = *editor.undoHistory;
  // An undo entry into the entry that the copy frees must not outlive it.
  undo.Group(true);
  undo.SetInt(&destination->value, 4);
  undo.Group(false);
  const std::size_t entries = undo.currentEntryCount();

  editor.CopyAlternativtexte(source, &destination);
  const std::vector<AltRow> expected = {{3, "Ein", 1}, {3, "", 2}, {7, "Aus", 5}};
  EXPECT_EQ(rowsOf(destination), expected);
  EXPECT_LE(undo.currentEntryCount(), entries);  // nothing recorded
  undo.Undo();                                   // the forgotten entry touches nothing (ASan)

  // Changing and deleting in the source afterwards shows that the destination shares neither nodes
  // nor texts with it.
  SetTextField(&source->text, "Anders");
  source->value = 77;
  editor.DeleteAltText(&source, nullptr);
  EXPECT_EQ(rowsOf(destination), expected);
}

TEST_F(ListCopies, NullListsChangeNothing) {
  AddAltText(&destination, 1, "bleibt", 1);
  editor.CopyAlternativtexte(nullptr, &destination);
  editor.CopyAlternativtexte(destination, nullptr);
  // Here source and destination are the same list, so freeing the destination first would destroy
  // what is to be copied.
  editor.CopyAlternativtexte(destination, &destination);  // onto itself
  EXPECT_EQ(rowsOf(destination), (std::vector<AltRow>{{1, "bleibt", 1}}));

  AddIdListEntry(&targetIds, 5);
  CopyBauteilIds(nullptr, &targetIds);
  CopyBauteilIds(targetIds, nullptr);
  // The braces make a vector holding the single id 5, not five ids.
  EXPECT_EQ(idsOf(targetIds), std::vector<ObjectId>{5});
}

TEST_F(ListCopies, ComponentIdsAppendInOrderBehindTheTargetsOwn) {
  for (ObjectId id : {11, 12, 13}) AddIdListEntry(&sourceIds, id);
  AddIdListEntry(&targetIds, 1);
  const std::size_t entries = editor.undoHistory->currentEntryCount();
  CopyBauteilIds(sourceIds, &targetIds);
  EXPECT_EQ(idsOf(targetIds), (std::vector<ObjectId>{1, 11, 12, 13}));
  EXPECT_EQ(editor.undoHistory->currentEntryCount(), entries);
  freeList(sourceIds);
  EXPECT_EQ(idsOf(targetIds), (std::vector<ObjectId>{1, 11, 12, 13}));
}

}  // namespace
}  // namespace kd::test
