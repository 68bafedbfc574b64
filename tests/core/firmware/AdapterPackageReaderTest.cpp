// The OBD adapter firmware package reader on packages the tests write:
// which entries it takes (only those for the adapter's hardware), its texts
// and order, duplicates by build date, and what a bad entry does to its
// package.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/firmware/CzytnikAktualizacjiAdapteraOBD.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/link/AVirtualVexoCommPort.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "support/FirmwarePackage.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"

namespace {

using testing_support::AdapterEntry;
using testing_support::ControllerEntry;
using testing_support::PackageEntries;
using testing_support::SegmentImage;
namespace fs = std::filesystem;

class AdapterPackageReaderTest : public ::testing::Test {
 protected:
  AdapterPackageReaderTest() {
    TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
    DialogBox.reset(new TDialogBox(boxes_));
    reader_.SetExceptionDisplay([this](const std::string& message) { exceptions_.push_back(message); });
    fs::create_directories(folder_);
    model_.Initialize(nullptr);
    // The controller with the OBD adapter (model code 6), whose model has
    // the adapter's parameters.
    const std::int32_t identity[12] = {6, 0, 5, 4};
    model_.GetKontroler4()->ApplyIdentity(identity);
    model_.Process();
    // The adapter most packages here are made for: hardware 0.5 (device
    // type 0, board 5).
    SetAdapterBoard(model_, 5);
  }
  ~AdapterPackageReaderTest() override {
    DialogBox.reset();
    TCzytnikAktualizacjiZDysku::SetArchivePassword("");
  }

  // The board version the adapter reports (its device type stays 0, the
  // one type there is).
  static void SetAdapterBoard(TAVirtualVexo& model, int board) {
    TAVirtualVexoScalarParam* param = nullptr;
    ASSERT_TRUE(model.GetScalarParam(2112, param) && param);
    param->SetFirstValue(board);
    ASSERT_EQ(param->GetFirstValue(), board);
  }
  void Package(const std::string& name, const PackageEntries& entries) {
    ASSERT_TRUE(testing_support::WritePackage((folder_ / name).string(), entries)) << name;
  }
  // The calling order of the window: mask, folder, load.
  int Load(TAVirtualVexo* model) {
    reader_.SetFileMask("*.fpg");
    reader_.AddFolder(folder_.string());
    reader_.LoadImages(model);
    return reader_.GetCount();
  }
  int Load() { return Load(&model_); }
  std::vector<std::string> Listed() {
    std::vector<std::string> listed;
    for (unsigned i = 0; i < static_cast<unsigned>(reader_.GetCount()); ++i) {
      listed.push_back(reader_.GetHardwareText(i) + " " + reader_.GetVersionText(i));
    }
    return listed;
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::TempDir dir_;
  fs::path folder_ = dir_.path() / "Firmware";
  testing_support::ScriptedMessageBoxSink boxes_;
  testing_support::ScopedKeyTranslator keys_{{"1031_1", "cannot take the firmware out"}};
  TVexo_v4 model_{boost::shared_ptr<TAVirtualVexoCommPort>(), ""};
  TCzytnikAktualizacjiAdapteraOBD reader_;
  std::vector<std::string> exceptions_;
};

TEST_F(AdapterPackageReaderTest, ListsTheAdapterImagesNewestVersionFirstWithTheirTexts) {
  ControllerEntry controller;  // a controller image in the same package
  Package("a.fpg", {{"old", AdapterEntry(0x05, 1, 2, 3, SegmentImage(1, 1)).Bytes()},
                    {"controller", controller.Bytes()},
                    {"new", AdapterEntry(0x05, 1, 12, 4, SegmentImage(2, 2)).Bytes()},
                    {"other family", AdapterEntry(0x45, 9, 0, 5, SegmentImage(1, 3)).Bytes()},
                    {"type 0x3F", AdapterEntry(0x3F, 0, 7, 6, SegmentImage(1, 4)).Bytes()}});
  ASSERT_EQ(Load(), 2);
  // Versions compare as numbers: 1.12 before 1.2.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"0.5 1.12", "0.5 1.2"}));
  EXPECT_EQ(reader_.GetMajor(0), 1);
  EXPECT_EQ(reader_.GetMinor(0), 12);
  EXPECT_EQ(reader_.GetImage(0), SegmentImage(2, 2));
  EXPECT_EQ(reader_.GetDate(0), vexo::EncodeDateTime(2026, 11, 4, 10, 30, 0, 0));
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_TRUE(exceptions_.empty());
}

TEST_F(AdapterPackageReaderTest, OneImagePerBuildDateTheFirstInPackageOrder) {
  Package("a.fpg", {{"x", AdapterEntry(0x05, 1, 2, 7, SegmentImage(1, 1)).Bytes()}});
  // The same build date with another version and image, in a package that
  // sorts later, and again in the same package.
  Package("b.fpg", {{"y", AdapterEntry(0x05, 2, 0, 7, SegmentImage(1, 2)).Bytes()},
                    {"z", AdapterEntry(0x05, 1, 3, 8, SegmentImage(1, 3)).Bytes()}});
  ASSERT_EQ(Load(), 2);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"0.5 1.3", "0.5 1.2"}));
}

