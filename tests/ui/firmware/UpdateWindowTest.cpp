// The controller firmware update window against the emulated
// generation-2 controller: the controller's data, the images of the
// packages that fit it, what Update does with a bad image, the offer of
// newer firmware, and pictures of the window before, during and after an
// update that show everything whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RecordingUpdateHost.h"
#include "core/firmware/CzytnikAktualizacjiVexo.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/NotifyEventList.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "support/FirmwarePackage.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/qt/ScreenChecks.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/controller/ControllerFixture.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"
#include "ui/params/LayoutChecks.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Gauge.h"

namespace firmware_test {
namespace {

using controller_test::PictureCase;
using testing_support::ControllerEntry;
using testing_support::SegmentImage;
namespace fs = std::filesystem;

// The emulated controller: a model-3 controller of type 0 on board 5,
// running firmware 2.0 (its image's bytes 0 and 1).
constexpr std::uint8_t kModel = 3;
constexpr std::uint8_t kType = 0;
constexpr std::uint8_t kBoard = 5;
constexpr std::size_t kModelOffset = 12 + 9;  // the bootloader block's record bytes 9..11
// Live frame byte 1: ignition (0x01), engine running (0x04).
constexpr std::uint8_t kIgnitionOn = 0x01;
constexpr std::uint8_t kEngineRunning = 0x04;

class UpdateWindowTest : public controller_test::ControllerFixture {
 protected:
  void SetUp() override {
    emulator_.SetImageByte(kModelOffset, kModel);
    emulator_.SetImageByte(kModelOffset + 1, kType);
    emulator_.SetImageByte(kModelOffset + 2, kBoard);
    ControllerFixture::SetUp();
    TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
    DialogBox.reset(new TDialogBox(boxes_));
    fs::create_directories(firmware_);
    fs::create_directories(settings_);
    // The bootloader's record and the memory image, as the recognition
    // leaves them read.
    model_->GetPacket(vexo::gen2::Packet::kBootloaderInfo)->Send();
    Settle();
    ReadImage();
    // Ignition on, engine stopped.
    Live(controller_test::kLiveIgnition, kIgnitionOn);
    model_->GetKontroler()->GrantWrites();
  }
  void TearDown() override {
    screens = nullptr;
    window_.reset();
    DialogBox.reset();
    TCzytnikAktualizacjiZDysku::SetArchivePassword("");
    ControllerFixture::TearDown();
  }

  static ControllerEntry Image(int major, int minor, int day, std::size_t segments = 2) {
    ControllerEntry entry;
    entry.model = kModel;
    entry.type = kType;
    entry.board = kBoard;
    entry.major = major;
    entry.minor = minor;
    entry.year = 2026;
    entry.month = 10;
    entry.day = day;
    entry.image = SegmentImage(segments, major * 100 + minor);
    return entry;
  }
  void Package(const std::string& name, const testing_support::PackageEntries& entries) {
    ASSERT_TRUE(testing_support::WritePackage((firmware_ / name).string(), entries));
  }
  // A window made and bound as the program makes it.
  TFormAktualizacjaSter& Open(const std::string& language = controller_test::EnglishFile(), int ppi = 96) {
    window_ = std::make_unique<TFormAktualizacjaSter>(nullptr, host_, firmware_.string());
    window_->LangTranslator.SetLanguageFileName(language);
    controller_test::ScaleForScreen(window_.get(), ppi);
    window_->SetVirtualVexo(Shared());
    model_->InitializeParams();
    screens = [this] { window_->Process(); };
    return *window_;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.boxes()) texts.push_back(box.text);
    return texts;
  }
  QStringList Row(int row) const {
    QStringList cells;
    for (int col = 0; col < 4; ++col) cells << window_->GetGui().GetPackageText(col, row);
    return cells;
  }
  QStringList InfoRow(int row) const {
    QStringList cells;
    for (int col = 0; col < 4; ++col) cells << window_->GetGui().GetInfoText(col, row);
    return cells;
  }

