// The OBD-adapter firmware update window against the emulated generation-4
// controller with its adapter, on a pseudo-terminal: the search with its
// wait panel, the adapter's data and the images of a package the test
// writes, the update with its progress and result, the warning about an
// older image, a search with the ignition off, the notice when the
// controller reports the adapter out of date, and pictures of the window
// that show everything whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/firmware/CzytnikAktualizacjiAdapteraOBD.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/NotifyEventList.h"
#include "core/foundation/TranslateKey.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "emulator/Vexo4Controller.h"
#include "support/FirmwarePackage.h"
#include "support/TestPaths.h"
#include "support/qt/ModalWindows.h"
#include "support/qt/ScaleForScreen.h"
#include "support/qt/ScreenChecks.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/obd/FormAktualizacjaAdapteraOBD.h"
#include "ui/obd/GuiAktualizacjaAdapteraOBD.h"
#include "ui/params/LayoutChecks.h"
#include "ui/params/ScreenRig.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Gauge.h"

namespace {

using emulator::ObdAdapter;
using params_test::EnglishFile;
using params_test::PolishFile;
using testing_support::AdapterEntry;
using testing_support::SegmentImage;
namespace fs = std::filesystem;

// The emulated adapter: type 0 ("VEXO-OBD Adapter"), firmware 2.5, board 1,
// so hardware 0.1: the device byte of the images made for it.
constexpr int kAdapterDevice = 0x01;
// Live frame byte 1: the ignition; byte 69, bit 5: the controller reports
// that the adapter needs new firmware.
constexpr std::size_t kLiveIgnition = 1;
constexpr std::size_t kLiveAdapterFlags = 69;
constexpr std::uint8_t kAdapterOutOfDate = 0x20;

// The application controller as the window sees it, recording what is
// asked; a call named in `failing` records itself and then throws.
class RecordingHost final : public vexo::IAdapterUpdateHost {
 public:
  void Pause() override { Record("Pause"); }
  void Resume() override { Record("Resume"); }
  void Process() override { Record("Process"); }
  TNotifyEventList* EventsConnected() override { return &connected; }
  std::vector<std::string> calls;
  std::string failing;
  TNotifyEventList connected;

 private:
  void Record(const std::string& call) {
    calls.push_back(call);
    if (call == failing) throw std::runtime_error(call + " failed");
  }
};

// A screen that fails when the controller's link is lost.
struct FailingScreen {
  void OnConnectionLost() { throw std::runtime_error("Screen failed"); }
};

class AdapterUpdateWindowTest : public ::testing::Test {
 protected:
  AdapterUpdateWindowTest() {
    params_test::PrepareController(controller_);
    controller_.SetAdapterPresent(true);
    controller_.SetLiveFrameByte(kLiveIgnition, 0x01);
  }
  void SetUp() override {
    rig_.Connect();
    // What the recognition leaves: the logic's own link to the controller.
    rig_.model->GetKontroler()->OpenChannel();
    TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
    fs::create_directories(firmware_);
    WritePackage();
    rig_.ReadLiveFrame();
  }
  // Older, the adapter's own version, and newer than the adapter's 2.5.
  void WritePackage() {
    ASSERT_TRUE(
        testing_support::WritePackage((firmware_ / "adapter.fpg").string(),
                                      {{"old", AdapterEntry(kAdapterDevice, 2, 4, 3, SegmentImage(1, 1)).Bytes()},
                                       {"same", AdapterEntry(kAdapterDevice, 2, 5, 4, SegmentImage(1, 2)).Bytes()},
                                       {"new", AdapterEntry(kAdapterDevice, 3, 1, 5, SegmentImage(2, 3)).Bytes()}}));
  }
  void TearDown() override {
    rig_.screens = nullptr;
    window_.reset();
    TCzytnikAktualizacjiZDysku::SetArchivePassword("");
  }

