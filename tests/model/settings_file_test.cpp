/*
 * Checks how the settings are loaded from and saved to one binary file: a fixed block, six strings
 * and six recent paths, in that order. The fixture gives each test its own temporary folder and
 * goes through LoadSaveSettings, whose bool picks the direction: true saves, false loads. A
 * recording observer takes the place of the user interface, so the tests also see what a load
 * reports to the controls. Several tests build file images byte by byte, which ties them to the
 * exact layout. The last two tests need no file and cover the byte scrambler and the recent list.
 */
#include "model/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/core/file_io.h"

namespace kd {
namespace {

// Keeps the latest value of each notification for a later comparison. The grid index starts at -1
// to show that nothing has arrived, and a button that was never reported is missing from the map,
// so at() throws instead of passing it off as up.
class RecordingSettingsObserver : public SettingsObserver {
 public:
  void showRecentFiles(const StringList& recentFiles) override {
    ++m_recentShown;
    m_recent = recentFiles;
  }
  void setGridIndex(int index) override { m_gridIndex = index; }
  void setToolButtonDown(SettingsToolButton button, bool down) override { m_buttons[button] = down; }

  int m_recentShown = 0;
  StringList m_recent;
  int m_gridIndex = -1;
  std::map<SettingsToolButton, bool> m_buttons;
};

using Bytes = std::vector<std::uint8_t>;

// All calls of one test share m_observer, so its counter adds up over several reads and writes.
class SettingsFile : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X in place, so the pattern has to be a writable array. A failed
  // ASSERT here makes GoogleTest skip the test body.
  void SetUp() override {
    char pattern[] = "/tmp/kordala-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_folder = pattern;
    m_path = m_folder + "/Kordala.INI";
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  Settings read() {
    Settings settings;
    LoadSaveSettings(settings, false, m_observer, m_path);
    return settings;
  }
  // The same function loads into its argument, so a save works on a copy and the caller's const
  // object stays as it was.
  void write(const Settings& settings) {
    Settings copy = settings;
    LoadSaveSettings(copy, true, m_observer, m_path);
  }
  // EXPECT and not ASSERT, because a fatal GoogleTest assertion can only stand in a function
  // returning void.
  Bytes fileBytes() const {
    Bytes bytes;
    EXPECT_TRUE(readWholeFile(m_path, bytes));
    return bytes;
  }
  void writeBytes(const Bytes& bytes) { ASSERT_TRUE(writeFileThroughTemp(m_path, bytes.data(), bytes.size(), 0644)); }

  // Appends one string as the file stores it, terminator included. In a scrambled string the
  // terminator is scrambled too, so "pokel" takes six bytes and does not end in a zero byte.
  static void appendText(Bytes& out, const std::string& text, bool scrambled = false) {
    for (char character : text) {
      const auto byte = static_cast<std::uint8_t>(character);
      out.push_back(scrambled ? scrambleSettingsByte(byte) : byte);
    }
    out.push_back(scrambled ? scrambleSettingsByte(0) : 0);
  }

  std::string m_folder;
  std::string m_path;
  RecordingSettingsObserver m_observer;
};

TEST_F(SettingsFile, MissingFileGivesTheFactoryDefaultsAndWritesVersion601) {
  const Settings settings = read();
  EXPECT_EQ(settings.block.sheetHeight, 2970);
  EXPECT_EQ(settings.block.marginLeft, 200);
  EXPECT_EQ(settings.block.databasePort, 27972);
  EXPECT_EQ(settings.block.terminalLabelY, -20);
  EXPECT_EQ(settings.block.sheetBackground, 0x00DDDDEEu);
  EXPECT_EQ(settings.block.makeBackup, 1);
  EXPECT_EQ(settings.string(SettingsString::User), "root");
  EXPECT_EQ(settings.string(SettingsString::Password), "pokel");
  EXPECT_EQ(settings.recentFiles.lines(), std::vector<std::string>(6));
  // Controls: grid "10,0mm" (index 6), four buttons down, Link up; nothing read, so no menu update.
  EXPECT_EQ(m_observer.m_gridIndex, 6);
  EXPECT_TRUE(m_observer.m_buttons.at(SettingsToolButton::Gitter));
  EXPECT_TRUE(m_observer.m_buttons.at(SettingsToolButton::OB_Fang));
  EXPECT_TRUE(m_observer.m_buttons.at(SettingsToolButton::AutoVerb));
  EXPECT_TRUE(m_observer.m_buttons.at(SettingsToolButton::SizeRahmen));
  EXPECT_FALSE(m_observer.m_buttons.at(SettingsToolButton::Link));
  EXPECT_TRUE(m_observer.m_buttons.at(SettingsToolButton::ToolButton38));
  EXPECT_EQ(m_observer.m_recentShown, 0);

  write(settings);
  const Bytes bytes = fileBytes();
  // Behind the 156-byte block each string takes its length plus one: an empty one, root, the
  // password, three empty ones and six empty recent paths, 177 bytes in all.
  ASSERT_EQ(bytes.size(), 156u + 1 + 5 + 6 + 1 + 1 + 1 + 6);
  // 601 is 0x0259, stored with its low byte first.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x59, 0x02, 0x00, 0x00}));
  for (std::size_t offset = 132; offset < 156; ++offset) EXPECT_EQ(bytes[offset], 0) << offset;  // pointer slots
  Bytes strings;
  appendText(strings, "");
  appendText(strings, "root");
  appendText(strings, "pokel", true);
  for (int index = 0; index < 3 + 6; ++index) appendText(strings, "");
  EXPECT_EQ(Bytes(bytes.begin() + 156, bytes.end()), strings);
  // The search covers the whole file, so the password may not appear in plain text anywhere, not
  // just in its own place.
  const std::string content(bytes.begin(), bytes.end());
  EXPECT_EQ(content.find("pokel"), std::string::npos);

  struct stat info {};
  ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The 600 layout lacks the 32 bytes at offsets 72 to 103, so its block has 124 bytes instead of
// 156. A load has to put the later fields back at their new offsets and fill the gap with the
// label defaults.
TEST_F(SettingsFile, Version600FileGetsTheLabelDefaultsAndIsWrittenBackAs601) {
  Settings source;
  source.applyDefaults();
  source.block.sheetHeight = 4200;
  source.block.sheetBackground = 0x00123456;
  source.block.linksEnabled = 1;
  Bytes file(sizeof(Einstellungsblock));
  std::memcpy(file.data(), &source.block, sizeof source.block);
  // The old layout: bytes 0..71, then 104..155.
  file.erase(file.begin() + 72, file.begin() + 104);
  reinterpret_cast<std::int32_t*>(file.data())[0] = 600;
  const char* strings[] = {"srv", "anna", "", "fuss.kff", "", "Arial"};
  for (int index = 0; index < 6; ++index) appendText(file, strings[index], index == 2);  // the password is scrambled
  for (const char* path : {"/p/a.kdr", "", "", "", "", "/p/start.kdr"}) appendText(file, path);
  writeBytes(file);

  Settings settings = read();
  EXPECT_EQ(settings.block.version, 601);
  EXPECT_EQ(settings.block.sheetHeight, 4200);
  EXPECT_EQ(settings.block.sheetBackground, 0x00123456u);
  EXPECT_EQ(settings.block.busbarLabelY, -40);
  EXPECT_EQ(settings.block.terminalLabelX, -10);
  EXPECT_EQ(settings.block.type3LabelY, -60);
  EXPECT_EQ(settings.string(SettingsString::Password), "");
  EXPECT_EQ(settings.string(SettingsString::User), "anna");
  EXPECT_EQ(settings.string(SettingsString::DefaultFont), "Arial");
  EXPECT_EQ(settings.recentFiles[5], "/p/start.kdr");
  EXPECT_TRUE(m_observer.m_buttons.at(SettingsToolButton::Link));
  // A file was read this time, so the recent menu is filled once.
  EXPECT_EQ(m_observer.m_recentShown, 1);
  ASSERT_EQ(m_observer.m_recent.count(), 6u);
  EXPECT_EQ(m_observer.m_recent[0], "/p/a.kdr");

  write(settings);
  const Bytes written = fileBytes();
  // Both files hold the same strings, so the size grows by just the 32 bytes of the gap.
  EXPECT_EQ(written.size(), file.size() + 32);
  EXPECT_EQ(reinterpret_cast<const std::int32_t*>(written.data())[0], 601);
  EXPECT_EQ(reinterpret_cast<const std::int32_t*>(written.data())[19], -40);  // offset 76
}

// A damaged file is rejected as a whole. The first row has an intact block with sheet height 4200,
// yet the load must give 2970, so nothing read before the damage may remain.
TEST_F(SettingsFile, DamagedFileGivesTheDefaultsForEverything) {
  Settings source;
  source.applyDefaults();
  source.block.sheetHeight = 4200;
  write(source);
  const Bytes good = fileBytes();

  struct Row {
    const char* name;
    Bytes bytes;
  };
  // Ten of the twelve strings are present, so the data ends within the recent paths, behind a
  // complete block and all six settings strings.
  Bytes afterTenStrings(good.begin(), good.begin() + 156);
  for (int index = 0; index < 10; ++index) appendText(afterTenStrings, index == 2 ? "" : "x", index == 2);
  Bytes foreignVersion = good;
  foreignVersion[0] = 0x5A;  // 602
  const Row rows[] = {
      {"ends after the tenth string", afterTenStrings},
      {"foreign version word", foreignVersion},
      {"short block", Bytes(good.begin(), good.begin() + 100)},
      {"empty", Bytes()},
  };
  for (const Row& row : rows) {
    writeBytes(row.bytes);
    Settings settings;
    // The 1 must survive, because neither the defaults nor a rejected block may replace it,
    // whereas "old" gives way to the default string.
    settings.block.linksEnabled = 1;  // "not set" fields keep what they held
    settings.strings[0] = "old";
    LoadSaveSettings(settings, false, m_observer, m_path);
    EXPECT_EQ(settings.block.sheetHeight, 2970) << row.name;
    EXPECT_EQ(settings.block.linksEnabled, 1) << row.name;
    EXPECT_EQ(settings.strings[0], "") << row.name;
    EXPECT_EQ(settings.string(SettingsString::User), "root") << row.name;
    EXPECT_EQ(settings.recentFiles.lines(), std::vector<std::string>(6)) << row.name;
  }
}

// A stored string holds at most 238 characters. A longer settings string is cut to that length,
// while a recent path of 239 or more is stored empty, so the lengths 238 and 239 test both sides
// of the limit.
TEST_F(SettingsFile, StringsRoundTripAndOverlongOnesCannotShiftTheOthers) {
  Settings settings;
  settings.applyDefaults();
  settings.string(SettingsString::Password) = "";
  settings.string(SettingsString::Server) = std::string(238, 's');
  // The byte 0xDF lies above the ASCII range and must come back as it is, without a character set
  // conversion.
  settings.string(SettingsString::TitleBlockFile) = "Fu\xDF.kff";
  settings.recentFiles[0] = std::string(300, 'p');
  settings.recentFiles[1] = "/home/b.kdr";
  settings.recentFiles[2] = std::string(238, 'q');
  settings.recentFiles[3] = std::string(239, 'r');
  settings.recentFiles[5] = "/home/start.kdr";
  write(settings);

  const Settings back = read();
  EXPECT_EQ(back.string(SettingsString::Password), "");
  EXPECT_EQ(back.string(SettingsString::Server), std::string(238, 's'));
  EXPECT_EQ(back.string(SettingsString::User), "root");
  EXPECT_EQ(back.string(SettingsString::TitleBlockFile), "Fu\xDF.kff");
  // A recent path too long to store is written as an empty entry, not cut
  // to a path that names no file (it once came back as 238 'p's).
  EXPECT_EQ(back.recentFiles[0], "");
  EXPECT_EQ(back.recentFiles[1], "/home/b.kdr");
  EXPECT_EQ(back.recentFiles[2], std::string(238, 'q'));
  EXPECT_EQ(back.recentFiles[3], "");
  EXPECT_EQ(back.recentFiles[5], "/home/start.kdr");

  settings.string(SettingsString::Password) = std::string(300, 'k');
  write(settings);
  EXPECT_EQ(read().string(SettingsString::Password), std::string(238, 'k'));
}

TEST_F(SettingsFile, LivesInTheUsersSettingsFolderMadePrivately) {
  // The test environment points $XDG_CONFIG_HOME into this process's own temporary folder.
  const std::string config = std::getenv("XDG_CONFIG_HOME");
  EXPECT_EQ(settingsFilePath(), config + "/kordala/Kordala.INI");
  EXPECT_EQ(legacySettingsFilePath(), programFolder() + "Kordala.INI");
  // Neither neu nor kordala exists yet, so the save has to create both levels.
  const std::string path = m_folder + "/neu/kordala/Kordala.INI";
  Settings settings;
  settings.applyDefaults();
  LoadSaveSettings(settings, true, m_observer, path);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (const char* folder : {"/neu", "/neu/kordala"}) {
    ASSERT_EQ(::stat((m_folder + folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
}

TEST_F(SettingsFile, AnInstallationsFileIsReadOnceAndMovesToTheUsersFolder) {
  // The file beside the program (m_path here) holds an own user name.
  Settings old;
  old.applyDefaults();
  old.string(SettingsString::User) = "planer";
  write(old);
  const Bytes oldBytes = fileBytes();
  const std::string userPath = m_folder + "/config/kordala/Kordala.INI";
  Settings settings;
  // The fifth argument names the older file. With nothing at userPath the load takes its settings
  // from there and also stores them at userPath, byte for byte.
  LoadSaveSettings(settings, false, m_observer, userPath, m_path);
  EXPECT_EQ(settings.string(SettingsString::User), "planer");
  Bytes moved;
  ASSERT_TRUE(readWholeFile(userPath, moved));
  EXPECT_EQ(moved, oldBytes);
  // From now on the user's own file counts; the old one is left as it was.
  settings.string(SettingsString::User) = "neu";
  LoadSaveSettings(settings, true, m_observer, userPath, m_path);
  Settings again;
  LoadSaveSettings(again, false, m_observer, userPath, m_path);
  EXPECT_EQ(again.string(SettingsString::User), "neu");
  EXPECT_EQ(fileBytes(), oldBytes);
}

// 256 inputs with 256 different outputs mean that no byte is lost. Since a zero becomes another
// value, the end of a scrambled string can be recognised only after unscrambling.
TEST(SettingsScrambler, IsAByteBijectionThatHidesTheTerminator) {
  std::vector<bool> seen(256);
  for (int byte = 0; byte < 256; ++byte) {
    const std::uint8_t scrambled = scrambleSettingsByte(static_cast<std::uint8_t>(byte));
    EXPECT_FALSE(seen[scrambled]);
    seen[scrambled] = true;
    EXPECT_EQ(unscrambleSettingsByte(scrambled), byte);
  }
  EXPECT_NE(scrambleSettingsByte(0), 0);
}

// Only the first five entries move; the sixth keeps its place. /c comes up from third place
// without a duplicate, while the new /A pushes /e out.
TEST(RecentFiles, MoveToTheFrontComparingExactly) {
  RecordingSettingsObserver observer;
  StringList recent;
  for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/start"}) recent.add(path);
  const std::string existing = "/c";
  UpdateRecentFiles(recent, &existing, observer);
  EXPECT_EQ(recent.lines(), (std::vector<std::string>{"/c", "/a", "/b", "/d", "/e", "/start"}));
  const std::string fresh = "/A";  // case-sensitive: a new entry
  UpdateRecentFiles(recent, &fresh, observer);
  EXPECT_EQ(recent.lines(), (std::vector<std::string>{"/A", "/c", "/a", "/b", "/d", "/start"}));
  // Null adds nothing and keeps the order, but the observer is still told, which makes the third
  // call.
  UpdateRecentFiles(recent, nullptr, observer);
  EXPECT_EQ(observer.m_recentShown, 3);
  EXPECT_EQ(observer.m_recent, recent);
}

}  // namespace
}  // namespace kd
