// The program's settings and their file "Kordala.INI" beside the program: the
// options dialog's values as one fixed block (`Einstellungsblock`, stored byte
// for byte), six strings and the recent-files list.
//
// Owned by the editor state for the program's whole run; read once at start-up
// and written once when the main window closes (`LoadSaveSettings`). Plain C++:
// the controls that reading sets are reached through SettingsObserver.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/colorref.h"
#include "platform/core/string_list.h"

namespace kd {

// The settings block as stored, little-endian, lengths in tenths of a millimetre.
//
// OFFSET SIZE DESCRIPTION
//      0    4 version word: 601 (600 in files of the previous version)
//      4    4 sheet height of a new installation (long side of the paper)
//      8    4 sheet width of a new installation (short side)
//     12    4 bottom margin
//     16    4 top margin
//     20    4 left margin
//     24    4 right margin
//     28    4 height of the current-path band
//     32    4 text height for titles
//     36    4 text height for values
//     40    4 text height for connections
//     44    4 text height for current paths
//     48    4 grid: index into the grid list "Kein" .. "14,0mm"
//     52    4 number of current paths
//     56    4 largest symbol width in the symbol editor
//     60    4 largest symbol height in the symbol editor
//     64    4 busbar spacing
//     68    4 port of the database server
//     72    8 default label x, y of a busbar point
//     80    8 default label x, y of a terminal point
//     88    8 default label x, y of a new sheet object of type 3
//     96    8 reserved (two int32)
//    104    4 sheet background colour in the editor (COLORREF)
//    108    4 grid colour (COLORREF)
//    112    4 reserved
//    116    1 new sheets in portrait format
//    117    1 grid shown ("Gitter")
//    118    1 path snap ("OB_Fang")
//    119    1 the margin is the origin
//    120    1 automatic connection ("AutoVerb")
//    121    1 frame for size ("SizeRahmen")
//    122    1 fixing enabled
//    123    1 title block of a new project: 0 none, 1 built-in, 2 from the file (string 4)
//    124    1 reserved
//    125    1 delete invalid connections with their objects
//    126    1 current paths begin with 0
//    127    1 double click on a cross-reference marker: 0 properties, 1 jump to target
//    128    1 reverse the mouse wheel
//    129    1 make a backup file when saving
//    130    1 links enabled ("Link")
//    131    1 reserved
//    132   24 six pointer slots of the strings in memory: written as 0, never read
#pragma pack(push, 1)
struct Einstellungsblock {
  std::int32_t version;
  std::int32_t sheetHeight;
  std::int32_t sheetWidth;
  std::int32_t marginBottom;
  std::int32_t marginTop;
  std::int32_t marginLeft;
  std::int32_t marginRight;
  std::int32_t currentPathBandHeight;
  std::int32_t titleTextHeight;
  std::int32_t valueTextHeight;
  std::int32_t connectionTextHeight;
  std::int32_t currentPathTextHeight;
  std::int32_t gridIndex;
  std::int32_t currentPathCount;
  std::int32_t editorMaxWidth;
  std::int32_t editorMaxHeight;
  std::int32_t busbarSpacing;
  std::int32_t databasePort;
  std::int32_t busbarLabelX;
  std::int32_t busbarLabelY;
  std::int32_t terminalLabelX;
  std::int32_t terminalLabelY;
  std::int32_t type3LabelX;
  std::int32_t type3LabelY;
  std::int32_t reserved96[2];
  COLORREF sheetBackground;
  COLORREF gridColour;
  std::uint32_t reserved112;
  std::uint8_t portrait;
  std::uint8_t showGrid;
  std::uint8_t pathSnap;
  std::uint8_t marginIsOrigin;
  std::uint8_t autoConnect;
  std::uint8_t sizeFrame;
  std::uint8_t fixingEnabled;
  std::uint8_t titleBlockSource;
  std::uint8_t reserved124;
  std::uint8_t deleteInvalidConnections;
  std::uint8_t currentPathsFromZero;
  std::uint8_t markerDoubleClickJumps;
  std::uint8_t reverseMouseWheel;
  std::uint8_t makeBackup;
  std::uint8_t linksEnabled;
  std::uint8_t reserved131;
  std::uint32_t stringSlots[6];
};
#pragma pack(pop)

static_assert(sizeof(Einstellungsblock) == 156);
static_assert(offsetof(Einstellungsblock, sheetHeight) == 4);
static_assert(offsetof(Einstellungsblock, marginBottom) == 12);
static_assert(offsetof(Einstellungsblock, currentPathTextHeight) == 44);
static_assert(offsetof(Einstellungsblock, gridIndex) == 48);
static_assert(offsetof(Einstellungsblock, currentPathCount) == 52);
static_assert(offsetof(Einstellungsblock, busbarSpacing) == 64);
static_assert(offsetof(Einstellungsblock, databasePort) == 68);
static_assert(offsetof(Einstellungsblock, busbarLabelX) == 72);
static_assert(offsetof(Einstellungsblock, terminalLabelX) == 80);
static_assert(offsetof(Einstellungsblock, type3LabelX) == 88);
static_assert(offsetof(Einstellungsblock, reserved96) == 96);
static_assert(offsetof(Einstellungsblock, sheetBackground) == 104);
static_assert(offsetof(Einstellungsblock, gridColour) == 108);
static_assert(offsetof(Einstellungsblock, reserved112) == 112);
static_assert(offsetof(Einstellungsblock, portrait) == 116);
static_assert(offsetof(Einstellungsblock, showGrid) == 117);
static_assert(offsetof(Einstellungsblock, pathSnap) == 118);
static_assert(offsetof(Einstellungsblock, autoConnect) == 120);
static_assert(offsetof(Einstellungsblock, sizeFrame) == 121);
static_assert(offsetof(Einstellungsblock, titleBlockSource) == 123);
static_assert(offsetof(Einstellungsblock, deleteInvalidConnections) == 125);
static_assert(offsetof(Einstellungsblock, currentPathsFromZero) == 126);
static_assert(offsetof(Einstellungsblock, markerDoubleClickJumps) == 127);
static_assert(offsetof(Einstellungsblock, makeBackup) == 129);
static_assert(offsetof(Einstellungsblock, linksEnabled) == 130);
static_assert(offsetof(Einstellungsblock, stringSlots) == 132);

inline constexpr std::int32_t kSettingsVersion = 601;
inline constexpr std::int32_t kSettingsVersionPrevious = 600;
// A reader takes at most this many bytes of one string, its terminator included.
inline constexpr std::size_t kSettingsStringLimit = 239;
inline constexpr std::size_t kRecentFileCount = 6;

// The six strings after the block, by their position in the file.
enum class SettingsString : std::size_t {
  Server = 0,
  User = 1,
  Password = 2,
  TitleBlockFile = 3,
  Reserved = 4,
  DefaultFont = 5,
};

// Owned by the editor state. Strings are Windows-1252 bytes (empty = absent);
// recent-file paths are the system's bytes.
struct Settings {
  Einstellungsblock block{};
  std::array<std::string, 6> strings;
  // Entries 0 to 4: the most recent projects; entry 5: the project opened at start.
  StringList recentFiles;