  TFormAktualizacjaAdapteraOBD& Open(const std::string& language = EnglishFile(), int ppi = 96) {
    keys_.SetLanguageFile(language);
    window_ = std::make_unique<TFormAktualizacjaAdapteraOBD>(nullptr, host_, firmware_.string());
    window_->LangTranslator.SetLanguageFileName(language);
    testing_support::ScaleForScreen(window_.get(), ppi);
    window_->SetVirtualVexo(rig_.Shared());
    rig_.screens = [this] { window_->Process(); };
    return *window_;
  }
  TGuiAktualizacjaAdapteraOBD& gui() { return window_->GetGui(); }
  TKontrolerVexo_v4& logic() { return *rig_.model->GetKontroler4(); }

  // Application ticks (the window's refresh among them) until `done`.
  void RunUntil(const std::function<bool()>& done) {
    for (int guard = 0; guard < 400000; ++guard) {
      rig_.Tick();
      if (done()) return;
      rig_.Step();
      rig_.timers_.RunDue();
    }
    FAIL() << "never done";
  }
  // The application paused: only the window's own timers run.
  void RunPausedUntil(const std::function<bool()>& done) {
    for (int guard = 0; guard < 400000; ++guard) {
      if (done()) return;
      rig_.Step();
      rig_.timers_.RunDue();
      QApplication::processEvents();
    }
    FAIL() << "never done";
  }
  // The window shown: the search runs until it has ended.
  void ShowAndSearch() {
    window_->show();
    ASSERT_TRUE(gui().IsSearching());
    RunUntil([this] { return !gui().IsSearching(); });
  }
  QStringList Row(bool packages, int row) {
    QStringList cells;
    for (int col = 0; col < 4; ++col) {
      cells << (packages ? gui().GetPackageText(col, row) : gui().GetInfoText(col, row));
    }
    return cells;
  }
  // Picks `file` with the Load button in the window's own open dialog.
  void PickWithLoad(const fs::path& file) {
    testing_support::ActOnModalWindow([this] { window_->ButtonWczytajAkt->click(); },
                                      [&file](QWidget& window) {
                                        auto* dialog = qobject_cast<QFileDialog*>(&window);
                                        if (!dialog) return false;
                                        dialog->selectFile(QString::fromStdString(file.string()));
                                        // As the Open button does.
                                        static_cast<QDialog*>(dialog)->accept();
                                        return true;
                                      });
  }
  // The text of `key` naming the package `name`.
  static std::string Naming(const char* key, const std::string& name) {
    std::string text = TranslateKey(key);
    text.replace(text.find("%s"), 2, name);
    return text;
  }
  std::vector<std::string> Boxes(std::size_t first = 0) const {
    std::vector<std::string> texts;
    for (std::size_t i = first; i < dialogs_.sink.boxes().size(); ++i) texts.push_back(dialogs_.sink.boxes()[i].text);
    return texts;
  }

