/*
 * Answers the program's UI requests in tests from first-in, first-out queues, so steps must be
 * scripted in the order the calls come. Dialog calls other than message boxes record their request
 * before looking at their queue, which keeps even an unscripted call visible to the test.
 * ADD_FAILURE does not stop the test, so such a call still returns an answer.
 */
#include "support/scripted_ui_services.h"

#include <gtest/gtest.h>

namespace kd::test {

ScriptedUiServices::ScriptedUiServices() : m_previous(installUiServices(this)) {}

// Nested instances must end in reverse order, or this puts back a pointer to one already
// destroyed.
ScriptedUiServices::~ScriptedUiServices() {
  installUiServices(m_previous);
}

int ScriptedUiServices::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  int answer = IDOK;
  // Plain OK boxes use up answers too: with only IDYES queued, a notice followed by a question
  // gives IDYES to the notice and fails on the question.
  if (!m_answers.empty()) {
    answer = m_answers.front();
    m_answers.pop_front();
  } else if (isQuestion(flags)) {
    ADD_FAILURE() << "unscripted question: \"" << text << "\" (" << caption << ")";
    answer = IDCANCEL;
  }
  m_messages.push_back({text, caption, flags, answer});
  return answer;
}

// Open and save dialogs draw on this one queue. A queued nullopt is a scripted Cancel and does not
// fail the test.
std::optional<FileDialogResult> ScriptedUiServices::nextFileResult(const FileDialogRequest& request) {
  m_fileDialogs.push_back(request);
  if (m_fileResults.empty()) {
    ADD_FAILURE() << "unscripted file dialog: \"" << request.title << "\"";
    return std::nullopt;
  }
  auto result = std::move(m_fileResults.front());
  m_fileResults.pop_front();
  return result;
}

std::optional<FileDialogResult> ScriptedUiServices::openFileDialog(const FileDialogRequest& request) {
  return nextFileResult(request);
}

std::optional<FileDialogResult> ScriptedUiServices::saveFileDialog(const FileDialogRequest& request) {
  return nextFileResult(request);
}

std::optional<std::vector<std::string>> ScriptedUiServices::openFilesDialog(const FileDialogRequest& request) {
  m_fileDialogs.push_back(request);
  if (m_filesResults.empty()) {
    ADD_FAILURE() << "unscripted multiple-selection file dialog: \"" << request.title << "\"";
    return std::nullopt;
  }
  ScriptedPaths next = std::move(m_filesResults.front());
  m_filesResults.pop_front();
  // An empty list that was chosen comes back as an empty vector, distinct from Cancel.
  if (!next.chosen) return std::nullopt;
  return std::move(next.paths);
}

std::optional<std::vector<bool>> ScriptedUiServices::checkListChoice(const CheckListRequest& request) {
  m_checkListRequests.push_back(request);
  if (m_checkLists.empty()) {
    ADD_FAILURE() << "unscripted check-list choice: \"" << request.title << "\"";
    return std::nullopt;
  }
  auto result = std::move(m_checkLists.front());
  m_checkLists.pop_front();
  return result;
}

// The custom colours are left untouched.
std::optional<COLORREF> ScriptedUiServices::chooseColour(COLORREF initial, std::vector<COLORREF>*) {
  m_colourRequests.push_back(initial);
  if (m_colours.empty()) {
    ADD_FAILURE() << "unscripted colour dialog";
    return std::nullopt;
  }
  const std::optional<COLORREF> result = m_colours.front();
  m_colours.pop_front();
  return result;
}

std::optional<FontChoice> ScriptedUiServices::chooseFont(const FontChoice& initial) {
  m_fontRequests.push_back(initial);
  if (m_fonts.empty()) {
    ADD_FAILURE() << "unscripted font dialog";
    return std::nullopt;
  }
  std::optional<FontChoice> result = std::move(m_fonts.front());
  m_fonts.pop_front();
  return result;
}

bool ScriptedUiServices::openUrl(const std::string& url) {
  m_urls.push_back(url);
  return true;
}

}  // namespace kd::test
