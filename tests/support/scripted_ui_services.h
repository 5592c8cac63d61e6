// A UI-services double: it records every call and answers from a script.
// A message box that asks something (more than an OK button) with no scripted
// answer fails the test and answers IDCANCEL; an unscripted file dialog or
// check-list choice or colour dialog fails the test and answers Cancel. It never blocks.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ui_services.h"

namespace kd::test {

struct RecordedMessageBox {
  std::string text;
  std::string caption;
  unsigned flags = 0;
  int answer = 0;
};

class ScriptedUiServices final : public UiServices {
 public:
  // Installs itself for its lifetime.
  ScriptedUiServices();
  ~ScriptedUiServices() override;

  void scriptAnswer(int answer) { m_answers.push_back(answer); }
  void scriptFileDialog(std::optional<FileDialogResult> result) { m_fileResults.push_back(std::move(result)); }
  // The paths the next multiple-selection open dialog answers, or nullopt for Cancel.
  void scriptFilesDialog(std::optional<std::vector<std::string>> paths) {
    m_filesResults.push_back({paths.has_value(), paths.value_or(std::vector<std::string>{})});
  }
  // The flags a check-list choice confirms with, or nullopt for Cancel.
  void scriptCheckList(std::optional<std::vector<bool>> checked) { m_checkLists.push_back(std::move(checked)); }
  // The colour the next colour dialog answers, or nullopt for Cancel.
  void scriptColour(std::optional<COLORREF> colour) { m_colours.push_back(colour); }
  // The answer of the next font dialog, or nullopt for Cancel.
  void scriptFont(std::optional<FontChoice> font) { m_fonts.push_back(std::move(font)); }

  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void beep(unsigned type) override { m_beeps.push_back(type); }
  std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& request) override;
  std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& request) override;
  // An unscripted one fails the test and answers Cancel; recorded with fileDialogs().
  std::optional<std::vector<std::string>> openFilesDialog(const FileDialogRequest& request) override;
  bool openUrl(const std::string& url) override;
  std::optional<std::vector<bool>> checkListChoice(const CheckListRequest& request) override;
  // An unscripted colour dialog fails the test and answers Cancel.
  std::optional<COLORREF> chooseColour(COLORREF initial, std::vector<COLORREF>* customColours) override;
  // An unscripted font dialog fails the test and answers Cancel.
  std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
  // The initial font of every font dialog shown.
  const std::vector<FontChoice>& fontRequests() const { return m_fontRequests; }

  const std::vector<RecordedMessageBox>& messages() const { return m_messages; }
  const std::vector<unsigned>& beeps() const { return m_beeps; }
  const std::vector<FileDialogRequest>& fileDialogs() const { return m_fileDialogs; }
  const std::vector<std::string>& urls() const { return m_urls; }
  const std::vector<CheckListRequest>& checkListRequests() const { return m_checkListRequests; }
  // The initial colour of every colour dialog shown.
  const std::vector<COLORREF>& colourRequests() const { return m_colourRequests; }
  // Scripted answers that no call used.
  std::size_t unusedAnswers() const { return m_answers.size(); }

 private:
  std::optional<FileDialogResult> nextFileResult(const FileDialogRequest& request);

  UiServices* m_previous = nullptr;
  std::deque<int> m_answers;
  std::deque<std::optional<FileDialogResult>> m_fileResults;
  struct ScriptedPaths {
    bool chosen = false;
    std::vector<std::string> paths;
  };
  std::deque<ScriptedPaths> m_filesResults;
  std::deque<std::optional<std::vector<bool>>> m_checkLists;
  std::deque<std::optional<COLORREF>> m_colours;
  std::vector<COLORREF> m_colourRequests;
  std::deque<std::optional<FontChoice>> m_fonts;
  std::vector<FontChoice> m_fontRequests;
  std::vector<CheckListRequest> m_checkListRequests;
  std::vector<RecordedMessageBox> m_messages;
  std::vector<unsigned> m_beeps;
  std::vector<FileDialogRequest> m_fileDialogs;
  std::vector<std::string> m_urls;
};

}  // namespace kd::test
