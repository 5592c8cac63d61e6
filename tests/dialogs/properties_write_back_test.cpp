// The properties dialog's write-back step without the dialog: the recorder
// state of each policy while the frame writes and the one it found
// afterwards, a write-back that fails halfway, and the generated lists a
// change without an undo step leaves out of date.
#include "dialogs/logic/properties_write_back.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/logic/properties_dispatch.h"
#include "lists/list_generator.h"

namespace kd {
namespace {

class PropertiesWriteBack : public test::DialogFixture {};

TEST_F(PropertiesWriteBack, ARecordingKindIsOneStepAndTheRecorderIsGivenBackAsFound) {
  struct Case {
    std::uint8_t kind;
    ObjectOrigin origin;
    bool suspendedWhileWriting;
    bool enabledWhileWriting;
  };
  for (const Case& run : {Case{1, ObjectOrigin::Project, false, true}, Case{11, ObjectOrigin::Project, true, true},
                          Case{3, ObjectOrigin::Library, false, false}}) {
    SCOPED_TRACE(static_cast<int>(run.kind));
    bool suspended = false;
    bool enabled = false;
    const std::uint32_t step = undo().currentStep();
    CommitPropertiesWriteBack(editor, host, run.kind, run.origin, [&](WriteBackResult& result) {
      suspended = undo().isSuspended();
      enabled = undo().isEnabled();
      undo().SetInt(&first->x, first->x + 10);
      undo().SetInt(&first->y, first->y + 10);
      result.changed = true;
    });
    EXPECT_EQ(suspended, run.suspendedWhileWriting);
    EXPECT_EQ(enabled, run.enabledWhileWriting);
    EXPECT_FALSE(undo().isSuspended());
    EXPECT_TRUE(undo().isEnabled());
    EXPECT_EQ(undo().groupDepth(), 0);
    EXPECT_EQ(undo().currentStep(), step + (run.kind == 1 ? 1u : 0u));
  }
}

// A frame whose write-back throws after its first change: the change is
// taken back, no group stays open and the recorder is as it was.
TEST_F(PropertiesWriteBack, AWriteBackThatFailsHalfwayLeavesNothingBehind) {
  const std::int32_t x = first->x;
  const std::uint32_t step = undo().currentStep();
  EXPECT_THROW(CommitPropertiesWriteBack(editor, host, 1, ObjectOrigin::Project,
                                         [&](WriteBackResult&) {
                                           undo().SetInt(&first->x, x + 10);
                                           throw std::runtime_error("halfway");
                                         }),
               std::runtime_error);
  EXPECT_EQ(first->x, x);
  EXPECT_EQ(undo().currentStep(), step);
  EXPECT_EQ(undo().currentStepLimit(), step);
  EXPECT_EQ(undo().groupDepth(), 0);
  EXPECT_FALSE(undo().isSuspended());
  EXPECT_TRUE(undo().isEnabled());
}

// A record written without an undo step leaves the change stamp where it
// was: the cached lists that show its data are marked to be built anew at
// their next use, the others stay.
TEST_F(PropertiesWriteBack, ASuspendedChangeOutdatesTheListsThatShowIt) {
  struct Case {
    std::uint8_t kind;
    bool changed;
    std::vector<std::uint8_t> outdated;
  };
  const std::uint8_t all[] = {ListenArt::ObjectList, ListenArt::TerminalPlan, ListenArt::FuseList,
                              ListenArt::PartsList};
  for (const Case& run :
       {Case{SelectionKinds::TerminalStrip, true, {ListenArt::TerminalPlan, ListenArt::PartsList}},
        Case{SelectionKinds::TerminalStrip, false, {}}, Case{SelectionKinds::Busbar, true, {ListenArt::TerminalPlan}},
        Case{SelectionKinds::Component, true, {ListenArt::PartsList}},
        Case{SelectionKinds::Sheet, true, {all, all + 4}}, Case{SelectionKinds::Installation, true, {all, all + 4}},
        Case{SelectionKinds::WireType, true, {}}, Case{SelectionKinds::Potential, true, {}}}) {
    SCOPED_TRACE(static_cast<int>(run.kind));
    auto cache = std::make_unique<ListCache>();
    for (const std::uint8_t list : all) cache->findOrAdd(installation, list, 0, 0)->data.changeStamp = 5;
    const ListCache& cached = *cache;
    editor.project->listCache = std::move(cache);
    CommitPropertiesWriteBack(editor, host, run.kind, ObjectOrigin::Project,
                              [&](WriteBackResult& result) { result.changed = run.changed; });
    std::vector<std::uint8_t> outdated;
    for (const ListCacheNode* node = cached.first(); node != nullptr; node = node->next) {
      if (node->data.changeStamp == -1) outdated.push_back(node->kind);
    }
    EXPECT_EQ(outdated, run.outdated);
  }
}

}  // namespace
}  // namespace kd
