// TObjekt_Eigenschaften: the object-properties dialog ("Eigenschaften",
// client 289 x 405): "OK" (`Button1`, default) at 152,378, "Abbruch"
// (`Button2`, result 3) at 40,378, closing gives 2; twenty frame slots at
// 0,0 (289 x 374), at most one visible; the colour dialog `Color`. A frame
// whose shown controls need more height (the placed symbol's) makes the
// dialog taller and moves the buttons below it. The
// frames registered in its catalogue are made with it (hidden); a slot
// without a registered frame stays empty and its kinds show nothing.
//
// The values live in the Qt-free ObjectPropertiesState (state()); the
// frames bind widgets to them. The modal run goes through a runner seam:
// exec() in the program, a script in tests (runModal()).
//
// Owned by whoever made it: the application-wide instance by the main
// window's dialog host (made on first use), other instances by the command
// that made them. Holds non-owning references to the editor state, the host
// and the catalogue, which outlive it. User-interface thread only.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "dialogs/logic/object_properties_state.h"
#include "platform/core/colorref.h"

class QPushButton;

namespace kd {

class DialogHost;
class EditorState;
class FrameCatalogue;
class PropertyFrame;
class TIn;
struct SelectionState;

class TObjekt_Eigenschaften final : public QDialog, public FrameBinding {
 public:
  TObjekt_Eigenschaften(EditorState& editor, DialogHost& host, const FrameCatalogue& catalogue,
                        QWidget* parent = nullptr);
  ~TObjekt_Eigenschaften() override;

  EditorState& editor() const { return m_editor; }
  DialogHost& host() const { return m_host; }
  ObjectPropertiesState& state() { return m_state; }
  const ObjectPropertiesState& state() const { return m_state; }

  QPushButton* Button1 = nullptr;  // "OK"
  QPushButton* Button2 = nullptr;  // "Abbruch"

  // The frame widget of a slot, or null when none is registered.
  PropertyFrame* frame(FrameSlot slot) const { return m_frames[static_cast<std::size_t>(slot)]; }

  // What the call in progress edits; the driver sets it before the fill,
  // the frames' handlers read it through context(). Commands that fill a
  // frame themselves leave kind 0 and no object.
  struct EditCall {
    std::uint8_t kind = 0;
    void* object = nullptr;
    ObjectOrigin origin = ObjectOrigin::Project;
    const SelectionState* selection = nullptr;
  };
  void setEditCall(const EditCall& call) { m_call = call; }
  const EditCall& editCall() const { return m_call; }
  FrameContext context(FrameSlot slot);
  // FrameBinding: the frames' widgets are bound to this instance.
  ObjectPropertiesState& frameStates() override { return m_state; }
  FrameContext frameContext(FrameSlot slot) override { return context(slot); }

  // Shows the frames whose state is visible and hides the others, with
  // their values pushed into the widgets; pulls every frame's widgets back.
  void pushFrames();
  void pullFrames();
  // Sizes the dialog to the shown frame: 289 x 405, taller when the frame's
  // shown controls reach below its 374 pixels (pushFrames calls it).
  void fitToFrame();

  // The colour dialog `Color`: the chosen colour, or nullopt when cancelled.
  // The dialog's custom colours are kept between calls of this instance.
  std::optional<COLORREF> Color(COLORREF initial);

  // The modal run: FormShow, then the runner, or exec() without one.
  // Returns the result code (1 OK, 2 closed, 3 "Abbruch").
  using Runner = std::function<int(TObjekt_Eigenschaften& dialog)>;
  void setRunner(Runner runner) { m_runner = std::move(runner); }
  int runModal();
  // Whether a modal run is in progress.
  bool running() const { return m_inRun; }

  // Form handlers.
  void FormShow();
  void FormActivate();
  void FormDestroy();
  // OK: refuses (keeping the dialog open) a sheet number that the sheet
  // frame's kind cannot take; otherwise closes with 1.
  void Button1Click();
  // Focuses the enabled, visible TIn with the lowest tab order among the
  // visible frame's direct children; returns it (null: no change).
  TIn* FocusFirstInput();

  void reject() override;  // closing the window: result 2

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  EditorState& m_editor;
  DialogHost& m_host;
  ObjectPropertiesState m_state;
  std::array<PropertyFrame*, kFrameSlotCount> m_frames{};
  std::vector<COLORREF> m_customColours;
  EditCall m_call;
  Runner m_runner;
  bool m_inRun = false;
  bool m_formShown = false;  // FormShow ran for the run in progress
};

}  // namespace kd