  testing_support::ScriptedMessageBoxSink boxes_;
  testing_support::TempDir folders_;
  fs::path firmware_ = folders_.path() / "Firmware";
  fs::path settings_ = folders_.path() / "Settings";
  RecordingUpdateHost host_{settings_.string() + "/"};
  std::unique_ptr<TFormAktualizacjaSter> window_;
};

TEST_F(UpdateWindowTest, ShowsTheControllerAndTheImagesThatFitItNewestFirst) {
  Package("a.fpg", {{"old", Image(2, 1, 3).Bytes()}, {"new", Image(2, 14, 5).Bytes()}});
  ControllerEntry other_board = Image(3, 0, 6);
  other_board.board = kBoard + 1;
  Package("b.fpg", {{"other", other_board.Bytes()}, {"newer", Image(3, 2, 7).Bytes()}});
  // Packages that give nothing: a wrong password, a damaged archive.
  ASSERT_TRUE(testing_support::WritePackage((firmware_ / "c.fpg").string(), {{"x", Image(9, 9, 1).Bytes()}}, "other"));
  std::ofstream((firmware_ / "d.fpg").string()) << "PK not really";
  Open();
  EXPECT_EQ(window_->GetCaption(), "Firmware update");
  EXPECT_EQ(InfoRow(0), QStringList({"Name", "Hardware version", "Date", "Firmware version"}));
  EXPECT_EQ(InfoRow(1)[1], "3.0.5");
  EXPECT_EQ(InfoRow(1)[3], "2.0");
  EXPECT_EQ(window_->DrawGrid2->GetRowCount(), 4);
  EXPECT_EQ(Row(1).mid(1), QStringList({"3.0.5", "2026-10-07 10:30:00", "3.2"}));
  EXPECT_EQ(Row(2).mid(1), QStringList({"3.0.5", "2026-10-05 10:30:00", "2.14"}));
  EXPECT_EQ(Row(3).mid(1), QStringList({"3.0.5", "2026-10-03 10:30:00", "2.1"}));
  EXPECT_TRUE(window_->ButtonAktualizuj->GetEnabled());
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(UpdateWindowTest, NoFittingImageLeavesOneEmptyRowAndUpdateDoesNothing) {
  ControllerEntry other = Image(3, 0, 6);
  other.model = kModel + 1;
  Package("a.fpg", {{"other", other.Bytes()}});
  Open();
  EXPECT_EQ(window_->DrawGrid2->GetRowCount(), 2);
  EXPECT_EQ(Row(1), QStringList({"", "", "", ""}));
  EXPECT_FALSE(window_->ButtonAktualizuj->GetEnabled());
  window_->GetGui().ButtonUpdateClick(nullptr);
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_TRUE(host_.calls.empty());
}

// With or without a settings backup made for it.
TEST_F(UpdateWindowTest, AnImageOfBrokenSegmentsIsNeverSentAndTheUpdateIsReportedFailed) {
  struct Case {
    const char* name;
    int backup_answer;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"no settings backup", vexo::message_box::kIdNo, {"Pause", "Disconnect", "Resume"}},
      {"settings backed up", vexo::message_box::kIdYes, {"SaveSettingsFile", "Pause", "Disconnect", "Resume"}},
  };
  ControllerEntry broken = Image(3, 0, 6);
  broken.image.resize(2 * 272 + 100);  // not a whole number of segments
  Package("a.fpg", {{"broken", broken.Bytes()}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    ASSERT_EQ(window_->DrawGrid2->GetRowCount(), 2);
    host_.calls.clear();
    // The settings file written whole, as the application writes it.
    host_.while_saving = [this] { std::ofstream(host_.saved.back()) << "the controller's settings"; };
    boxes_ = testing_support::ScriptedMessageBoxSink();
    boxes_.QueueAnswer(c.backup_answer);
    emulator_.ClearRequests();
    window_->GetGui().ButtonUpdateClick(nullptr);
    ASSERT_TRUE(window_->GetGui().IsStepTimerOn());
    window_->GetGui().OnStepTimer(nullptr);
    EXPECT_FALSE(window_->GetGui().IsStepTimerOn());
    ASSERT_EQ(boxes_.boxes().size(), 2u);
    EXPECT_EQ(boxes_.boxes()[0].text, TranslateKey("1031_5"));
    EXPECT_EQ(boxes_.last().text, TranslateKey("1031_4"));
    EXPECT_EQ(host_.calls, c.calls);
    // The controller never heard of a firmware update, and keeps its
    // firmware and settings: no backup stays behind to have a later
    // connection write anything into it, or into another controller.
    EXPECT_EQ(emulator_.CountRequests(emulator::vexo2::kCmdBootloaderInfo), 0u);
    EXPECT_FALSE(fs::exists(window_->GetGui().GetIdentityBackupPath()));
    EXPECT_FALSE(fs::exists(window_->GetGui().GetSettingsBackupPath()));
    host_.while_saving = nullptr;
  }
}

TEST_F(UpdateWindowTest, ARunningEngineRefusesTheUpdate) {
  Package("a.fpg", {{"new", Image(3, 0, 6).Bytes()}});
  Open();
  Live(controller_test::kLiveIgnition, kIgnitionOn | kEngineRunning);
  window_->GetGui().ButtonUpdateClick(nullptr);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, TranslateKey("1000_1"));
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(UpdateWindowTest, CancelAtTheBackupQuestionStopsWithNothingDone) {
  Package("a.fpg", {{"new", Image(3, 0, 6).Bytes()}});
  Open();
  boxes_.QueueAnswer(vexo::message_box::kIdCancel);
  window_->GetGui().ButtonUpdateClick(nullptr);
  EXPECT_FALSE(window_->GetGui().IsStepTimerOn());
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_FALSE(fs::exists(window_->GetGui().GetIdentityBackupPath()));
  EXPECT_TRUE(window_->DrawGrid2->GetEnabled());
}

TEST_F(UpdateWindowTest, FirmwareBuiltLaterThanTheImageIsWarnedAbout) {
  // The controller's firmware build time comes from its image; an image
  // dated 1991 is older than any of them.
  ControllerEntry old = Image(3, 0, 6);
  old.year = 1991;
  Package("a.fpg", {{"old", old.Bytes()}});
  Open();
  ASSERT_GT(window_->GetGui().GetFirmwareBuildTime(), 0);
  boxes_.QueueAnswer(vexo::message_box::kIdNo);
  window_->GetGui().ButtonUpdateClick(nullptr);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, TranslateKey("1031_2"));
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(UpdateWindowTest, ANewerImageIsOfferedOnceAfterAConnection) {
  Package("a.fpg", {{"same", Image(2, 0, 6).Bytes()}, {"newer", Image(2, 1, 7).Bytes()}});
  Open();
  window_->GetGui().SetAutoNotify(true);
  window_->GetGui().OnOfferTimer(nullptr);
  EXPECT_TRUE(boxes_.boxes().empty());  // not armed before a connection
  host_.connected.Fire(nullptr);
  boxes_.QueueAnswer(vexo::message_box::kIdNo);
  window_->GetGui().OnOfferTimer(nullptr);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, TranslateKey("1035"));
  window_->GetGui().OnOfferTimer(nullptr);
  EXPECT_EQ(boxes_.boxes().size(), 1u);
  // Switched off, a connection offers nothing.
  window_->GetGui().SetAutoNotify(false);
  host_.connected.Fire(nullptr);
  window_->GetGui().OnOfferTimer(nullptr);
  EXPECT_EQ(boxes_.boxes().size(), 1u);
}

// Every question runs a message loop, in which a reconnection may build the
// list again. An image gone meanwhile ends the update quietly, before
// anything was written or paused, with the window ready for another choice.
TEST_F(UpdateWindowTest, AnImageGoneDuringAQuestionEndsTheUpdateQuietly) {
  struct Case {
    const char* question;
    int image_year;
    // The controller answers only through its bootloader, and a settings
    // backup from an earlier attempt is there.
    bool bootloader;
  };
  // An image dated 1991 is older than the controller's firmware: warned of.
  for (const Case& c : {Case{"1031_2", 1991, false}, Case{"1031_5", 2026, false}, Case{"1031_6", 2026, true}}) {
    SCOPED_TRACE(c.question);
    fs::remove_all(firmware_);
    fs::create_directories(firmware_);
    ControllerEntry entry = Image(3, 0, 6);
    entry.year = c.image_year;
    Package("a.fpg", {{"new", entry.Bytes()}});
    Open();
    TKontrolerVexo_v2& logic = *model_->GetKontroler();
    logic.SetBootloaderLink(c.bootloader);
    const std::string settings_backup = window_->GetGui().GetSettingsBackupPath();
    if (c.bootloader) std::ofstream(settings_backup) << "settings of an earlier attempt";
    boxes_ = testing_support::ScriptedMessageBoxSink();
    boxes_.QueueAnswer(vexo::message_box::kIdYes);
    boxes_.while_open = [this, &c](const testing_support::ScriptedMessageBoxSink::Box& box) {
      if (box.text != TranslateKey(c.question)) return;
      fs::remove(firmware_ / "a.fpg");
      window_->SetVirtualVexo(Shared());
    };
    window_->GetGui().ButtonUpdateClick(nullptr);
    logic.SetBootloaderLink(false);

    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.last().text, TranslateKey(c.question));
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_FALSE(window_->GetGui().IsStepTimerOn());
    EXPECT_FALSE(window_->GetGui().IsKeepBackup());
    EXPECT_FALSE(fs::exists(window_->GetGui().GetIdentityBackupPath()));
    EXPECT_EQ(fs::exists(settings_backup), c.bootloader);
    EXPECT_TRUE(window_->DrawGrid2->GetEnabled());
    EXPECT_TRUE(window_->ButtonWczytajAkt->GetEnabled());
    EXPECT_FALSE(window_->ButtonAktualizuj->GetEnabled()) << "no image left";
    fs::remove(settings_backup);
    boxes_.while_open = nullptr;
  }
}