// An image is listed only for the adapter whose hardware it names: its
// device byte's top bits the adapter's device type (0, the one type there
// is), its low six bits the adapter's board version. A model without an
// adapter lists none, and keeps the packages.
TEST_F(AdapterPackageReaderTest, OnlyImagesForTheAdaptersHardwareAreListed) {
  Package("a.fpg", {{"0.0", AdapterEntry(0x00, 1, 0, 1, SegmentImage(1, 1)).Bytes()},
                    {"0.1", AdapterEntry(0x01, 1, 1, 2, SegmentImage(1, 2)).Bytes()},
                    {"0.5", AdapterEntry(0x05, 1, 5, 3, SegmentImage(1, 3)).Bytes()},
                    {"0.1 again", AdapterEntry(0x01, 1, 2, 4, SegmentImage(1, 4)).Bytes()},
                    {"1.1", AdapterEntry(0x41, 1, 9, 5, SegmentImage(1, 5)).Bytes()}});
  const struct {
    int board;
    std::vector<std::string> listed;
  } kCases[] = {
      {0, {"0.0 1.0"}},
      {1, {"0.1 1.2", "0.1 1.1"}},
      {5, {"0.5 1.5"}},
      {2, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.board);
    SetAdapterBoard(model_, c.board);
    Load();
    EXPECT_EQ(Listed(), c.listed);
  }
  TVexo_v2 without_adapter(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  without_adapter.Initialize(nullptr);
  EXPECT_EQ(Load(&without_adapter), 0);
  EXPECT_EQ(reader_.GetPackageSet().size(), 1u);
}

TEST_F(AdapterPackageReaderTest, WithoutAModelNothingIsReadAndThePackagesStay) {
  Package("a.fpg", {{"x", AdapterEntry(0x05, 1, 2, 7, SegmentImage(1, 1)).Bytes()}});
  EXPECT_EQ(Load(nullptr), 0);
  EXPECT_EQ(reader_.GetPackageSet().size(), 1u);
  EXPECT_EQ(Load(), 1);
}

TEST_F(AdapterPackageReaderTest, AnIndexPastTheCountIsTheStandardOutOfRangeErrorButTheModelIsAlwaysNone) {
  Package("a.fpg", {{"x", AdapterEntry(0x05, 1, 2, 7, SegmentImage(1, 1)).Bytes()}});
  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(reader_.GetModel(0), 0);
  EXPECT_EQ(reader_.GetModel(5), 0);
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { reader_.GetHardwareText(1); }, [&] { reader_.GetDate(1); }, [&] { reader_.GetVersionText(1); },
           [&] { reader_.GetMajor(1); }, [&] { reader_.GetMinor(1); }, [&] { reader_.GetImage(1); }}) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "vector");
    }
  }
}

TEST_F(AdapterPackageReaderTest, ABadEntryDropsItsPackageAndKeepsTheImagesBeforeIt) {
  const auto good = AdapterEntry(0x05, 1, 2, 7, SegmentImage(1, 1));
  ControllerEntry year_1990 = AdapterEntry(0x05, 1, 3, 8, SegmentImage(1, 2));
  year_1990.year = 1990;
  ControllerEntry month_13 = AdapterEntry(0x05, 1, 3, 8, SegmentImage(1, 2));
  month_13.month = 13;
  ControllerEntry too_long = AdapterEntry(0x05, 1, 3, 8, {});
  too_long.declared_length = 1000001;
  ControllerEntry cut_short = AdapterEntry(0x45, 1, 3, 8, SegmentImage(1, 2));
  cut_short.declared_length = 272 + 1;  // also for an entry that is passed over
  ControllerEntry no_date = AdapterEntry(0x05, 1, 4, 31, SegmentImage(1, 3));
  no_date.month = 4;  // 31 April
  const struct {
    const char* name;
    ControllerEntry second;
    std::vector<std::string> listed;
    std::size_t packages;
  } kCases[] = {
      {"year 1990", year_1990, {"0.5 1.2"}, 0},
      {"month 13", month_13, {"0.5 1.2"}, 0},
      {"image over a million bytes", too_long, {"0.5 1.2"}, 0},
      {"image longer than its entry", cut_short, {"0.5 1.2"}, 0},
      {"a day past its month: listed undated", no_date, {"0.5 1.4", "0.5 1.2"}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    exceptions_.clear();
    Package("a.fpg", {{"good", good.Bytes()}, {"bad", c.second.Bytes()}});
    Load();
    EXPECT_EQ(Listed(), c.listed);
    EXPECT_EQ(reader_.GetPackageSet().size(), c.packages);
    if (c.packages == 1) {
      EXPECT_EQ(reader_.GetDate(0), 0);
      EXPECT_EQ(exceptions_.size(), 1u);
    }
    EXPECT_TRUE(boxes_.boxes().empty());
  }
}

}  // namespace
