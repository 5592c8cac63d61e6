/*
 * Keeps one process-wide pointer to the active user-interface services and, while it is null, uses
 * a built-in object that answers without showing anything. It also splits file-dialog filters into
 * pairs, from which defaultExtensionFor picks the extension of the chosen entry. The pointer is
 * neither owned nor locked, so an installed object must stay alive until another replaces it.
 */
#include "platform/core/ui_services.h"

namespace kd {

namespace {

class SilentUiServices final : public UiServices {
 public:
  int messageBox(const std::string&, const std::string&, unsigned flags) override {
    // The mask drops the icon and default-button bits, so MB_YESNO | MB_ICONQUESTION (0x24) still
    // reaches the MB_YESNO case.
    switch (flags & MB_TYPEMASK) {
      case MB_OK:
        return IDOK;
      case MB_YESNO:
        return IDNO;
      case MB_ABORTRETRYIGNORE:
        return IDABORT;
      default:
        return IDCANCEL;
    }
  }
  void beep(unsigned) override {}
  std::optional<FileDialogResult> openFileDialog(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest&) override { return std::nullopt; }
  bool openUrl(const std::string&) override { return false; }
  std::optional<std::vector<bool>> checkListChoice(const CheckListRequest&) override { return std::nullopt; }
  std::optional<COLORREF> chooseColour(COLORREF, std::vector<COLORREF>*) override { return std::nullopt; }
};

UiServices* g_installed = nullptr;

UiServices& silentServices() {
  static SilentUiServices services;
  return services;
}

}  // namespace

UiServices& currentUiServices() {
  return g_installed ? *g_installed : silentServices();
}

UiServices* installUiServices(UiServices* services) {
  UiServices* previous = g_installed;
  g_installed = services;
  // Handing this pointer back to installUiServices restores the earlier state, null included.
  return previous;
}

std::vector<FileFilterEntry> parseFileFilter(const std::string& filter) {
  std::vector<FileFilterEntry> entries;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The `<=` lets a trailing bar yield a final empty part: "A|" gives "A" and "".
  while (start <= filter.size()) {
    const std::size_t bar = filter.find('|', start);
    if (bar == std::string::npos) {
      parts.push_back(filter.substr(start));
      break;
    }
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  // A last part without a partner is dropped, so an empty filter, which splits into one empty
  // part, gives no entries.
  for (std::size_t index = 0; index + 1 < parts.size(); index += 2) {
    entries.push_back({parts[index], parts[index + 1]});
  }
  return entries;
}

std::string defaultExtensionFor(const FileDialogRequest& request, int filterIndex) {
  if (request.defaultExtension.empty()) return {};
  const std::vector<FileFilterEntry> entries = parseFileFilter(request.filter);
  if (filterIndex < 1 || static_cast<std::size_t>(filterIndex) > entries.size()) return request.defaultExtension;
  const std::string& patterns = entries[static_cast<std::size_t>(filterIndex) - 1].patterns;
  const std::string first = patterns.substr(0, patterns.find(';'));
  if (first.size() < 3 || first.compare(0, 2, "*.") != 0) return request.defaultExtension;
  const std::string extension = first.substr(2);
  // "*.*" leaves "*" and "*.tar.gz" leaves "tar.gz"; both fall back to the default.
  if (extension.find_first_of("*?.") != std::string::npos) return request.defaultExtension;
  return extension;
}

}  // namespace kd