// A list built again during a question may hold the chosen image at another
// row: that image is the one sent, not whatever came to the chosen row.
TEST_F(UpdateWindowTest, AnImageMovedDuringAQuestionIsTheOneSent) {
  // The chosen image is not a whole number of segments, so the controller
  // logic refuses it at once; the newer one would start an upload.
  ControllerEntry chosen = Image(3, 2, 7);
  chosen.image.resize(2 * 272 + 100);
  Package("a.fpg", {{"chosen", chosen.Bytes()}});
  Open();
  ASSERT_EQ(Row(1)[3], "3.2");
  boxes_.QueueAnswer(vexo::message_box::kIdNo);
  boxes_.while_open = [this](const testing_support::ScriptedMessageBoxSink::Box& box) {
    if (box.text != TranslateKey("1031_5")) return;
    Package("b.fpg", {{"newer", Image(3, 5, 8).Bytes()}});
    window_->SetVirtualVexo(Shared());
  };
  emulator_.ClearRequests();
  window_->GetGui().ButtonUpdateClick(nullptr);
  ASSERT_EQ(Row(1)[3], "3.5");
  ASSERT_EQ(Row(2)[3], "3.2");
  ASSERT_TRUE(window_->GetGui().IsStepTimerOn());
  window_->GetGui().OnStepTimer(nullptr);
  EXPECT_FALSE(window_->GetGui().IsStepTimerOn());
  EXPECT_EQ(boxes_.last().text, TranslateKey("1031_4"));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"Pause", "Disconnect", "Resume"}));
  EXPECT_EQ(emulator_.CountRequests(emulator::vexo2::kCmdBootloaderInfo), 0u);
}

