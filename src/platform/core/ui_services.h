// The user-interface services that code below the windows needs: message
// boxes, beeps, file dialogs, a check-list choice and opening a URL. The Qt
// implementation lives in platform/qt; tests use a recording double with
// scripted answers, so no test ever blocks on a dialog.
//
// Texts cross this interface as UTF-8 (callers convert model texts from
// Windows-1252); paths are the system's bytes. Message-box flags and answers
// keep the Windows values, because the callers test them as such.
//
// The installed services are process-wide and not owned (see installUiServices).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/colorref.h"

namespace kd {

// Buttons (the low four bits of the flags).
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
// Icons.
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;
// Default button.
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Whether a message box with these flags asks something (more than an OK button).
inline bool isQuestion(unsigned flags) {
  return (flags & MB_TYPEMASK) != MB_OK;
}

struct FileDialogRequest {
  std::string title;
  std::string initialFolder;
  // "Projekte|*.kdr|Alle Dateien|*.*": pairs of description and pattern list.
  std::string filter;
  // 1-based index of the filter shown first.
  int filterIndex = 1;
  // Appended (with a dot) to a typed name that has no extension.
  std::string defaultExtension;
  std::string fileName;
};

struct FileDialogResult {
  std::string path;
  // 1-based index of the filter chosen.
  int filterIndex = 1;
};

// A modal choice of several lines, each with a check mark (the choice
// window of "Projekt hinzufügen" lists the installations of another file).
struct CheckListRequest {
  std::string title;    // the window's caption
  std::string heading;  // the text above the list
  std::vector<std::string> items;
  // One flag per item, the marks shown first; missing flags count as unchecked.
  std::vector<bool> checked;
};

// A font as the font dialog shows and answers it.
struct FontChoice {
  std::string name;  // Windows-1252
  int size = 8;      // points
  bool bold = false;
  bool italic = false;
  COLORREF colour = 0;
  bool operator==(const FontChoice&) const = default;
};

class UiServices {
 public:
  virtual ~UiServices() = default;
  // Shows a modal message box; returns IDOK, IDCANCEL, IDYES, IDNO, ...
  virtual int messageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  // The system's sound of the given message-box icon type (0: default beep).
  virtual void beep(unsigned type = 0) = 0;
  // nullopt when the user cancels.
  virtual std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& request) = 0;
  // The open dialog with multiple selection: every chosen path in the
  // dialog's order; nullopt when the user cancels. The default offers one.
  virtual std::optional<std::vector<std::string>> openFilesDialog(const FileDialogRequest& request) {
    std::optional<FileDialogResult> chosen = openFileDialog(request);
    if (!chosen) return std::nullopt;
    return std::vector<std::string>{chosen->path};
  }
  virtual bool openUrl(const std::string& url) = 0;
  // One flag per item as the user left the marks when confirming; nullopt
  // when the user cancels.
  virtual std::optional<std::vector<bool>> checkListChoice(const CheckListRequest& request) = 0;
  // The colour dialog, starting from `initial`; `customColours`, when
  // given, are offered as the custom colours and receive them as the user
  // left them. The chosen colour, or nullopt when the user cancels.
  virtual std::optional<COLORREF> chooseColour(COLORREF initial, std::vector<COLORREF>* customColours) = 0;
  // The font dialog with a colour: family (one of the installed fonts,
  // Windows-1252), size in points, bold, italic and colour (chosen through
  // chooseColour). The confirmed font, or nullopt when the user cancels
  // (also where no dialog can be shown).
  virtual std::optional<FontChoice> chooseFont(const FontChoice& /*initial*/) { return std::nullopt; }
};

// The installed services. When none is installed, a silent stand-in answers
// every question with its cancelling button (IDCANCEL, or IDNO without one),
// so nothing destructive happens by default.
UiServices& currentUiServices();
// Installs services (nullptr: back to the stand-in). Returns the previous ones.
UiServices* installUiServices(UiServices* services);

// Parses a "Name|*.ext|Name|*.a;*.b" filter into (description, patterns) pairs.
struct FileFilterEntry {
  std::string description;
  std::string patterns;
};
std::vector<FileFilterEntry> parseFileFilter(const std::string& filter);

// The extension a save dialog appends to a typed name without one while the
// filter entry `filterIndex` (1-based) is chosen: the extension that entry's
// first pattern names ("*.jpg" gives "jpg"), so that the name follows the
// chosen type; the request's default extension for an entry that names none
// ("*.*") or an index beyond the entries. Empty when the request asks for no
// default extension.
std::string defaultExtensionFor(const FileDialogRequest& request, int filterIndex);

}  // namespace kd
