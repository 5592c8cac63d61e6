#include "model/settings_file.h"

#include <cstring>
#include <vector>

#include "platform/core/file_io.h"
#include "platform/core/user_folders.h"

#ifndef KORDALA_DEFAULT_DB_PASSWORD
#error "KORDALA_DEFAULT_DB_PASSWORD is set by the build"
#endif

namespace kd {

namespace {

// Version-600 files lack the 32 bytes at 72..103 (label positions, reserved).
constexpr std::size_t kCommonHeadSize = 72;
constexpr std::size_t kGapOffset = 72;
constexpr std::size_t kGapSize = 32;
constexpr std::size_t kTailOffset = 104;
constexpr std::size_t kTailSize = sizeof(Einstellungsblock) - kTailOffset;
constexpr std::size_t kStringCount = 6;

void applyLabelDefaults(Einstellungsblock& block) {
  block.busbarLabelX = 0;
  block.busbarLabelY = -40;
  block.terminalLabelX = -10;
  block.terminalLabelY = -20;
  block.type3LabelX = 0;
  block.type3LabelY = -60;
  block.reserved96[0] = 0;
  block.reserved96[1] = 0;
}

// Reads the file's bytes one string at a time, as the file was written.
class SettingsReader {
 public:
  explicit SettingsReader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

  bool take(void* target, std::size_t count) {
    if (m_bytes.size() - m_offset < count) return false;
    std::memcpy(target, m_bytes.data() + m_offset, count);
    m_offset += count;
    return true;
  }

  // Up to the NUL or kSettingsStringLimit bytes; false at the end of the file.
  bool takeString(std::string& text, bool scrambled) {
    text.clear();
    for (std::size_t count = 0; count < kSettingsStringLimit; ++count) {
      if (m_offset >= m_bytes.size()) return false;
      std::uint8_t byte = m_bytes[m_offset++];
      if (scrambled) byte = unscrambleSettingsByte(byte);
      if (byte == 0) return true;
      text.push_back(static_cast<char>(byte));
    }
    return true;
  }

