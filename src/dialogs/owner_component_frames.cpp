// The owner, component and placeholder-group frames' widgets (see owner_component_frames.h).
#include "dialogs/owner_component_frames.h"

#include <optional>

#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "dialogs/dialog_host.h"
#include "dialogs/logic/component_frame.h"
#include "dialogs/logic/owner_frame.h"
#include "dialogs/logic/placeholder_group_frame.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "model/sheet_records.h"
#include "platform/core/ui_services.h"
#include "render/text_codes.h"

namespace kd {

namespace {

class PlaceholderGroupFrame final : public PropertyFrame {
 public:
  PlaceholderGroupFrame(TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent)
      : PropertyFrame(dialog, definition, parent) {
    if (TTaste* save = button("Speichern")) save->onClick = [this](InputControl&) { STextListe1SpeichernClick(); };
    if (TTaste* load = button("Laden")) load->onClick = [this](InputControl&) { STextListe1LadenClick(); };
  }

  // The table's visible columns, title row included, TAB-separated; the
  // control reports a file it cannot write.
  void STextListe1SpeichernClick() {
    TIconTab* table = grid("Liste");
    if (table == nullptr) return;
    pullState();
    FileDialogRequest request;
    request.filter = "Textdatei (Tabulator)|*.txt";
    // A name typed without extension still shows up under "Liste laden"'s *.txt filter.
    request.defaultExtension = "txt";
    const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
    if (!chosen || chosen->path.empty()) return;
    table->Export(chosen->path, 1);
  }

  // The host fills the table control; the rows it made come back with the
  // next pull.
  void STextListe1LadenClick() {
    TIconTab* table = grid("Liste");
    if (table == nullptr) return;
    pullState();
    if (dialog().host().importPlaceholderTable(*table)) pullState();
    pushState();
  }
};

// An owner candidate's title as the sheet shows it: the owner's designation
// for a symbol that belongs to another (its own running number is never
// given then), else its own template with the number it was drawn with.
std::string ownerCandidateTitle(const FrameContext& context, const SymbolListendefinition& candidate,
                                const Anlagendefinition* installation, const Blattdefinition* sheet) {
  const TextCodeServices codes{context.editor, nullptr};
  auto* placed = const_cast<SymbolListendefinition*>(&candidate);
  const ObjectRef* owner = candidate.owner.get();
  const bool owned = owner != nullptr && owner->objectId != 0 && owner->sheetId != 0 && owner->installationId != 0;
  std::string title = ExpandTextCodes(codes, owned ? "%O" : candidate.title.c_str(), owned ? 0 : -1, installation,
                                      sheet, placed, placed, TextCodeObject::PlacedSymbol, 0);
  // The owner's place, which the sheet writes under the designation, is no
  // part of a list entry.
  if (owned) title = title.substr(0, title.find('\n'));
  return title;
}

}  // namespace

FrameRegistration componentFrameRegistration() {
  return {ComponentFrameDefinition(), {}};
}

FrameRegistration ownerFrameRegistration() {
  return {OwnerFrameDefinition(ownerCandidateTitle), {}};
}

FrameRegistration placeholderGroupFrameRegistration() {
  FrameRegistration registration;
  registration.definition = PlaceholderGroupFrameDefinition();
  registration.createWidget = [](TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent) {
    return new PlaceholderGroupFrame(dialog, definition, parent);
  };
  return registration;
}

}  // namespace kd