  emulator::Vexo4Controller controller_{params_test::ControllerOptions<emulator::Vexo4Controller>()};
  params_test::ScreenRig<TVexo_v4, emulator::Vexo4Controller> rig_{controller_};
  params_test::LanguageKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  testing_support::TempDir folder_;
  fs::path firmware_ = folder_.path() / "Firmware";
  RecordingHost host_;
  std::unique_ptr<TFormAktualizacjaAdapteraOBD> window_;
};

TEST_F(AdapterUpdateWindowTest, FindsTheAdapterListsTheImagesAndUpdatesIt) {
  Open();
  EXPECT_EQ(window_->GetCaption(), "Firmware update");
  window_->show();
  // The search: the groups give way to the blinking wait text.
  EXPECT_TRUE(gui().IsSearching());
  EXPECT_FALSE(window_->GroupBox1->GetVisible());
  EXPECT_FALSE(window_->GroupBox2->GetVisible());
  EXPECT_TRUE(window_->PanelProszeCzekac->GetVisible());
  EXPECT_EQ(window_->LabelProszeCzekac->GetCaption(), "Searching for the OBD adapter, please wait...");
  EXPECT_TRUE(gui().IsBlinkTimerOn());
  const bool shown = window_->LabelProszeCzekac->GetVisible();
  gui().OnBlinkTimer(nullptr);
  EXPECT_NE(window_->LabelProszeCzekac->GetVisible(), shown);
  RunUntil([this] { return !gui().IsSearching(); });

  EXPECT_TRUE(window_->GroupBox1->GetVisible());
  EXPECT_TRUE(window_->GroupBox2->GetVisible());
  EXPECT_FALSE(window_->PanelProszeCzekac->GetVisible());
  EXPECT_FALSE(gui().IsBlinkTimerOn());
  EXPECT_EQ(Row(false, 0), QStringList({"Name", "Hardware version", "", "Firmware version"}));
  EXPECT_EQ(Row(false, 1), QStringList({"VEXO-OBD Adapter", "0.1", "", "2.5"}));
  ASSERT_EQ(window_->DrawGrid2->GetRowCount(), 4);
  EXPECT_EQ(Row(true, 0), QStringList({"Name", "Hardware version", "Date", "Firmware version"}));
  // Newest first; an adapter image names no model, so the first column
  // shows the text of type 0.
  EXPECT_EQ(Row(true, 1), QStringList({"VEXO-OBD Adapter", "0.1", "2026-11-05 10:30:00", "3.1"}));
  EXPECT_EQ(Row(true, 2)[3], "2.5");
  EXPECT_EQ(Row(true, 3)[3], "2.4");
  EXPECT_TRUE(window_->ButtonAktualizuj->GetEnabled());

  // The newest image: no warning; the application paused, one tick run.
  window_->DrawGrid2->SetRow(1);
  gui().ButtonUpdateClick(nullptr);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"Pause", "Process"}));
  EXPECT_TRUE(gui().IsStepTimerOn());
  EXPECT_FALSE(window_->DrawGrid2->GetEnabled());
  EXPECT_FALSE(window_->ButtonAktualizuj->GetEnabled());
  EXPECT_FALSE(window_->ButtonWczytajAkt->GetEnabled());
  std::vector<int> progress;
  RunPausedUntil([&] {
    const int now = window_->CGauge1->GetProgress();
    if (progress.empty() || progress.back() != now) progress.push_back(now);
    return !gui().IsStepTimerOn();
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{TranslateKey("1031_3")});
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"Pause", "Process", "Resume", "Process"}));
  // Both segments of the image, in order; the gauge rose through 50 to 100.
  const ObdAdapter adapter = controller_.GetAdapter();
  const std::vector<std::uint8_t> image = SegmentImage(2, 3);
  ASSERT_EQ(adapter.segments.size(), 2u);
  EXPECT_EQ(adapter.segments[0], std::vector<std::uint8_t>(image.begin(), image.begin() + 272));
  EXPECT_EQ(adapter.segments[1], std::vector<std::uint8_t>(image.begin() + 272, image.end()));
  EXPECT_NE(std::find(progress.begin(), progress.end(), 50), progress.end());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(window_->ButtonAktualizuj->GetEnabled());
}

// Only the images for the adapter's hardware (0.1) are offered: a package
// whose images are all for hardware 0.5 offers none, and says so.
TEST_F(AdapterUpdateWindowTest, ImagesForOtherHardwareAreNotOffered) {
  fs::remove(firmware_ / "adapter.fpg");
  ASSERT_TRUE(testing_support::WritePackage(
      (firmware_ / "mixed.fpg").string(), {{"other", AdapterEntry(0x05, 3, 9, 1, SegmentImage(1, 5)).Bytes()},
                                           {"own", AdapterEntry(kAdapterDevice, 2, 6, 2, SegmentImage(1, 6)).Bytes()},
                                           {"other newer", AdapterEntry(0x05, 4, 0, 3, SegmentImage(1, 7)).Bytes()}}));
  Open();
  ShowAndSearch();
  EXPECT_TRUE(Boxes().empty());
  ASSERT_EQ(window_->DrawGrid2->GetRowCount(), 2);
  EXPECT_EQ(Row(true, 1), QStringList({"VEXO-OBD Adapter", "0.1", "2026-11-02 10:30:00", "2.6"}));
}