 private:
  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_offset = 0;
};

bool readSettings(const std::string& path, Settings& result) {
  std::vector<std::uint8_t> bytes;
  if (!readWholeFile(path, bytes)) return false;
  SettingsReader reader(bytes);
  auto* block = reinterpret_cast<std::uint8_t*>(&result.block);
  if (!reader.take(block, kCommonHeadSize)) return false;
  if (result.block.version == kSettingsVersionPrevious) {
    result.block.version = kSettingsVersion;
    applyLabelDefaults(result.block);
    if (!reader.take(block + kTailOffset, kTailSize)) return false;
  } else if (result.block.version == kSettingsVersion) {
    if (!reader.take(block + kGapOffset, kGapSize + kTailSize)) return false;
  } else {
    return false;
  }
  std::memset(result.block.stringSlots, 0, sizeof result.block.stringSlots);
  for (std::size_t index = 0; index < kStringCount; ++index) {
    const bool scrambled = index == static_cast<std::size_t>(SettingsString::Password);
    if (!reader.takeString(result.strings[index], scrambled)) return false;
  }
  result.recentFiles.clear();
  for (std::size_t index = 0; index < kRecentFileCount; ++index) {
    std::string entry;
    if (!reader.takeString(entry, false)) return false;
    result.recentFiles.add(std::move(entry));
  }
  return true;
}

// A string as the reader will take it back: up to its first NUL and never
// longer than the reader's limit, so an overlong value cannot spill into the
// strings behind it.
std::string_view storableText(const std::string& text) {
  std::string_view view(text.c_str());
  if (view.size() > kSettingsStringLimit - 1) view = view.substr(0, kSettingsStringLimit - 1);
  return view;
}

void appendString(std::vector<std::uint8_t>& out, const std::string& text, bool scrambled) {
  for (char character : storableText(text)) {
    const auto byte = static_cast<std::uint8_t>(character);
    out.push_back(scrambled ? scrambleSettingsByte(byte) : byte);
  }
  out.push_back(scrambled ? scrambleSettingsByte(0) : 0);
}

void writeSettings(const std::string& path, const Settings& settings) {
  Einstellungsblock block = settings.block;
  block.version = kSettingsVersion;
  std::memset(block.stringSlots, 0, sizeof block.stringSlots);
  std::vector<std::uint8_t> out(sizeof block);
  std::memcpy(out.data(), &block, sizeof block);
  for (std::size_t index = 0; index < kStringCount; ++index) {
    appendString(out, settings.strings[index], index == static_cast<std::size_t>(SettingsString::Password));
  }
  for (std::size_t index = 0; index < kRecentFileCount; ++index) {
    std::string path = index < settings.recentFiles.count() ? settings.recentFiles[index] : std::string();
    // A path cut to the reader's limit would name a file that does not
    // exist; one too long to store is not remembered at all.
    if (storableText(path).size() != std::string_view(path.c_str()).size()) path.clear();
    appendString(out, path, false);
  }
  // Failures are not reported: the settings of this run are then lost.
  makeFolders(folderOf(path), 0700);
  writeFileThroughTemp(path, out.data(), out.size(), 0600);
}

}  // namespace

void Settings::applyDefaults() {
  Einstellungsblock& b = block;
  b.version = kSettingsVersion;
  b.sheetHeight = 2970;
  b.sheetWidth = 2100;
  b.marginBottom = 50;
  b.marginTop = 50;
  b.marginLeft = 200;
  b.marginRight = 50;
  b.currentPathBandHeight = 50;
  b.titleTextHeight = 10;
  b.valueTextHeight = 8;
  b.connectionTextHeight = 6;
  b.currentPathTextHeight = 10;
  b.gridIndex = 6;
  b.currentPathCount = 8;
  b.editorMaxWidth = 2000;
  b.editorMaxHeight = 1000;
  b.busbarSpacing = 50;
  b.databasePort = 27972;
  applyLabelDefaults(b);
  b.sheetBackground = 0x00DDDDEE;
  b.gridColour = 0x00CDCDCD;
  b.portrait = 0;
  b.showGrid = 1;
  b.pathSnap = 1;
  b.marginIsOrigin = 1;
  b.autoConnect = 1;
  b.sizeFrame = 1;
  b.fixingEnabled = 1;
  b.titleBlockSource = 1;
  b.reserved124 = 1;
  b.deleteInvalidConnections = 1;
  b.currentPathsFromZero = 0;
  b.markerDoubleClickJumps = 1;
  b.reverseMouseWheel = 0;
  b.makeBackup = 1;
  std::memset(b.stringSlots, 0, sizeof b.stringSlots);
  strings = {};
  string(SettingsString::User) = "root";
  string(SettingsString::Password) = defaultDatabasePassword();
  recentFiles.clear();
  for (std::size_t index = 0; index < kRecentFileCount; ++index) recentFiles.add("");
}

const char* defaultDatabasePassword() {
  return KORDALA_DEFAULT_DB_PASSWORD;
}

std::string settingsFilePath() {
  return userConfigFolder() + "kordala/Kordala.INI";
}

std::string legacySettingsFilePath() {
  return programFolder() + "Kordala.INI";
}

// A byte-wise bijection (xor, then a rotation); the scrambled terminator is
// not 0, so the reader unscrambles each byte before it looks for the end.
std::uint8_t scrambleSettingsByte(std::uint8_t byte) {
  const std::uint8_t mixed = byte ^ 0xA7;
  return static_cast<std::uint8_t>((mixed << 3) | (mixed >> 5));
}

std::uint8_t unscrambleSettingsByte(std::uint8_t byte) {
  const auto rotated = static_cast<std::uint8_t>((byte >> 3) | (byte << 5));
  return rotated ^ 0xA7;
}

void UpdateRecentFiles(StringList& recentFiles, const std::string* path, SettingsObserver& observer) {
  while (recentFiles.count() < kRecentFileCount) recentFiles.add("");
  if (path) {
    constexpr std::size_t kRecentProjects = kRecentFileCount - 1;
    std::size_t found = kRecentProjects - 1;  // a new path drops the oldest entry
    for (std::size_t index = 0; index < kRecentProjects; ++index) {
      if (recentFiles[index] == *path) {
        found = index;
        break;
      }
    }
    recentFiles.remove(found);
    recentFiles.insert(0, *path);
  }
  observer.showRecentFiles(recentFiles);
  if (path) observer.hideCurrentRecentFile();
}

void LoadSaveSettings(Settings& settings, bool write, SettingsObserver& observer, const std::string& path,
                      const std::string& legacyPath) {
  if (write) {
    writeSettings(path, settings);
    return;
  }
  // Read into a copy so that a file failing half way leaves nothing of itself
  // behind: the defaults then apply to what the program held before.
  Settings candidate = settings;
  bool read = readSettings(path, candidate);
  if (!read && !fileExists(path)) {
    // An installation's settings beside the program move to the user's folder.
    read = legacyPath != path && readSettings(legacyPath, candidate);
    if (read) writeSettings(path, candidate);
  }
  if (read) {
    settings = std::move(candidate);
    UpdateRecentFiles(settings.recentFiles, nullptr, observer);
  } else {
    settings.applyDefaults();
  }
  const Einstellungsblock& block = settings.block;
  observer.setGridIndex(block.gridIndex);
  observer.setToolButtonDown(SettingsToolButton::Gitter, block.showGrid != 0);
  observer.setToolButtonDown(SettingsToolButton::OB_Fang, block.pathSnap != 0);
  observer.setToolButtonDown(SettingsToolButton::AutoVerb, block.autoConnect != 0);
  observer.setToolButtonDown(SettingsToolButton::SizeRahmen, block.sizeFrame != 0);
  observer.setToolButtonDown(SettingsToolButton::Link, block.linksEnabled != 0);
  // "Fixierung aktivieren" is a start setting of the options like the others.
  observer.setToolButtonDown(SettingsToolButton::ToolButton38, block.fixingEnabled != 0);
}

}  // namespace kd
