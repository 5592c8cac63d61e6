// The deep copies of the small lists a record carries, for the copy of a
// placed symbol or terminal point and for the editors that take lists over:
// the copy owns every entry, so changing or freeing the source later leaves
// it alone.
#include "model/editor_state.h"
#include "model/record_list.h"

namespace kd {

void EditorState::CopyAlternativtexte(const Alternativtextdefinition* source, Alternativtextdefinition** destination) {
  if (source == nullptr || destination == nullptr) return;
  // A copy of a list onto itself would free what it reads.
  if (*destination == source) return;
  DeleteAltText(destination, nullptr);
  Alternativtextdefinition* last = nullptr;
  for (const Alternativtextdefinition* entry = source; entry != nullptr; entry = entry->next) {
    // Appended behind the last copy, so a long list costs one pass.
    Alternativtextdefinition** cell = last != nullptr ? &last->next : destination;
    last = AddAltText(cell, entry->index, entry->text.c_str(), entry->value);
  }
}

void CopyBauteilIds(const IdListendefinition* source, IdListendefinition** target) {
  if (source == nullptr || target == nullptr) return;
  IdListendefinition* last = lastInList(*target);
  for (const IdListendefinition* entry = source; entry != nullptr; entry = entry->next) {
    IdListendefinition** cell = last != nullptr ? &last->next : target;
    last = AddIdListEntry(cell, entry->id);
  }
}

}  // namespace kd