  const std::string& string(SettingsString which) const { return strings[static_cast<std::size_t>(which)]; }
  std::string& string(SettingsString which) { return strings[static_cast<std::size_t>(which)]; }

  // The factory defaults; fields without one ("not set") keep their value.
  void applyDefaults();
};

// The tool buttons whose state the settings decide.
enum class SettingsToolButton { Gitter, OB_Fang, AutoVerb, SizeRahmen, Link, ToolButton38 };

// What reading the settings tells the main window's controls. Every call
// has a do-nothing default.
class SettingsObserver {
 public:
  virtual ~SettingsObserver() = default;
  // Shows the non-empty recent projects (entries 0 to 4) in the file menu.
  virtual void showRecentFiles(const StringList& /*recentFiles*/) {}
  // After a project file was opened or saved: its item (the first) is not
  // offered, it is the current project.
  virtual void hideCurrentRecentFile() {}
  // The grid choice `Raster`.
  virtual void setGridIndex(int /*index*/) {}
  virtual void setToolButtonDown(SettingsToolButton /*button*/, bool /*down*/) {}
};

// The build's default database password (a build setting, see CMake).
const char* defaultDatabasePassword();

// The path of the settings file: "Kordala.INI" in the user's settings folder
// (kordala/ in $XDG_CONFIG_HOME or ~/.config/).
std::string settingsFilePath();
// Where an installation of the program kept its settings before: beside the
// program. Read once when the user has none of their own.
std::string legacySettingsFilePath();

// Reads (write == false) or writes the settings file. Reading never fails: a
// missing, short or foreign file gives the factory defaults, silently; when
// the file is missing, the one at legacyPath is read instead and written at
// once to the path. Writing makes the file's folder (mode 0700)
// when missing, goes through a temporary file (mode 0600) and reports nothing.
void LoadSaveSettings(Settings& settings, bool write, SettingsObserver& observer,
                      const std::string& path = settingsFilePath(),
                      const std::string& legacyPath = legacySettingsFilePath());

// With a path: moves it to the front of the recent projects (entries 0 to 4),
// dropping the last one when the path is new; paths compare exactly. Entry 5
// (the start project) stays. Then shows the recent projects, and with a path
// hides the first item.
void UpdateRecentFiles(StringList& recentFiles, const std::string* path, SettingsObserver& observer);

// The password scrambler of the file, one byte at a time (exposed for tests).
std::uint8_t scrambleSettingsByte(std::uint8_t byte);
std::uint8_t unscrambleSettingsByte(std::uint8_t byte);

}  // namespace kd