// An error while the update runs (here: the application's own calls fail)
// ends it as failed: the error shown once, the application running again,
// the step timer off and the controls back on.
TEST_F(UpdateWindowTest, AnErrorDuringTheUpdateEndsItAsFailedOnce) {
  struct Case {
    const char* failing;
    int backup_answer;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      // Inside the step timer, when the failed upload disconnects.
      {"Disconnect", vexo::message_box::kIdNo, {"Pause", "Disconnect", "Resume"}},
      // Before the application was paused, while the settings are backed up.
      {"SaveSettingsFile", vexo::message_box::kIdYes, {"SaveSettingsFile"}},
  };
  ControllerEntry broken = Image(3, 0, 6);
  broken.image.resize(2 * 272 + 100);  // refused by the controller logic
  Package("a.fpg", {{"broken", broken.Bytes()}});
  vcl::Application& app = *vcl::Application::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    Open();
    host_.calls.clear();
    host_.failing = c.failing;
    boxes_ = testing_support::ScriptedMessageBoxSink();
    app.SetExceptionDisplay(&boxes_);
    boxes_.QueueAnswer(c.backup_answer);
    window_->GetGui().ButtonUpdateClick(nullptr);
    if (window_->GetGui().IsStepTimerOn()) window_->GetGui().OnStepTimer(nullptr);
    app.SetExceptionDisplay(nullptr);

    // Off, so that the step that failed is not run again.
    EXPECT_FALSE(window_->GetGui().IsStepTimerOn());
    EXPECT_EQ(host_.calls, c.calls);
    std::vector<std::string> texts;
    for (const auto& box : boxes_.boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{TranslateKey("1031_5"), std::string(c.failing) + " failed.",
                                               TranslateKey("1031_4")}));
    EXPECT_TRUE(window_->DrawGrid2->GetEnabled());
    EXPECT_TRUE(window_->ButtonWczytajAkt->GetEnabled());
    EXPECT_TRUE(window_->ButtonAktualizuj->GetEnabled());
    host_.failing.clear();
  }
}

