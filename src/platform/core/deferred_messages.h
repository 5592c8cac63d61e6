// Holding message boxes back while something must not show a window: a
// repaint may build a list whose builder reports a fault in a message box,
// but a modal box opened from inside drawing would run an event loop in the
// middle of it. While a MessageDeferral is installed, boxes that only inform
// (an OK button alone) are kept, each distinct one once, and shown later in
// the order they came; a box that asks gets the cancelling answer of the
// silent stand-in and is not kept (nothing asks while drawing). Everything
// else goes to the services installed before.
//
// User-interface thread only. A deferral installs itself for its lifetime
// and must end before the services it replaced.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ui_services.h"

namespace kd {

struct DeferredMessage {
  std::string text;
  std::string caption;
  unsigned flags = 0;
  friend bool operator==(const DeferredMessage&, const DeferredMessage&) = default;
};

class MessageDeferral final : public UiServices {
 public:
  MessageDeferral();
  ~MessageDeferral() override;
  MessageDeferral(const MessageDeferral&) = delete;
  MessageDeferral& operator=(const MessageDeferral&) = delete;

  // The boxes kept so far, in order; the deferral forgets them.
  std::vector<DeferredMessage> take();

  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void beep(unsigned type) override { m_previous.beep(type); }
  std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& request) override {
    return m_previous.openFileDialog(request);
  }
  std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& request) override {
    return m_previous.saveFileDialog(request);
  }
  bool openUrl(const std::string& url) override { return m_previous.openUrl(url); }
  std::optional<std::vector<bool>> checkListChoice(const CheckListRequest& request) override {
    return m_previous.checkListChoice(request);
  }
  std::optional<COLORREF> chooseColour(COLORREF initial, std::vector<COLORREF>* customColours) override {
    return m_previous.chooseColour(initial, customColours);
  }
  std::optional<FontChoice> chooseFont(const FontChoice& initial) override { return m_previous.chooseFont(initial); }

 private:
  UiServices* m_installedBefore;
  UiServices& m_previous;
  std::vector<DeferredMessage> m_kept;
};

// Shows the messages through the installed services, in order.
void ShowDeferredMessages(const std::vector<DeferredMessage>& messages);

}  // namespace kd