// A package that gives no image is told, by its file name: one that cannot
// be read (written with another password) and one without an image for this
// adapter's hardware (its images for hardware 0.5). The packages of the
// folder are told when nothing at all is listed; a package picked with the
// Load button whatever the list holds. A package that gives an image is not
// told.
TEST_F(AdapterUpdateWindowTest, APackageThatGivesNoImageIsTold) {
  struct Case {
    const char* name;
    bool picked;  // with the Load button; else alone in the folder
    const char* password;
    int device;
    const char* key;  // the box; none when null
  };
  const char* const own = testing_support::kTestPackagePassword;
  const Case cases[] = {
      {"folder, another password", false, "not-the-one", kAdapterDevice, "1030_3"},
      {"folder, images for other hardware", false, own, 0x05, "1030_4"},
      {"picked, another password", true, "not-the-one", kAdapterDevice, "1030_3"},
      {"picked, images for other hardware", true, own, 0x05, "1030_4"},
      {"picked, an image for this adapter", true, own, kAdapterDevice, nullptr},
  };
  testing_support::TempDir elsewhere;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig_.screens = nullptr;
    window_.reset();
    dialogs_.sink = testing_support::ScriptedMessageBoxSink();
    const fs::path package = c.picked ? elsewhere.path() / "picked.fpg" : firmware_ / "adapter.fpg";
    const std::string name = package.filename().string();
    fs::remove(firmware_ / "adapter.fpg");
    fs::remove(package);
    if (c.picked) WritePackage();
    ASSERT_TRUE(testing_support::WritePackage(
        package.string(), {{"image", AdapterEntry(c.device, 3, 7, 9, SegmentImage(1, 8)).Bytes()}}, c.password));
    Open();
    ShowAndSearch();
    if (c.picked) {
      // The folder's three images are listed, without a word.
      ASSERT_TRUE(Boxes().empty());
      ASSERT_EQ(window_->DrawGrid2->GetRowCount(), 4);
      PickWithLoad(package);
    }
    const std::vector<std::string> expected =
        c.key ? std::vector<std::string>{Naming(c.key, name)} : std::vector<std::string>{};
    EXPECT_EQ(Boxes(), expected);
  }
}

TEST_F(AdapterUpdateWindowTest, AnOlderImageIsWarnedAboutAndTheAdaptersOwnVersionIsNot) {
  Open();
  ShowAndSearch();
  dialogs_.sink.QueueAnswer(vexo::message_box::kIdNo);
  window_->DrawGrid2->SetRow(3);  // 2.4
  gui().ButtonUpdateClick(nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{TranslateKey("1031_2")});
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_FALSE(gui().IsStepTimerOn());

  window_->DrawGrid2->SetRow(2);  // 2.5, the adapter's own
  gui().ButtonUpdateClick(nullptr);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(gui().IsStepTimerOn());
  // Closing the window during the transfer ends it as failed; the
  // application runs again, once.
  window_->close();
  EXPECT_EQ(Boxes(1), std::vector<std::string>{TranslateKey("1031_4")});
  EXPECT_FALSE(gui().IsStepTimerOn());
  EXPECT_TRUE(logic().IsFirmwareUpdateIdle());
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"Pause", "Process", "Resume", "Process"}));
}

