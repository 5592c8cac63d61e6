// The Qt side of the frames of sheets, installations and the catalogue
// records (`Blatt1`, `Anlage1`, `SSchiene1`, `Potential1`, `Stift1`,
// `KLeiste1`, `Leitung1`; their logic is dialogs/logic/sheet_frames.h and
// catalogue_frames.h): the widgets' length limits and caption size, the
// fixed entries, the clickable colour panels with the dialog's colour
// dialog, the pen choices kept in line with the project's pens (one list
// with the main window's `Stiftliste`), the strip's usage table `Liste`, the
// paper-size button with `TUserdat`, and Enter in the last field moving to
// OK.
//
// RecordFrame is owned by its dialog like every frame; registerRecordFrames
// adds the seven frames to a catalogue.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/property_frame.h"

namespace kd {

class FrameCatalogue;
class TIconTab;
class TUserdat;

class RecordFrame final : public PropertyFrame {
 public:
  struct Setup {
    std::function<void(FrameState& frame)> init;          // fixed entries
    std::vector<std::pair<const char*, int>> maxLengths;  // TIn length limits
    int captionSize = 0;                                  // TIn caption points; 0 keeps the default
    std::vector<const char*> colourPanels;                // clickable colour panels
    std::vector<const char*> penChoices;                  // choices showing the pen list
    const char* lastField = nullptr;                      // Enter here moves to OK
    bool paperSizeButton = false;                         // `Edit` asks for a user paper size
    bool usageTable = false;                              // the strip's `Liste`
  };

  RecordFrame(TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent, Setup setup);

  void pushState() override;

  // `Stift1Panel2Click` on a colour panel of this frame.
  void colourPanelClick(const std::string& name);
  // `Anlage1EditClick`: asks for the user paper size in `TUserdat`.
  void Anlage1EditClick();
  // How `TUserdat` is run: exec() by default; tests script it.
  using UserdatRunner = std::function<int(TUserdat& form)>;
  void setUserdatRunner(UserdatRunner runner) { m_userdatRunner = std::move(runner); }
  // The strip's usage table `Liste` (null in other frames).
  TIconTab* Liste() const { return m_liste; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Setup m_setup;
  TIconTab* m_liste = nullptr;
  UserdatRunner m_userdatRunner;
  bool m_shown = false;  // visible at the last push
};

void registerRecordFrames(FrameCatalogue& catalogue);

}  // namespace kd
