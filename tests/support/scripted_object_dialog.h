// A scripted object-properties dialog for tests of the commands that use the
// dialog port: frames keep their controls' values in maps (any frame name and
// control name exists on first use), each modal run and each
// `EditObjectProperties` call takes the next scripted step, which may read
// and change the frames and answers with a result code. Every call is
// recorded. An unscripted run fails the test and answers Cancel. Never blocks.
//
// Header-only, so that only the suites that use it link the model.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mainwindow/commands/object_dialog_port.h"

namespace kd::test {

class ScriptedFrame final : public ObjectDialogFrame {
 public:
  void setText(std::string_view control, std::string text) override { texts[std::string(control)] = std::move(text); }
  std::string text(std::string_view control) const override {
    auto found = texts.find(std::string(control));
    return found == texts.end() ? std::string() : found->second;
  }
  void setChecked(std::string_view control, bool value) override { checks[std::string(control)] = value; }
  bool checked(std::string_view control) const override {
    auto found = checks.find(std::string(control));
    return found != checks.end() && found->second;
  }
  void setColor(std::string_view control, COLORREF colour) override { colours[std::string(control)] = colour; }
  COLORREF color(std::string_view control) const override {
    auto found = colours.find(std::string(control));
    return found == colours.end() ? kWhite : found->second;
  }
  void setControlEnabled(std::string_view control, bool value) override { enabled[std::string(control)] = value; }
  void setControlVisible(std::string_view control, bool value) override { shown[std::string(control)] = value; }
  void setControlTag(std::string_view control, int value) override { tags[std::string(control)] = value; }
  int controlTag(std::string_view control) const override {
    auto found = tags.find(std::string(control));
    return found == tags.end() ? 0 : found->second;
  }
  ChoiceList* choice(std::string_view control) override { return &choices[std::string(control)]; }
  ChoiceEntries& entries(const std::string& control) { return choices[control]; }
  void setVisible(bool value) override { isVisible = value; }
  bool visible() const override { return isVisible; }
  void setTag(int value) override { tag = value; }

  std::map<std::string, std::string> texts;
  std::map<std::string, bool> checks;
  std::map<std::string, COLORREF> colours;
  std::map<std::string, bool> enabled;
  std::map<std::string, bool> shown;
  std::map<std::string, int> tags;
  std::map<std::string, ChoiceEntries> choices;
  bool isVisible = false;
  int tag = 0;
};

class ScriptedDialog final : public ObjectDialog {
 public:
  // A step of a modal run: sees the dialog as the command set it up.
  using Run = std::function<int(ScriptedDialog&)>;

  explicit ScriptedDialog(std::deque<Run>* runs, std::vector<std::string>* log, std::string name)
      : m_runs(runs), m_log(log), m_name(std::move(name)) {}

  ObjectDialogFrame* frame(std::string_view name) override { return &frames[std::string(name)]; }
  ScriptedFrame& scriptedFrame(const std::string& name) { return frames[name]; }
  void place(DialogPlacement placement) override {
    placements.push_back(placement);
    m_log->push_back(m_name + (placement == DialogPlacement::MousePosition ? " place mouse" : " place centre"));
  }
  int showModal() override {
    m_log->push_back(m_name + " show");
    if (m_runs->empty()) {
      ADD_FAILURE() << "unscripted modal run of " << m_name;
      return kDialogCancel;
    }
    Run run = std::move(m_runs->front());
    m_runs->pop_front();
    m_showing = true;
    const int result = run(*this);
    m_showing = false;
    return result;
  }
  bool isShowing() const override { return m_showing || showingForTest; }

  std::map<std::string, ScriptedFrame> frames;
  std::vector<DialogPlacement> placements;
  bool showingForTest = false;

 private:
  std::deque<Run>* m_runs;
  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_showing = false;
};

class ScriptedObjectDialogPort final : public ObjectDialogPort {
 public:
  using Edit = std::function<int(ScriptedDialog&, std::uint8_t kind, void* object)>;
  struct EditCall {
    std::uint8_t kind = 0;
    void* object = nullptr;
    bool global = false;
    bool library = false;  // through EditLibraryObjectProperties
  };

  ScriptedObjectDialogPort() : m_global(&runs, &log, "global") {}

  // The next modal run of any dialog (global or temporary).
  void scriptRun(ScriptedDialog::Run run) { runs.push_back(std::move(run)); }
  void scriptResult(int result) {
    runs.push_back([result](ScriptedDialog&) { return result; });
  }
  // The next EditObjectProperties call.
  void scriptEdit(Edit edit) { edits.push_back(std::move(edit)); }
  void scriptEditResult(int result) {
    edits.push_back([result](ScriptedDialog&, std::uint8_t, void*) { return result; });
  }

  ObjectDialog* globalDialog() override {
    if (!canCreate) return nullptr;
    return &m_global;
  }
  std::unique_ptr<ObjectDialog> temporaryDialog() override {
    if (!canCreate) return nullptr;
    ++temporaryCount;
    auto dialog = std::make_unique<ScriptedDialog>(&runs, &log, "temporary");
    if (prepareTemporary) prepareTemporary(*dialog);
    return dialog;
  }
  int EditLibraryObjectProperties(ObjectDialog& dialog, std::uint8_t kind, void* object) override {
    m_library = true;
    const int result = EditObjectProperties(dialog, kind, object);
    m_library = false;
    return result;
  }
  int EditObjectProperties(ObjectDialog& dialog, std::uint8_t kind, void* object) override {
    auto& scripted = static_cast<ScriptedDialog&>(dialog);
    editCalls.push_back({kind, object, &dialog == &m_global, m_library});
    log.push_back("edit " + std::to_string(kind));
    if (edits.empty()) {
      ADD_FAILURE() << "unscripted EditObjectProperties of kind " << int(kind);
      return kDialogCancel;
    }
    Edit edit = std::move(edits.front());
    edits.pop_front();
    return edit(scripted, kind, object);
  }

  // Every frame but the ones named in missingFrames.
  bool hasFrame(std::string_view name) const override { return missingFrames.count(name) == 0; }

  ScriptedDialog& global() { return m_global; }
  std::size_t unusedSteps() const { return runs.size() + edits.size(); }
  std::set<std::string, std::less<>> missingFrames;

  bool canCreate = true;
  int temporaryCount = 0;
  std::function<void(ScriptedDialog&)> prepareTemporary;
  std::deque<ScriptedDialog::Run> runs;
  std::deque<Edit> edits;
  std::vector<EditCall> editCalls;
  std::vector<std::string> log;

 private:
  ScriptedDialog m_global;
  bool m_library = false;
};

}  // namespace kd::test