// The question runs a message loop, in which a reconnection may bind
// another model or build the list again: the logic and the chosen image are
// looked up again after it. Gone, the update ends quietly with nothing sent;
// moved to another row, the chosen image is the one sent.
TEST_F(AdapterUpdateWindowTest, TheLogicAndTheChosenImageAreLookedUpAgainAfterTheQuestion) {
  enum class Change { kImageGone, kLogicGone, kImageMoved };
  struct Case {
    const char* name;
    Change change;
  };
  const fs::path newer = firmware_ / "newer.fpg";
  // The image moved last: that update reaches the adapter.
  for (const Case& c : {Case{"image gone", Change::kImageGone}, Case{"logic gone", Change::kLogicGone},
                        Case{"image moved", Change::kImageMoved}}) {
    SCOPED_TRACE(c.name);
    WritePackage();
    rig_.screens = nullptr;
    window_.reset();
    Open();
    ShowAndSearch();
    host_.calls.clear();
    dialogs_.sink = testing_support::ScriptedMessageBoxSink();
    dialogs_.sink.QueueAnswer(vexo::message_box::kIdYes);
    dialogs_.sink.while_open = [&](const testing_support::ScriptedMessageBoxSink::Box& box) {
      if (box.text != TranslateKey("1031_2")) return;
      switch (c.change) {
        case Change::kImageGone:
          fs::remove(firmware_ / "adapter.fpg");
          gui().ListUpdates();
          break;
        case Change::kLogicGone:
          window_->SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>());
          break;
        case Change::kImageMoved:
          ASSERT_TRUE(testing_support::WritePackage(
              newer.string(), {{"newer", AdapterEntry(kAdapterDevice, 3, 5, 6, SegmentImage(1, 4)).Bytes()}}));
          gui().ListUpdates();
          break;
      }
    };
    window_->DrawGrid2->SetRow(3);  // 2.4
    gui().ButtonUpdateClick(nullptr);
    dialogs_.sink.while_open = nullptr;
    ASSERT_EQ(Boxes().front(), TranslateKey("1031_2"));

    if (c.change != Change::kImageMoved) {
      EXPECT_EQ(Boxes().size(), 1u);
      EXPECT_TRUE(host_.calls.empty());
      EXPECT_FALSE(gui().IsStepTimerOn());
      EXPECT_TRUE(window_->DrawGrid2->GetEnabled());
      EXPECT_TRUE(window_->ButtonWczytajAkt->GetEnabled());
      EXPECT_EQ(window_->ButtonAktualizuj->GetEnabled(), c.change != Change::kImageGone);
      EXPECT_TRUE(controller_.GetAdapter().segments.empty());
      continue;
    }
    ASSERT_EQ(gui().GetPackageText(3, 4), "2.4");
    ASSERT_TRUE(gui().IsStepTimerOn());
    RunPausedUntil([this] { return !gui().IsStepTimerOn(); });
    EXPECT_EQ(Boxes(), (std::vector<std::string>{TranslateKey("1031_2"), TranslateKey("1031_3")}));
    const ObdAdapter adapter = controller_.GetAdapter();
    ASSERT_EQ(adapter.segments.size(), 1u);
    EXPECT_EQ(adapter.segments[0], SegmentImage(1, 1));
    fs::remove(newer);
  }
}

// An error at the update's start (the application's own calls fail) ends
// it once: the error and the failure shown once, the application running
// again exactly once where it was paused, the transfer given up, the
// controls back for another try.
TEST_F(AdapterUpdateWindowTest, AnErrorAtTheStartEndsTheUpdateOnce) {
  struct Case {
    const char* failing;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"Pause", {"Pause"}},
      // After the transfer began.
      {"Process", {"Pause", "Process", "Resume"}},
  };
  vcl::Application& app = *vcl::Application::Instance();
  Open();
  ShowAndSearch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    host_.calls.clear();
    host_.failing = c.failing;
    dialogs_.sink = testing_support::ScriptedMessageBoxSink();
    app.SetExceptionDisplay(&dialogs_.sink);
    window_->DrawGrid2->SetRow(1);  // 3.1
    gui().ButtonUpdateClick(nullptr);
    app.SetExceptionDisplay(nullptr);
    host_.failing.clear();

    EXPECT_EQ(host_.calls, c.calls);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(c.failing) + " failed.", TranslateKey("1031_4")}));
    EXPECT_FALSE(gui().IsStepTimerOn());
    EXPECT_TRUE(logic().IsFirmwareUpdateIdle());
    EXPECT_TRUE(window_->DrawGrid2->GetEnabled());
    EXPECT_TRUE(window_->ButtonWczytajAkt->GetEnabled());
    EXPECT_TRUE(window_->ButtonAktualizuj->GetEnabled());
  }
}

