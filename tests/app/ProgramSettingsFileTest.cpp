/*
 * Checks how the program's settings file is found, loaded and saved, using real files in a
 * temporary folder and fake screens in place of the user interface. The fixture points the
 * configuration folder variable into that temporary folder and puts a few language files under a
 * pretend program folder. The fakes share one log, and each save entry also lists which of three
 * known keys could be read at that moment, so a test can check the order of calls and of writes
 * together. Tests prepare a file through the settings object or as raw text, run a load or save,
 * then compare the fakes, the brand settings and the bytes on disk.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/IniFile.h"
#include "app/ProgramSettingsFile.h"
#include "support/FolderWatch.h"
#include "support/MountedVolume.h"
#include "support/ProcessFiles.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // A value of nullopt removes the variable, while an empty string sets it to empty; the folder
  // tests need both cases. The old value is read before the change, since afterwards it would be
  // gone.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Asking whether the variable is set keeps "set but empty" apart from "not set", which the
    // result of qgetenv alone would blur.
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    if (value) {
      qputenv(name, QByteArray::fromStdString(*value));
    } else {
      qunsetenv(name);
    }
  }
  // Puts back the exact earlier state: a variable that was not set before is removed again, not
  // left behind as an empty one.
  ~ScopedEnv() {
    if (old_) {
      qputenv(name_, *old_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, and the destructor reads it again, so the name must outlive the
  // object. The callers pass string literals.
  const char* name_;
  std::optional<QByteArray> old_;
};

// Where a save or load of a screen happened, seen from the file: which of
// the brand controller's own keys were already there.
std::string Snapshot(vexo::IniFile& ini) {
  // Each name brings its own leading space, so a caller's "save port menu:" becomes "save port
  // menu: Language", and ends at the colon when no key is there. The names come in the order of
  // these checks, not in the order of the file.
  std::string seen;
  if (ini.ValueExists("Main", "Language")) seen += " Language";
  if (ini.ValueExists("ProgramOptions", "GasPetrolSwitchKey")) seen += " GasPetrolSwitchKey";
  if (ini.ValueExists("Main", "WindowState")) seen += " WindowState";
  return seen;
}

// A screen that keeps one section: writes the section's keys on save.
class FakeSection : public vexo::ISettingsSection {
 public:
  FakeSection(std::string name, Log& log, std::string section, std::vector<std::string> keys)
      : name_(std::move(name)), log_(log), section_(std::move(section)), keys_(std::move(keys)) {}
  void SaveSettings(vexo::IniFile& ini) override {
    // Logged before the section's own keys are written, so the entry shows what the earlier steps
    // of the save left, not what this screen adds.
    log_.push_back("save " + name_ + ":" + Snapshot(ini));
    for (const std::string& key : keys_) {
      // The value is 1 for each key, which is what the tests read back. A section built with no
      // keys writes nothing but still leaves its log entry.
      ini.WriteInteger(QString::fromStdString(section_), QString::fromStdString(key), 1);
    }
  }
  // Reads nothing from the file: the load tests check only whether and when a screen is asked.
  void LoadSettings(vexo::IniFile&) override { log_.push_back("load " + name_); }

 private:
  std::string name_;
  // A reference to the test's log, shared by all fakes of that test so that their entries fall
  // into one sequence. The log must outlive the section.
  Log& log_;
  std::string section_;
  std::vector<std::string> keys_;
};

// Stands in for the main window. Its state and visibility are public, so a test can set them
// before a load or save and read the state afterwards.
class FakeMainWindow : public vexo::IMainWindowSettings {
 public:
  explicit FakeMainWindow(Log& log) : log_(log) {}
  void SaveSettings(vexo::IniFile& ini) override {
    log_.push_back("save main window:" + Snapshot(ini));
    // One key goes to each of the two sections the brand keys also use, so a save has to merge
    // both writers into the same sections. The boolean ends up as 1 in the file.
    ini.WriteInteger("Main", "Splitter2Position", 300);
    ini.WriteBool("ProgramOptions", "AlertAboutNewVersion", true);
  }
  void LoadSettings(vexo::IniFile&) override { log_.push_back("load main window"); }
  vexo::MainWindowState GetWindowState() const override { return state; }
  void SetWindowState(vexo::MainWindowState new_state) override {
    // The state is logged as its number, so a stored WindowState of 0 shows up as "window state
    // 0".
    log_.push_back("window state " + std::to_string(static_cast<int>(new_state)));
    state = new_state;
  }
  bool IsVisible() const override { return visible; }

  vexo::MainWindowState state = vexo::MainWindowState::kNormal;
  // Hidden at first, as at program start. In that state a load takes just the language, the key
  // and the window state; a test sets this to true to have the screens load too.
  bool visible = false;

 private:
  Log& log_;
};

// Gives the settings file all it asks of the program: the current language file, the main window,
// the list of screens and the recorder. It owns none of the sections; the pointers refer to
// objects of the running test.
class FakeHost : public vexo::IProgramSettingsHost {
 public:
  FakeHost(Log& log, std::string chosen) : log_(log), chosen_(std::move(chosen)), main_window(log) {}
  std::string GetLanguageFile() override { return language_file; }
  void SetLanguageFile(const std::string& path) override {
    log_.push_back("language " + path);
    language_file = path;
  }
  // Answers at once with the path given at construction and logs nothing. Tests recognise that the
  // choice was used by finding this path in language_file.
  std::string ChooseLanguageFile() override { return chosen_; }
  vexo::IMainWindowSettings& MainWindow() override { return main_window; }
  std::vector<vexo::ISettingsSection*> ScreenSections() override { return sections; }
  vexo::ISettingsSection* RecorderFrame() override { return recorder; }

  std::string language_file;
  std::vector<vexo::ISettingsSection*> sections;
  // Null stands for a program without a recorder frame, and a save or load then has to leave that
  // step out.
  vexo::ISettingsSection* recorder = nullptr;

 private:
  Log& log_;
  std::string chosen_;

 public:
  FakeMainWindow main_window;
};

// Gives each test its own configuration and program folders, a host, and brand settings at their
// defaults. Nothing is written in the user's own configuration folder, because the variable is
// redirected before a test body runs.
class ProgramSettingsFileTest : public ::testing::Test {
 protected:
  // English.lng is the file the host "chooses". Tests that expect a stored language therefore use
  // another name, so that the fallback can be told from a value really read.
  ProgramSettingsFileTest()
      : config_home_("XDG_CONFIG_HOME", (dir.path() / "config").string()),
        host(log, (dir.path() / "program" / "Lang" / "English.lng").string()) {
    // A folder with the name of a language file, for the case where a name exists but is no file.
    // This call also makes the program and Lang folders, without which the files below could not
    // be created.
    fs::create_directories(dir.path() / "program" / "Lang" / "Folder.lng");
    for (const char* name : {"English.lng", "Polish.lng", "Deutsch.lng"}) {
      std::ofstream(dir.path() / "program" / "Lang" / name) << "Language=x\n";
    }
  }

  QString Program() const { return QString::fromStdString((dir.path() / "program").string()); }
  QString Lang() const { return QString::fromStdString((dir.path() / "program" / "Lang").string()); }
  std::string LangFile(const std::string& name) const { return (dir.path() / "program" / "Lang" / name).string(); }
  // Calling this also creates the folder when it is missing, and the path it returns ends in a
  // separator. Tests that write the settings file by hand before any Open() depend on both.
  QString Folder() const { return vexo::ProgramSettingsFile::SettingsFolder("\\QzTervalo II\\", Program()); }
  // Each call builds a new object over the same path, so two calls with the same version act like
  // two runs of the program.
  vexo::ProgramSettingsFile Open(const QString& version = "9.1.0.0") const {
    return vexo::ProgramSettingsFile(Folder(), version, Program(), Lang());
  }
  // Reads the bytes as they are on disk, past any settings object. A missing file gives an empty
  // text, so a search in it finds nothing.
  std::string FileText(const QString& version = "9.1.0.0") const {
    std::ifstream in((Folder() + "Settings " + version + ".ini").toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Declared before the variable and the host because both are built from its path. Members are
  // destroyed in reverse order, so the environment is restored before the folder is removed.
  testing_support::TempDir dir;

 private:
  ScopedEnv config_home_;

 protected:
  // Must stay above the host, which keeps a reference to it.
  Log log;
  FakeHost host;
  vexo::BrandSettings brand;
};

TEST_F(ProgramSettingsFileTest, LivesInTheBrandFolderOfTheConfigurationFolderNamedByTheVersion) {
  const vexo::ProgramSettingsFile file = Open();
  const fs::path expected = dir.path() / "config" / "QzTervalo II" / "Settings 9.1.0.0.ini";
  EXPECT_EQ(file.GetFileName().toStdString(), expected.string());
  EXPECT_TRUE(fs::is_directory(expected.parent_path()));  // made when missing
}

struct FolderCase {
  const char* name;
  std::optional<std::string> config_home;  // relative to the temporary folder when it starts without "/"
  std::string expected;                    // relative to the temporary folder
};

class SettingsFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SettingsFolderTest, HonoursTheConfigurationFolderVariable) {
  testing_support::TempDir dir;
  // Sends the ".config" fallback into the temporary folder too. Without this, the cases with an
  // unset, empty or relative variable would create a folder in the real home of whoever runs the
  // tests.
  ScopedEnv home("HOME", dir.path().string());
  std::optional<std::string> value = GetParam().config_home;
  // The temporary path is known only at run time, so "abs:" marks a value to be put under it:
  // "abs:cfg" becomes the full path of cfg there. A plain "cfg" is passed on unchanged and stays
  // relative.
  if (value && value->rfind("abs:", 0) == 0) value = (dir.path() / value->substr(4)).string();
  ScopedEnv config_home("XDG_CONFIG_HOME", value);
  const QString folder = vexo::ProgramSettingsFile::SettingsFolder("\\QzTervalo II\\", "/opt/qz");
  EXPECT_EQ(folder.toStdString(), (dir.path() / GetParam().expected).string() + "/");
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFolderTest,
                         ::testing::Values(FolderCase{"Absolute", "abs:cfg", "cfg/QzTervalo II"},
                                           FolderCase{"Unset", std::nullopt, ".config/QzTervalo II"},
                                           FolderCase{"Empty", "", ".config/QzTervalo II"},
                                           // The variable must be an absolute path; a relative one is ignored.
                                           FolderCase{"Relative", "cfg", ".config/QzTervalo II"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramSettingsFileTest, FolderThatCannotBeMadeGivesTheProgramFolder) {
  // The parent has to exist first, since opening a stream does not create folders. A plain file
  // where the brand folder should be makes the creation fail for root as well, which taking away
  // permissions would not.
  fs::create_directories(dir.path() / "config");
  std::ofstream(dir.path() / "config" / "QzTervalo II") << "a file in the way";
  EXPECT_EQ(vexo::ProgramSettingsFile::SettingsFolder("\\QzTervalo II\\", Program()), Program() + "/");
}

TEST_F(ProgramSettingsFileTest, FirstRunTakesTheChosenLanguageKey192AndAMaximisedWindow) {
  vexo::ProgramSettingsFile file = Open();
  // Set to something other than the expected result, so that the maximised window can come only
  // from the load.
  host.main_window.state = vexo::MainWindowState::kNormal;
  file.Load(brand, host);
  EXPECT_EQ(host.language_file, LangFile("English.lng"));
  EXPECT_EQ(brand.gas_petrol_switch_key, 192);
  EXPECT_EQ(host.main_window.state, vexo::MainWindowState::kMaximised);
  EXPECT_TRUE(brand.language_loaded);
  EXPECT_FALSE(fs::exists(file.GetFileName().toStdString()));  // loading writes nothing
}

TEST_F(ProgramSettingsFileTest, SaveWritesInTheFixedOrderAndFreshFolderGetsEverySection) {
  FakeSection rpm("rpm correction", log, "FormRPMCorrection", {"ChangeNeighbour", "ShowValues"});
  // A screen that stores nothing is still asked, and its entry in the log proves it.
  FakeSection calibration("autocalibration", log, "", {});
  FakeSection port("port menu", log, "Port", {"AutoSearch", "portTypuCOM", "COM_Name"});
  FakeSection indicators("indicators", log, "Indicator", {"Label1Color", "CheckBoxRPMState"});
  FakeSection map("map chart", log, "Map3D", {"Elevation3D", "Rotation3D"});
  FakeSection adaptation("auto-adaptation", log, "FormAutoAdaptacja", {"Left"});
  FakeSection options("program options", log, "ProgramOptions", {"ThemeId", "ShowLegend"});
  FakeSection recorder("recorder", log, "DataRecorder", {"Splitter1Position"});
  host.sections = {&rpm, &calibration, &port, &indicators, &map, &adaptation, &options};
  host.recorder = &recorder;
  // The folder of this path is neither the program folder nor its language folder, which shows
  // below that the save drops it and keeps the name.
  host.language_file = "/somewhere/else/Polish.lng";
  host.main_window.state = vexo::MainWindowState::kMinimised;
  brand.gas_petrol_switch_key = 65;

  vexo::ProgramSettingsFile file = Open();
  EXPECT_TRUE(file.Save(brand, host));

  // The language is written before the first screen is asked. The switch key and the window state
  // follow after the last screen in the list, so the main window and the recorder are the first to
  // see them.
  EXPECT_EQ(log, (Log{"save rpm correction: Language", "save autocalibration: Language", "save port menu: Language",
                      "save indicators: Language", "save map chart: Language", "save auto-adaptation: Language",
                      "save program options: Language", "save main window: Language GasPetrolSwitchKey WindowState",
                      "save recorder: Language GasPetrolSwitchKey WindowState"}));
  // A new object reads the result back from disk, so nothing remembered by the saving object can
  // stand in for it.
  vexo::IniFile ini(file.GetFileName());
  // "/somewhere/else/Polish.lng" is stored as the program folder plus "Polish.lng", without the
  // Lang folder. The load uses just the file name, so this path need not exist.
  EXPECT_EQ(ini.ReadString("Main", "Language", "").toStdString(), (dir.path() / "program" / "Polish.lng").string());
  EXPECT_EQ(ini.ReadInteger("Main", "WindowState", -1), 1);
  EXPECT_EQ(ini.ReadInteger("ProgramOptions", "GasPetrolSwitchKey", -1), 65);
  for (const char* section : {"Main", "ProgramOptions", "Port", "Indicator", "FormRPMCorrection", "Map3D",
                              "FormAutoAdaptacja", "DataRecorder"}) {
    EXPECT_TRUE(ini.SectionExists(section)) << section;
  }
  EXPECT_TRUE(ini.ValueExists("Main", "Splitter2Position"));
}

TEST_F(ProgramSettingsFileTest, SaveWithoutTheOptionalScreensWritesTheBrandKeys) {
  vexo::ProgramSettingsFile file = Open();
  host.language_file = LangFile("Deutsch.lng");
  file.Save(brand, host);
  // With an empty list and no recorder the main window is the only one asked, and all three brand
  // keys are there by then.
  EXPECT_EQ(log, (Log{"save main window: Language GasPetrolSwitchKey WindowState"}));
  EXPECT_NE(FileText().find("GasPetrolSwitchKey=192"), std::string::npos);
  EXPECT_NE(FileText().find("WindowState=0"), std::string::npos);
}

TEST_F(ProgramSettingsFileTest, SaveThatCannotReachTheFileSaysSoAndStillAsksEveryScreen) {
  vexo::ProgramSettingsFile file(QString::fromStdString(dir.File("blocker")), "9.1.0.0", Program(), Lang());
  std::ofstream(dir.File("blocker")) << "a file where the folder should be";
  EXPECT_FALSE(file.Save(brand, host));
  // Nothing follows the colon: with no file to be reached, none of the keys can be read back. The
  // main window is asked all the same, so a failed write does not cut the save short.
  EXPECT_EQ(log, (Log{"save main window:"}));
}

TEST_F(ProgramSettingsFileTest, SaveOnAFullDriveSaysSoAndKeepsEverySetting) {
  // The drive is a 64 KiB volume in memory, small enough to fill quickly. The test is skipped
  // where it cannot be mounted.
  const auto volume = testing_support::MountedVolume::Tmpfs(64 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  const fs::path path = volume->Root() / "Settings 9.1.0.0.ini";
  const std::string before =
      "[Main]\nWindowState=2\n\n[Firmware]\nPackagePassword=Q9z!pass\n\n[Update]\nBaseAddress=https://x.example/\n";
  // Written while there is still room. The temporary stream closes at the end of the statement, so
  // the text is on the volume before it is filled.
  std::ofstream(path, std::ios::binary) << before;
  ASSERT_TRUE(volume->FillUp());

  // The folder is given without a separator at its end here, unlike the result of Folder(), and
  // the file must be found either way.
  vexo::ProgramSettingsFile file(QString::fromStdString(volume->Root().string()), "9.1.0.0", Program(), Lang());
  FakeSection port("port menu", log, "Port", {"AutoSearch"});
  host.sections = {&port};
  host.language_file = LangFile("Deutsch.lng");
  EXPECT_FALSE(file.Save(brand, host));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  // Read through the object whose save has just failed: it must go on giving the stored values,
  // not the state of a half-finished save.
  EXPECT_EQ(file.ReadFirmwarePackagePassword(), "Q9z!pass");
  EXPECT_EQ(file.ReadUpdateServiceSettings().base_address, "https://x.example/");
}

// Closing writes every key of every screen, and the file once: one
// replacement however many keys, over a new file as over an existing one.
TEST_F(ProgramSettingsFileTest, ASaveWritesTheFileOnce) {
  FakeSection rpm("rpm correction", log, "FormRPMCorrection", {"ChangeNeighbour", "ShowValues"});
  FakeSection port("port menu", log, "Port", {"AutoSearch", "portTypuCOM", "COM_Name", "FTDI_SN", "FTDI_Desc"});
  FakeSection indicators("indicators", log, "Indicator", {"Label1Color", "Label2Color", "CheckBoxRPMState"});
  FakeSection options("program options", log, "ProgramOptions", {"ThemeId", "ShowMapCursor", "ShowLegend"});
  FakeSection recorder("recorder", log, "DataRecorder", {"Splitter1Position"});
  // Together with the main window's two keys and the three brand keys, this save sets 19 keys: 2 +
  // 5 + 3 + 3 + 1 from the screens, then 2 and 3. One write per key would show up clearly in the
  // count below.
  host.sections = {&rpm, &port, &indicators, &options};
  host.recorder = &recorder;
  host.language_file = LangFile("Polish.lng");
  // The watch has to start before the first save, and on a folder that exists; Folder() sees to
  // the latter.
  testing_support::FolderWatch watch(Folder().toStdString());
  if (!watch.why_not.empty()) GTEST_SKIP() << watch.why_not;
  const std::string name = "Settings 9.1.0.0.ini";

  vexo::ProgramSettingsFile file = Open();
  // The first round creates the file and the second replaces it. One replacement is expected each
  // time, so the count is the number since the last question, not a running total.
  for (const char* when : {"the first close", "a later close"}) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(file.Save(brand, host));
    EXPECT_EQ(watch.TimesPutInPlace(name), 1);
  }
  // Every screen saw the keys written before it, and every key is there.
  EXPECT_EQ(log.back(), "save recorder: Language GasPetrolSwitchKey WindowState");
  vexo::IniFile ini(file.GetFileName());
  EXPECT_EQ(ini.ReadInteger("Port", "FTDI_Desc", 0), 1);
  EXPECT_EQ(ini.ReadInteger("DataRecorder", "Splitter1Position", 0), 1);
  EXPECT_EQ(ini.ReadInteger("Main", "Splitter2Position", 0), 300);
  EXPECT_EQ(ini.ReadString("Main", "Language", "").toStdString(), (dir.path() / "program" / "Polish.lng").string());
}

// A settings file that cannot be read (no regular file once links are
// followed, or far larger than any settings file) is taken as no settings:
// the program starts on its defaults, and closing never writes over it.
TEST_F(ProgramSettingsFileTest, AFileThatCannotBeReadGivesTheDefaultsAndIsNeverWrittenOver) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"a link to an endless device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
      {"a file of 64 MiB",
       [](const fs::path& path) {
         // The file begins with valid settings that differ from the defaults, 0 and 65 against a
         // maximised window and key 192. Reading just its beginning would therefore fail the
         // checks too.
         std::ofstream(path, std::ios::binary) << "[Main]\nWindowState=0\n[ProgramOptions]\nGasPetrolSwitchKey=65\n";
         fs::resize_file(path, 64 * 1024 * 1024);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = (Folder() + "Settings 9.1.0.0.ini").toStdString();
    // Removes the link itself, not the device it points to. In the first round there is nothing to
    // remove, which is no error.
    fs::remove(path);
    c.make(path);
    // Looks at the link without following it, so a save that replaced the link with a regular file
    // would be noticed below. The size is taken for a regular file alone, as a device has no
    // useful one.
    const fs::file_type kind = fs::symlink_status(path).type();
    const std::uintmax_t size = kind == fs::file_type::regular ? fs::file_size(path) : 0;

    vexo::BrandSettings start;
    host.main_window.state = vexo::MainWindowState::kNormal;
    const std::optional<std::uint64_t> read_before = testing_support::BytesReadSoFar();
    vexo::ProgramSettingsFile file = Open();
    file.Load(start, host);
    EXPECT_EQ(host.language_file, LangFile("English.lng"));
    EXPECT_EQ(start.gas_petrol_switch_key, 192);
    EXPECT_EQ(host.main_window.state, vexo::MainWindowState::kMaximised);
    EXPECT_FALSE(file.Save(start, host));
    // The count spans both the load and the save. Less than 64 KiB may be read, a 1024th of the
    // large file, so its size has to be judged without reading it through. Where the system gives
    // no count, this check is left out.
    if (const std::optional<std::uint64_t> read_after = testing_support::BytesReadSoFar(); read_before && read_after) {
      EXPECT_LT(*read_after - *read_before, 64u * 1024) << "bytes read";
    }
    EXPECT_EQ(fs::symlink_status(path).type(), kind);
    if (kind == fs::file_type::symlink) {
      EXPECT_EQ(fs::read_symlink(path), "/dev/zero");
    } else {
      EXPECT_EQ(fs::file_size(path), size);
    }
  }
}

// A settings file its owner marked read-only gives its settings at start,
// and closing leaves it byte for byte, also when the program runs as root:
// the save says it could not write, after asking every screen.
TEST_F(ProgramSettingsFileTest, AClosingSaveLeavesAReadOnlyFileAsItIs) {
  const fs::path path = (Folder() + "Settings 9.1.0.0.ini").toStdString();
  const std::string before = "[Main]\nLanguage=Polish.lng\nWindowState=0\n\n[ProgramOptions]\nGasPetrolSwitchKey=65\n";
  std::ofstream(path, std::ios::binary) << before;
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  FakeSection port("port menu", log, "Port", {"AutoSearch"});
  host.sections = {&port};

  vexo::ProgramSettingsFile file = Open();
  host.main_window.visible = true;
  file.Load(brand, host);
  EXPECT_EQ(host.language_file, LangFile("Polish.lng"));
  EXPECT_EQ(brand.gas_petrol_switch_key, 65);
  EXPECT_EQ(host.main_window.state, vexo::MainWindowState::kNormal);
  // State and key now differ from the stored 0 and 65, so a save that did get through would change
  // the bytes compared below.
  host.main_window.state = vexo::MainWindowState::kMinimised;
  brand.gas_petrol_switch_key = 163;
  EXPECT_FALSE(file.Save(brand, host));
  EXPECT_EQ(log.back(), "save main window: Language GasPetrolSwitchKey WindowState");
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(ProgramSettingsFileTest, LoadInTwoPhasesTakesTheLanguageOnlyOnce) {
  FakeSection port("port menu", log, "Port", {});
  FakeSection options("program options", log, "ProgramOptions", {});
  FakeSection recorder("recorder", log, "DataRecorder", {});
  host.sections = {&port, &options};
  host.recorder = &recorder;
  vexo::ProgramSettingsFile file = Open();
  file.Ini().WriteString("Main", "Language", "/opt/qz/Polish.lng");
  file.Ini().WriteInteger("ProgramOptions", "GasPetrolSwitchKey", 120);
  file.Ini().WriteInteger("Main", "WindowState", 0);

  // Hidden main window: the language, the key and the window state only.
  file.Load(brand, host);
  // The sections and the recorder are set but do not appear, because the window is still hidden.
  // The stored folder "/opt/qz" is replaced by the program's own language folder.
  EXPECT_EQ(log, (Log{"language " + LangFile("Polish.lng"), "window state 0"}));
  EXPECT_EQ(brand.gas_petrol_switch_key, 120);

  // The file changes meanwhile; the language stays, the rest follows it.
  file.Ini().WriteString("Main", "Language", "Deutsch.lng");
  file.Ini().WriteInteger("ProgramOptions", "GasPetrolSwitchKey", 121);
  file.Ini().WriteInteger("Main", "WindowState", 1);
  log.clear();
  file.Load(brand, host);
  // No "language" entry, although the file now names Deutsch.lng: the language was settled by the
  // first load with these brand settings.
  EXPECT_EQ(log, (Log{"window state 1"}));
  EXPECT_EQ(brand.gas_petrol_switch_key, 121);

  // Shown: every screen reads its section, in the order of the save.
  host.main_window.visible = true;
  log.clear();
  file.Load(brand, host);
  EXPECT_EQ(log,
            (Log{"window state 1", "load port menu", "load program options", "load main window", "load recorder"}));
  EXPECT_EQ(host.language_file, LangFile("Polish.lng"));
}

TEST_F(ProgramSettingsFileTest, ValuesSavedAreLoadedBack) {
  host.language_file = LangFile("Deutsch.lng");
  host.main_window.state = vexo::MainWindowState::kNormal;
  brand.gas_petrol_switch_key = 163;
  Open().Save(brand, host);

  vexo::BrandSettings next_run;
  FakeHost next_host(log, LangFile("English.lng"));
  // The new host starts with another state and another language choice than the saved ones, so the
  // expected values can come only from the file.
  next_host.main_window.state = vexo::MainWindowState::kMinimised;
  Open().Load(next_run, next_host);
  EXPECT_EQ(next_host.language_file, LangFile("Deutsch.lng"));
  EXPECT_EQ(next_run.gas_petrol_switch_key, 163);
  EXPECT_EQ(next_host.main_window.state, vexo::MainWindowState::kNormal);
}

struct LanguageCase {
  const char* name;
  std::string stored;
  std::string expected_file;  // in the program's language folder
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in Test a second time.
class StoredLanguageTest : public ProgramSettingsFileTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(StoredLanguageTest, OnlyTheFileNameCountsAndAMissingFileGivesTheChoice) {
  vexo::ProgramSettingsFile file = Open();
  file.Ini().WriteString("Main", "Language", QString::fromStdString(GetParam().stored));
  file.Load(brand, host);
  EXPECT_EQ(host.language_file, LangFile(GetParam().expected_file));
}

// Both "/" and "\" separate folders, so "C:\x/y\Deutsch.lng" gives "Deutsch.lng". A path ending in
// a separator leaves an empty name, and "..\..\..\etc\passwd" leaves "passwd", which is not in the
// language folder; both end at the host's choice, English.lng. The last case needs a file system
// that tells upper from lower case.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredLanguageTest,
    ::testing::Values(LanguageCase{"NameOnly", "Polish.lng", "Polish.lng"},
                      LanguageCase{"PathOfAnotherComputer", "/home/other/qz/Polish.lng", "Polish.lng"},
                      LanguageCase{"WindowsPath", "C:\\Program Files\\QzTervalo\\Polish.lng", "Polish.lng"},
                      LanguageCase{"MixedSeparators", "C:\\x/y\\Deutsch.lng", "Deutsch.lng"},
                      LanguageCase{"ClimbingOutKeepsTheName", "../../Polish.lng", "Polish.lng"},
                      LanguageCase{"ClimbingOutToAMissingFile", "../../x", "English.lng"},
                      LanguageCase{"WindowsClimbingOut", "..\\..\\..\\etc\\passwd", "English.lng"},
                      LanguageCase{"ParentOnly", "..", "English.lng"},
                      LanguageCase{"TrailingSeparator", "/opt/qz/Lang/", "English.lng"},
                      LanguageCase{"Empty", "", "English.lng"},
                      LanguageCase{"MissingFile", "Klingon.lng", "English.lng"},
                      LanguageCase{"AFolderIsNoFile", "Folder.lng", "English.lng"},
                      LanguageCase{"CaseMatters", "polish.lng", "English.lng"}),
    [](const auto& info) { return std::string(info.param.name); });

// A Windows path as the profile calls store it, backslashes as they are:
// its file name counts like any other.
TEST_F(ProgramSettingsFileTest, AHandWrittenWindowsPathLoadsTheNamedLanguage) {
  vexo::ProgramSettingsFile file = Open();
  // Raw text, so that no writer can quote or escape the backslashes before the load sees them.
  std::ofstream(file.GetFileName().toStdString()) << "[Main]\nLanguage=C:\\Lang\\Polish.lng\n";
  file.Load(brand, host);
  EXPECT_EQ(host.language_file, LangFile("Polish.lng"));
}

// The file the previous build wrote for this version, through Qt's INI
// format, loads the same settings; a save keeps what it does not write.
TEST_F(ProgramSettingsFileTest, AFileOfThePreviousBuildLoadsTheSameSettings) {
  {
    // The block closes this object before the file is read, and sync() puts the values on disk so
    // that status() can report a failed write.
    QSettings old(Open().GetFileName(), QSettings::IniFormat);
    old.setValue("Main/Language", "/opt/Qz Tervalo, 2/Polish.lng");
    old.setValue("Main/WindowState", "0");
    old.setValue("Main/Splitter2Position", "300");
    old.setValue("ProgramOptions/GasPetrolSwitchKey", "65");
    old.setValue("Port/FTDI_Desc", "Cable, \"new\" = 2; #1");
    old.sync();
    ASSERT_EQ(old.status(), QSettings::NoError);
  }
  // Makes sure the premise holds: the comma made Qt put the value in quotes, so the load really
  // has to take quotes off.
  ASSERT_NE(FileText().find("Language=\"/opt/Qz Tervalo, 2/Polish.lng\""), std::string::npos);

  vexo::ProgramSettingsFile file = Open();
  host.main_window.state = vexo::MainWindowState::kMaximised;
  file.Load(brand, host);
  EXPECT_EQ(host.language_file, LangFile("Polish.lng"));
  EXPECT_EQ(brand.gas_petrol_switch_key, 65);
  EXPECT_EQ(host.main_window.state, vexo::MainWindowState::kNormal);

  EXPECT_TRUE(file.Save(brand, host));
  // No port screen is given to the host, so nobody writes this key. It must survive the save with
  // its quotes, semicolon and number sign intact.
  EXPECT_EQ(file.Ini().ReadString("Port", "FTDI_Desc", "").toStdString(), "Cable, \"new\" = 2; #1");
  EXPECT_EQ(file.Ini().ReadInteger("Main", "Splitter2Position", 0), 300);
  EXPECT_EQ(file.Ini().ReadString("Main", "Language", "").toStdString(),
            (dir.path() / "program" / "Polish.lng").string());
}

// A save rewrites the keys it owns in place and keeps every other line.
TEST_F(ProgramSettingsFileTest, SaveKeepsSectionsAndLinesItDoesNotOwn) {
  vexo::ProgramSettingsFile file = Open();
  std::ofstream(file.GetFileName().toStdString())
      << "; my settings\n[Update]\nBaseAddress=https://example.org/qz/\n\n[Main]\nWindowState=2\nOld=C:\\a,b\n";
  host.language_file = LangFile("Deutsch.lng");
  EXPECT_TRUE(file.Save(brand, host));
  const std::string program = (dir.path() / "program").string();
  // WindowState changes from 2 to 0 on its own line, while Language and Splitter2Position, new to
  // [Main], go to its end in the order they were written. [ProgramOptions] did not exist, so it is
  // added last after a blank line. The comment line and the unquoted value of Old stay as they
  // were.
  EXPECT_EQ(FileText(),
            "; my settings\n[Update]\nBaseAddress=https://example.org/qz/\n\n[Main]\nWindowState=0\n"
            "Old=C:\\a,b\nLanguage=" +
                program +
                "/Deutsch.lng\nSplitter2Position=300\n\n[ProgramOptions]\n"
                "GasPetrolSwitchKey=192\nAlertAboutNewVersion=1\n");
  EXPECT_EQ(file.ReadUpdateServiceSettings().base_address, "https://example.org/qz/");
}

struct KeyCase {
  const char* name;
  std::string stored;
  int expected;  // the key before the load is 200
};

class StoredKeyTest : public ProgramSettingsFileTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(StoredKeyTest, AVirtualKeyCodeOrTheCurrentKey) {
  vexo::ProgramSettingsFile file = Open();
  std::ofstream(file.GetFileName().toStdString())
      << "[ProgramOptions]\nGasPetrolSwitchKey=" << GetParam().stored << "\n";
  // Neither a stored value nor the default of 192, so a result of 200 shows that a bad value
  // leaves the current key alone.
  brand.gas_petrol_switch_key = 200;
  file.Load(brand, host);
  EXPECT_EQ(brand.gas_petrol_switch_key, GetParam().expected);
}

// Valid codes run from 1 to 254. 65728 is 65536 + 192, so cutting it to 16 bits would turn it into
// the valid key 192; the range has to be checked on the full number. Hexadecimal counts as well:
// 0x41 is 4 * 16 + 1 = 65.
INSTANTIATE_TEST_SUITE_P(Values, StoredKeyTest,
                         ::testing::Values(KeyCase{"Decimal", "65", 65}, KeyCase{"Hex", "0x41", 65},
                                           KeyCase{"Lowest", "1", 1}, KeyCase{"Highest", "254", 254},
                                           KeyCase{"Zero", "0", 200}, KeyCase{"Reserved", "255", 200},
                                           KeyCase{"Beyond16Bits", "65728", 200}, KeyCase{"Negative", "-1", 200},
                                           KeyCase{"Word", "Ctrl", 200}, KeyCase{"Empty", "", 200}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StateCase {
  const char* name;
  std::string stored;
  vexo::MainWindowState expected;
};

class StoredWindowStateTest : public ProgramSettingsFileTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StoredWindowStateTest, AWindowStateOrMaximised) {
  vexo::ProgramSettingsFile file = Open();
  std::ofstream(file.GetFileName().toStdString()) << "[Main]\nWindowState=" << GetParam().stored << "\n";
  file.Load(brand, host);
  // Unlike the key, a bad state does not leave the current one: the window starts as normal here
  // and must end up maximised.
  EXPECT_EQ(host.main_window.state, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredWindowStateTest,
                         ::testing::Values(StateCase{"Normal", "0", vexo::MainWindowState::kNormal},
                                           StateCase{"Minimised", "1", vexo::MainWindowState::kMinimised},
                                           StateCase{"Maximised", "2", vexo::MainWindowState::kMaximised},
                                           StateCase{"Unknown", "3", vexo::MainWindowState::kMaximised},
                                           StateCase{"Negative", "-1", vexo::MainWindowState::kMaximised},
                                           StateCase{"Word", "max", vexo::MainWindowState::kMaximised}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramSettingsFileTest, ANewProgramVersionStartsFromDefaultsAndLeavesTheOldFile) {
  vexo::ProgramSettingsFile old_file = Open("9.1.0.0");
  old_file.Ini().WriteInteger("ProgramOptions", "GasPetrolSwitchKey", 65);
  const std::string old_text = FileText("9.1.0.0");

  vexo::ProgramSettingsFile file = Open("9.2.0.0");
  file.Load(brand, host);
  EXPECT_EQ(brand.gas_petrol_switch_key, 192);
  file.Save(brand, host);
  EXPECT_EQ(FileText("9.1.0.0"), old_text);
  EXPECT_NE(FileText("9.2.0.0").find("GasPetrolSwitchKey=192"), std::string::npos);
}

struct UpdateCase {
  const char* name;
  // An empty text leaves the section header with no keys below it.
  std::string section;  // the "Update" section's lines
  std::string base_address;
  std::string version_file;
};

class UpdateServiceSettingsTest : public ProgramSettingsFileTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateServiceSettingsTest, WebAddressesOnly) {
  vexo::ProgramSettingsFile file = Open();
  std::ofstream(file.GetFileName().toStdString()) << "[Update]\n" << GetParam().section;
  const vexo::UpdateServiceSettings settings = file.ReadUpdateServiceSettings();
  EXPECT_EQ(settings.base_address, GetParam().base_address);
  EXPECT_EQ(settings.version_file_name, GetParam().version_file);
}

// Taken from the program's own constants, so the expected fallbacks follow when a default changes.
const std::string kBase = vexo::kDefaultUpdateBaseAddress;
const std::string kVersion = vexo::kDefaultUpdateVersionFileName;

INSTANTIATE_TEST_SUITE_P(
    Values, UpdateServiceSettingsTest,
    ::testing::Values(UpdateCase{"Missing", "", kBase, kVersion},
                      UpdateCase{"Https", "BaseAddress=https://example.org/qz/\nVersionFileName=ver.txt\n",
                                 "https://example.org/qz/", "ver.txt"},
                      UpdateCase{"Http", "BaseAddress=http://example.org/\n", "http://example.org/", kVersion},
                      UpdateCase{"LocalFile", "BaseAddress=file:///tmp/setup/\n", kBase, kVersion},
                      UpdateCase{"OtherScheme", "BaseAddress=ftp://example.org/\n", kBase, kVersion},
                      UpdateCase{"NoHost", "BaseAddress=https:///x/\n", kBase, kVersion},
                      UpdateCase{"NotAnAddress", "BaseAddress=just words\nVersionFileName=\n", kBase, kVersion}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
