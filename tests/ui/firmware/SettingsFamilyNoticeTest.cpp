// The update window's notice "1829" after a settings write: a controller of
// generation 8 or 9 that was given settings of a family below 8 must have
// all its settings checked; any other write says nothing.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/NotifyEventList.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/TranslateKey.h"
#include "core/lang/CodePage.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "ui/controller/ControllerFixture.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"

namespace firmware_test {
namespace {

using ModelMaker = std::function<boost::shared_ptr<TVexo_v2>()>;

template <class Model>
ModelMaker Offline() {
  return [] {
    boost::shared_ptr<TVexo_v2> model(new Model(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
    model->Initialize(nullptr);
    model->InitializeParams();
    return model;
  };
}

// The application controller as far as the window needs one here.
class QuietHost final : public vexo::IControllerUpdateHost {
 public:
  explicit QuietHost(std::string folder) : folder_(std::move(folder)) {}
  void Connect() override {}
  void Disconnect() override {}
  void Pause() override {}
  void Resume() override {}
  bool SaveSettingsFile(const std::string&) override { return true; }
  std::string GetSettingsFolder() override { return folder_; }
  int GetMaxFirmwareMajor() override { return 9; }
  TNotifyEventList* EventsConnected() override { return &connected_; }
  TNotifyEventList* EventsDisconnected() override { return &disconnected_; }

 private:
  std::string folder_;
  TNotifyEventList connected_;
  TNotifyEventList disconnected_;
};

TEST(SettingsFamilyNotice, OnlyGenerationEightAndNineGivenAnOlderFamilyAreToldToCheckTheirSettings) {
  testing_support::ScopedManualClock clock{1000};
  testing_support::ManualTimerScheduler timers{clock};
  // The language files decoded as the program decodes them.
  vexo::LanguageFileDecoding decoding;
  controller_test::LanguageKeys keys;
  testing_support::ScriptedMessageBoxSink boxes;
  DialogBox.reset(new TDialogBox(boxes));
  testing_support::TempDir folder;
  QuietHost host(folder.path().string() + "/");

  // A settings file's family is the generation block it ends with: 2 for
  // generations 2 and 3, 4 to 7 for theirs, 8 for generations 8 and 9.
  const struct {
    const char* name;
    ModelMaker writer;
    ModelMaker reader;
    int family;
    bool notice;
  } kCases[] = {
      {"family 7 into generation 8", Offline<TVexo_v7>(), Offline<TVexo_v8>(), 7, true},
      {"family 7 into generation 9", Offline<TVexo_v7>(), Offline<TVexo_v9>(), 7, true},
      {"family 4 into generation 8", Offline<TVexo_v4>(), Offline<TVexo_v8>(), 4, true},
      {"family 8 into generation 8", Offline<TVexo_v8>(), Offline<TVexo_v8>(), 8, false},
      {"family 8 into generation 9", Offline<TVexo_v8>(), Offline<TVexo_v9>(), 8, false},
      {"family 2 into generation 7", Offline<TVexo_v2>(), Offline<TVexo_v7>(), 2, false},
      {"family 4 into generation 4", Offline<TVexo_v4>(), Offline<TVexo_v4>(), 4, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = boxes.boxes().size();
    TFormAktualizacjaSter window(nullptr, host, (folder.path() / "Firmware").string());
    const boost::shared_ptr<TVexo_v2> reader = c.reader();
    window.SetVirtualVexo(reader);

    TSerializacjaDanych file;
    ASSERT_TRUE(c.writer()->GetKontroler()->SaveSettings(file));
    file.SetPosition(0);
    TKontrolerVexo_v2::IdentityRecord identity{};
    reader->GetKontroler()->AllowTypeMismatchOnce();
    ASSERT_EQ(reader->GetKontroler()->LoadSettings(file, identity), TKontrolerVexo_v2::kSettingsLoaded);
    ASSERT_EQ(reader->GetKontroler()->GetLoadedSettingsFamily(), c.family);
    // A connected logic reports the write once the controller took the
    // settings; offline, the test reports it in its place.
    reader->GetKontroler()->EventSettingsWritten.Fire();

    window.Process();
    std::vector<std::string> texts;
    for (std::size_t i = before; i < boxes.boxes().size(); ++i) texts.push_back(boxes.boxes()[i].text);
    EXPECT_EQ(texts, c.notice ? std::vector<std::string>{TranslateKey("1829")} : std::vector<std::string>{});
    // Told once.
    window.Process();
    EXPECT_EQ(boxes.boxes().size(), before + texts.size());
  }
  DialogBox.reset();
}

}  // namespace
}  // namespace firmware_test