// An error in a step of the transfer (a screen failing on the lost link)
// ends the update once: the step timer off, so that the failing step does
// not run again, the application running again exactly once, the error and
// the failure shown once, the controls back.
TEST_F(AdapterUpdateWindowTest, AnErrorInAStepEndsTheUpdateOnce) {
  // Told of the lost link before the window.
  FailingScreen screen;
  logic().EventConnectionLost.AddEvent(&screen, &FailingScreen::OnConnectionLost);
  vcl::Application& app = *vcl::Application::Instance();
  Open();
  ShowAndSearch();
  window_->DrawGrid2->SetRow(1);  // 3.1
  gui().ButtonUpdateClick(nullptr);
  ASSERT_TRUE(gui().IsStepTimerOn());
  ASSERT_EQ(host_.calls, (std::vector<std::string>{"Pause", "Process"}));

  app.SetExceptionDisplay(&dialogs_.sink);
  // The port goes away under the transfer: the next step finds it closed.
  rig_.model->GetPort()->Close();
  gui().OnTimer(nullptr);
  app.SetExceptionDisplay(nullptr);
  logic().EventConnectionLost.RemoveEvent(&screen, &FailingScreen::OnConnectionLost);

  EXPECT_FALSE(gui().IsStepTimerOn());
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"Pause", "Process", "Resume"}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Screen failed.", TranslateKey("1031_4")}));
  EXPECT_TRUE(logic().IsFirmwareUpdateIdle());
  EXPECT_TRUE(window_->DrawGrid2->GetEnabled());
  EXPECT_TRUE(window_->ButtonWczytajAkt->GetEnabled());
  EXPECT_TRUE(window_->ButtonAktualizuj->GetEnabled());
}

TEST_F(AdapterUpdateWindowTest, WithTheIgnitionOffTheSearchFindsNothingAndTheWindowCloses) {
  controller_.SetLiveFrameByte(kLiveIgnition, 0x00);
  rig_.ReadLiveFrame();
  Open();
  ShowAndSearch();
  EXPECT_EQ(Boxes(), std::vector<std::string>{TranslateKey("1041")});
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(gui().IsBlinkTimerOn());
}

TEST_F(AdapterUpdateWindowTest, WithoutItsOwnLinkTheWindowClosesAtOnce) {
  rig_.model->GetKontroler()->CloseChannel();
  Open();
  window_->show();
  QApplication::processEvents();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(gui().IsSearching());
}

TEST_F(AdapterUpdateWindowTest, TheControllerReportingTheAdapterOutOfDateIsToldOncePerConnection) {
  Open();
  // Already reported before the connection: no change, no notice.
  host_.connected.Fire(nullptr);
  rig_.RunUntilIdle();
  EXPECT_TRUE(Boxes().empty());

  controller_.SetLiveFrameByte(kLiveAdapterFlags, kAdapterOutOfDate);
  rig_.ReadLiveFrame();
  EXPECT_EQ(Boxes(), std::vector<std::string>{TranslateKey("1905")});
  // The window opens itself 100 ms later.
  EXPECT_TRUE(gui().IsShowTimerOn());
  EXPECT_TRUE(gui().IsCheckDone());

  // Once per connection.
  controller_.SetLiveFrameByte(kLiveAdapterFlags, 0);
  rig_.ReadLiveFrame();
  controller_.SetLiveFrameByte(kLiveAdapterFlags, kAdapterOutOfDate);
  rig_.ReadLiveFrame();
  EXPECT_EQ(Boxes().size(), 1u);
}