// The backup the installer asked for is whole on disk before anything is
// sent, or the update does not start: the settings file refused (its error
// shown by the application), the identity not written (its error shown by
// the window), or the chosen image gone while the settings were read. The
// application is not paused, the controls are back, and the installer has
// seen one error at most.
TEST_F(UpdateWindowTest, ABackupNotWholeOnDiskStopsTheUpdateBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    bool refuse_save;
    bool identity_blocked;
    bool image_gone;
  };
  const Case cases[] = {
      {"settings file not saved", true, false, false},
      {"identity not saved", false, true, false},
      {"image gone while saving", false, false, true},
  };
  vcl::Application& app = *vcl::Application::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(firmware_);
    fs::create_directories(firmware_);
    Package("a.fpg", {{"new", Image(3, 0, 6).Bytes()}});
    Open();
    const std::string identity = window_->GetGui().GetIdentityBackupPath();
    // A folder of that name, with something in it, takes no file.
    if (c.identity_blocked) fs::create_directories(fs::path(identity) / "taken");
    host_.calls.clear();
    host_.refuse_save = c.refuse_save;
    host_.while_saving = [this, &c] {
      if (!c.image_gone) return;
      fs::remove(firmware_ / "a.fpg");
      window_->SetVirtualVexo(Shared());
    };
    boxes_ = testing_support::ScriptedMessageBoxSink();
    app.SetExceptionDisplay(&boxes_);
    boxes_.QueueAnswer(vexo::message_box::kIdYes);
    window_->GetGui().ButtonUpdateClick(nullptr);
    app.SetExceptionDisplay(nullptr);

    // Not paused: nothing was asked of the controller logic.
    EXPECT_EQ(host_.calls, std::vector<std::string>{"SaveSettingsFile"});
    EXPECT_FALSE(window_->GetGui().IsStepTimerOn());
    EXPECT_FALSE(fs::is_regular_file(identity));
    const std::vector<std::string> texts = Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], TranslateKey("1031_5"));
    EXPECT_EQ(texts.size(), c.image_gone ? 1u : 2u);
    if (c.refuse_save) {
      EXPECT_EQ(texts.back(), TranslateKey("804"));
    }
    EXPECT_NE(texts.back(), TranslateKey("1031_4"));
    EXPECT_TRUE(window_->DrawGrid2->GetEnabled());
    EXPECT_TRUE(window_->ButtonWczytajAkt->GetEnabled());
    EXPECT_EQ(window_->ButtonAktualizuj->GetEnabled(), !c.image_gone);
    fs::remove_all(identity);
    host_.refuse_save = false;
    host_.while_saving = nullptr;
  }
}

// The window before an update, while the image travels, and after it, in
// English at 96 and 120 pixels per inch and in Polish: every text whole,
// no control on another, every image's row in sight.
TEST_F(UpdateWindowTest, PicturesShowEverythingWhole) {
  Package("a.fpg", {{"1", Image(2, 14, 5).Bytes()}, {"2", Image(3, 2, 7).Bytes()}, {"3", Image(2, 1, 3).Bytes()}});
  std::vector<PictureCase> cases = controller_test::PictureCases();
  cases.push_back({120, controller_test::PolishFile(), "_pl"});
  for (const PictureCase& picture : cases) {
    SCOPED_TRACE(picture.ppi);
    SCOPED_TRACE(picture.language);
    UseLanguage(picture.language);
    TFormAktualizacjaSter& window = Open(picture.language, picture.ppi);
    window.show();
    QApplication::processEvents();
    const auto check = [&window](const char* state) {
      SCOPED_TRACE(state);
      EXPECT_THAT(layout_test::FitProblems(&window), ::testing::IsEmpty());
      EXPECT_THAT(testing_support::OverlappingControls(&window), ::testing::IsEmpty());
      EXPECT_THAT(testing_support::CutCellTexts(*window.DrawGrid1), ::testing::IsEmpty());
      EXPECT_THAT(testing_support::CutCellTexts(*window.DrawGrid2), ::testing::IsEmpty());
      // The three images' rows, whole inside the grid.
      for (int row = 1; row <= 3; ++row) {
        const QRect cell = window.DrawGrid2->CellRect(3, row);
        EXPECT_TRUE(!cell.isEmpty() && window.DrawGrid2->viewport()->rect().contains(cell)) << row;
      }
    };
    const std::string name = "ui_firmware_update" + picture.suffix;
    check("before");
    controller_test::SavePicture(&window, name + "_before", picture.ppi);
    // What an update's start and its steps leave on the window.
    window.DrawGrid2->SetEnabled(false);
    window.ButtonAktualizuj->SetEnabled(false);
    window.ButtonWczytajAkt->SetEnabled(false);
    window.CGauge1->SetProgress(45);
    check("during");
    controller_test::SavePicture(&window, name + "_during", picture.ppi);
    window.CGauge1->SetProgress(100);
    check("after");
    controller_test::SavePicture(&window, name + "_after", picture.ppi);
    window.hide();
    screens = nullptr;
    window_.reset();
  }
}

}  // namespace
}  // namespace firmware_test
