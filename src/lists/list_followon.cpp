/*
 * Creates further sheets behind a list sheet and enters them in the installation, the project tree
 * and, if wanted, the sheet tabs. PlanFollowOnSheets first works out all the numbers without a
 * sheet being made; the loop then makes one sheet per number and copies the first sheet's settings
 * to it. What ended the plan or the loop is carried in the result's outcome. The marks for changed
 * data are set once at the end, and only if a sheet was made.
 */
#include "lists/list_followon.h"

#include <string>

#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// The flags a follow-on sheet takes over: orientation and options, not the
// marks of its own state (open tab, references current).
constexpr std::uint8_t kCopiedFlags = static_cast<std::uint8_t>(~(SheetFlag::HasTab | SheetFlag::ReferencesCurrent));

}  // namespace

FollowOnResult AddListFolgeblaetter(EditorState& state, Blattdefinition* sheet, Anlagendefinition* installation,
                                    bool openTabs, long long totalRows, long long startRow, long long rowsPerSheet,
                                    const std::function<bool()>& renumberingVisible) {
  FollowOnResult result;
  if (sheet == nullptr || installation == nullptr || state.project == nullptr) {
    result.outcome = FollowOnResult::Outcome::Failed;
    return result;
  }
  // An open renumbering dialog stops the work before anything in the model has changed.
  if (renumberingVisible && renumberingVisible()) {
    result.outcome = FollowOnResult::Outcome::RenumberingOpen;
    return result;
  }
  // Without a following sheet there is no number that could block the plan.
  const std::optional<std::uint32_t> nextNumber =
      sheet->next != nullptr ? std::optional<std::uint32_t>(sheet->next->number) : std::nullopt;
  const FollowOnPlan plan = PlanFollowOnSheets(sheet->number, FollowOnStep(*sheet), nextNumber, totalRows, startRow,
                                               rowsPerSheet, sheet->kind == SheetKind::Inhaltsverzeichnis);
  switch (plan.stop) {
    case FollowOnStop::Done:
      result.outcome = FollowOnResult::Outcome::NothingToDo;
      break;
    case FollowOnStop::NoRows:
      result.outcome = FollowOnResult::Outcome::NoRows;
      break;
    case FollowOnStop::SubNumberLimit:
      result.outcome = FollowOnResult::Outcome::SubNumberLimit;
      break;
    case FollowOnStop::NumberTaken:
      result.outcome = FollowOnResult::Outcome::NumberTaken;
      break;
  }
  result.blockingNumber = plan.blockingNumber;

  const Blattdefinition& first = *sheet;
  // The plan may hold numbers even when it stopped early, so the loop runs whatever the stop
  // reason was.
  for (const std::uint32_t number : plan.numbers) {
    Blattdefinition* made = state.NewBlatt(state.project.get(), installation, true, true, first.kind);
    if (made == nullptr) {
      result.outcome = FollowOnResult::Outcome::Failed;
      break;
    }
    // The flags come before the contact mirror line below, which depends on the orientation they
    // carry.
    made->flags = static_cast<std::uint8_t>(first.flags & kCopiedFlags);
    // The returned position is used again for the tree node, so that tree and sheet list agree. A
    // negative one means that the number could not be given; the new sheet is then deleted here.
    const int position = state.MoveSheetNumber(installation, made, number, true);
    if (position < 0) {
      delete made;
      result.outcome = FollowOnResult::Outcome::Failed;
      break;
    }
    made->number = number;
    ++installation->sheetCount;
    // The contact-mirror line 200 inside the lower frame edge of the
    // orientation taken over.
    made->contactMirrorY = installation->contactMirrorLine(made->isPortrait());
    made->currentPathCount = first.currentPathCount;
    // The kind option holds the list keys, so the new sheet asks the cache for the same list as
    // the first.
    made->kindOption = first.kindOption;
    CopyFixedText(std::string(fixedText(first.name)).c_str(), made->name);
    CopyFixedText(std::string(fixedText(first.place)).c_str(), made->place);
    if (state.PListe != nullptr) {
      if (TreeElement* branch = state.installationBranch(installation, 2)) {
        if (TreeElement* node = state.PListe->Add(branch, made->name, nullptr, made->objectId, false)) {
          state.PListe->MoveZweig(node, position, nullptr);
        }
      }
    }
    if (openTabs) state.AddBlattToAnlage(installation, made);
    ++result.created;
  }
  // Sheets made before a failure stay. If the second of three cannot be made, `created` is 1, the
  // marks are set and the outcome remains Failed. Any other stop reason gives way to Created once
  // a sheet exists, while `blockingNumber` keeps its value.
  if (result.created > 0) {
    EditorState::SetBlattFlagBit2(installation, 0);
    installation->listFlags |= kListFlagSheetIndexStale;
    if (state.undoHistory != nullptr) state.undoHistory->MarkModified();
    result.installation = installation;
    if (result.outcome != FollowOnResult::Outcome::Failed) result.outcome = FollowOnResult::Outcome::Created;
  }
  return result;
}

}  // namespace kd