// The window searching, with the adapter's images, during and after an
// update, and the boxes that tell of a package without an image for the
// adapter (one that cannot be read, one for other hardware), at 96 and 120
// pixels per inch, in English and Polish: every text whole, no control on
// another, every image's row in sight.
TEST_F(AdapterUpdateWindowTest, PicturesShowEverythingWhole) {
  struct Case {
    int ppi;
    std::string language;
    const char* suffix;
  };
  for (const Case& c : {Case{96, EnglishFile(), ""}, Case{120, EnglishFile(), ""}, Case{96, PolishFile(), "_pl"},
                        Case{120, PolishFile(), "_pl"}}) {
    SCOPED_TRACE(c.ppi);
    SCOPED_TRACE(c.language);
    rig_.screens = nullptr;
    window_.reset();
    TFormAktualizacjaAdapteraOBD& window = Open(c.language, c.ppi);
    const auto check = [&window](const char* state) {
      SCOPED_TRACE(state);
      QApplication::processEvents();
      EXPECT_THAT(layout_test::FitProblems(&window), ::testing::IsEmpty());
      EXPECT_THAT(testing_support::OverlappingControls(&window), ::testing::IsEmpty());
      if (!window.GroupBox2->isVisible()) return;
      EXPECT_THAT(testing_support::CutCellTexts(*window.DrawGrid1), ::testing::IsEmpty());
      EXPECT_THAT(testing_support::CutCellTexts(*window.DrawGrid2), ::testing::IsEmpty());
      for (int row = 1; row <= 3; ++row) {
        const QRect cell = window.DrawGrid2->CellRect(3, row);
        EXPECT_TRUE(!cell.isEmpty() && window.DrawGrid2->viewport()->rect().contains(cell)) << row;
      }
    };
    const std::string name = std::string("FormAktualizacjaAdapteraOBD") + c.suffix;
    window.show();
    window.LabelProszeCzekac->SetVisible(true);
    check("searching");
    EXPECT_TRUE(window.LabelProszeCzekac->isVisible());
    params_test::SavePicture(&window, name + "_searching", c.ppi);
    RunUntil([this] { return !gui().IsSearching(); });
    check("found");
    params_test::SavePicture(&window, name + "_found", c.ppi);
    // What a transfer's start and its steps leave on the window.
    window.DrawGrid2->SetEnabled(false);
    window.ButtonAktualizuj->SetEnabled(false);
    window.ButtonWczytajAkt->SetEnabled(false);
    window.CGauge1->SetProgress(50);
    check("during");
    params_test::SavePicture(&window, name + "_during", c.ppi);
    window.CGauge1->SetProgress(100);
    check("after");
    params_test::SavePicture(&window, name + "_after", c.ppi);
    window.hide();

    for (const bool unreadable : {true, false}) {
      SCOPED_TRACE(unreadable);
      rig_.screens = nullptr;
      window_.reset();
      fs::remove(firmware_ / "adapter.fpg");
      ASSERT_TRUE(testing_support::WritePackage(
          (firmware_ / "adapter.fpg").string(),
          {{"image", AdapterEntry(unreadable ? kAdapterDevice : 0x05, 3, 7, 9, SegmentImage(1, 8)).Bytes()}},
          unreadable ? "not-the-one" : testing_support::kTestPackagePassword));
      Open(c.language, c.ppi);
      const std::string box = std::string(unreadable ? "ui_obd_package_unreadable" : "ui_obd_package_without_image") +
                              c.suffix + "_" + std::to_string(c.ppi) + ".png";
      testing_support::SaveCheckedPictureOfBox([this] { ShowAndSearch(); }, testing_support::OutputDir() / box, c.ppi);
      window_->hide();
    }
    fs::remove(firmware_ / "adapter.fpg");
    WritePackage();
  }
}

}  // namespace
