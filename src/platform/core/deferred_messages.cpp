/*
 * Collects informing boxes while the deferral stands in as the installed services, and replays
 * them later. Call take() before the deferral ends, and ShowDeferredMessages after it.
 */
#include "platform/core/deferred_messages.h"

#include <algorithm>
#include <utility>

namespace kd {

// m_installedBefore must be initialised first, as m_previous depends on it; it may stay null,
// which the destructor then reinstalls.
MessageDeferral::MessageDeferral()
    : m_installedBefore(installUiServices(nullptr)),
      // With nothing installed before, the silent stand-in answers.
      m_previous(m_installedBefore != nullptr ? *m_installedBefore : currentUiServices()) {
  installUiServices(this);
}

MessageDeferral::~MessageDeferral() {
  installUiServices(m_installedBefore);
}

std::vector<DeferredMessage> MessageDeferral::take() {
  return std::exchange(m_kept, {});
}

int MessageDeferral::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (isQuestion(flags)) {
    switch (flags & MB_TYPEMASK) {
      case MB_YESNO:
        return IDNO;
      case MB_ABORTRETRYIGNORE:
        return IDABORT;
      default:
        return IDCANCEL;
    }
  }
  DeferredMessage message{text, caption, flags};
  if (std::find(m_kept.begin(), m_kept.end(), message) == m_kept.end()) m_kept.push_back(std::move(message));
  return IDOK;
}

// While a deferral is still installed, the messages would only be kept again.
void ShowDeferredMessages(const std::vector<DeferredMessage>& messages) {
  for (const DeferredMessage& message : messages) {
    currentUiServices().messageBox(message.text, message.caption, message.flags);
  }
}

}  // namespace kd
