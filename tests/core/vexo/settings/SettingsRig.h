#pragma once

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/vexo/EmulatedPort.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/LogicFixture.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"
#include "support/StreamContent.h"

namespace settings_test {

using Bytes = std::vector<std::uint8_t>;
using Identity = TKontrolerVexo_v2::IdentityRecord;
using testing_support::StreamContent;

// The family byte stands after the header (11 bytes) and the class tag (51).
inline constexpr std::size_t kFamilyOffset = 62;
// Bytes of a current-format file: the controller model and board (identity
// records 9 and 11, parameters 30 and 32) and the start of the body.
inline constexpr std::size_t kModelByteOffset = 137 + 8;
inline constexpr std::size_t kBoardByteOffset = 155 + 8;
inline constexpr std::size_t kBodyOffset = 182;

inline void Fill(TSerializacjaDanych& stream, const Bytes& bytes) {
  stream.Clear();
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
  stream.SetPosition(0);
}

// An offline model of `Model` with nothing waiting to be sent.
template <class Model>
std::unique_ptr<TVexo_v2> Offline() {
  auto model = std::make_unique<Model>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  model->Initialize(nullptr);
  model->GetKontroler()->ClearSendPendingAll();
  return model;
}

// The settings file a model saves.
inline Bytes SaveFile(TVexo_v2& model) {
  TSerializacjaDanych stream;
  EXPECT_TRUE(model.GetKontroler()->SaveSettings(stream));
  return StreamContent(stream);
}

// Loads a settings file into a model; the logic's result.
inline int LoadFile(TVexo_v2& model, const Bytes& file) {
  TSerializacjaDanych stream;
  Fill(stream, file);
  Identity identity{};
  return model.GetKontroler()->LoadSettings(stream, identity);
}

// Every parameter record of a model (SaveParams): equal snapshots mean an
// unchanged model.
inline Bytes Snapshot(TVexo_v2& model) {
  TSerializacjaDanych stream;
  model.SaveParams(stream);
  return StreamContent(stream);
}

// A current-format settings file saved from an offline generation-2 model.
inline Bytes SavedOfflineFile() {
  std::unique_ptr<TVexo_v2> model = std::make_unique<TVexo_v2>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  model->Initialize(nullptr);
  TSerializacjaDanych stream;
  EXPECT_TRUE(model->GetKontroler()->SaveSettings(stream));
  return StreamContent(stream);
}

// A generation-2 model connected to the emulated controller (a VEXO-725
// plus, type code 3) through the framework's port on an in-process line.
// Every blocking wait of the model moves the line and the manual clock one
// millisecond per pass.
class EmulatedControllerTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kBootloaderModelInBlock = 9;

  EmulatedControllerTest() {
    DialogBox.reset(new TDialogBox(sink_));
    emulator::Bytes image = controller_.GetImage();
    image[emulator::vexo2::kFirmwareModelOffset] = 3;
    image[emulator::vexo2::kBootloaderBlockOffset + kBootloaderModelInBlock] = 3;
    controller_.SetImage(image);
    port_->SetBaudRate(9600);
    model_ = std::make_unique<TVexo_v2>(port_, "");
    model_->Initialize(nullptr);
    port_->Open();
    model_->Connect();
    model_->SetWaitStep([this] { Step(); });
    EXPECT_TRUE(model_->ReadMemoryImage());
    model_->Process();
    logic().GrantWrites();
    controller_.ClearRequests();
  }
  ~EmulatedControllerTest() override { DialogBox.reset(); }

  void Step() {
    port_->ProcessChannels();
    timers_.Advance(1);
  }
  // Runs the program until the main queue is idle (at most `ms`).
  void Settle(int ms = 5000) {
    for (int i = 0; i < ms; ++i) {
      Step();
      if (i % 20 == 0) model_->Process();
      if (!model_->GetMainQueue()->IsBusy() && i > 50) return;
    }
  }
  TKontrolerVexo_v2& logic() { return *model_->GetKontroler(); }
  int Load(const Bytes& file, Identity& identity) {
    TSerializacjaDanych stream;
    Fill(stream, file);
    return logic().LoadSettings(stream, identity);
  }

  testing_support::ScopedManualClock clock_{100000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock wall_{{2012, 5, 15, 14, 30, 45, 0}};
  kontroler2_test::FixedPcIdentifier pc_{0x11223344};
  testing_support::ScriptedMessageBoxSink sink_;
  emulator::Vexo2Controller controller_;
  boost::shared_ptr<protocol2_test::EmulatedPort> port_ = boost::make_shared<protocol2_test::EmulatedPort>(controller_);
  std::unique_ptr<TVexo_v2> model_;
};

}  // namespace settings_test
