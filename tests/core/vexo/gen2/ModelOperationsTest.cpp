// The generation-2 model's operations after construction, over a scripted
// port driven by the test in simulated time: set-up with its default
// identity, language texts, the live-frame requests, the blocking reads and
// their bounds, disconnecting and the demo settings.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/MemoryImage.h"
#include "core/vexo/gen2/ModelTestSupport.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "platform/system/PcIdentifier.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace {

using testing_support::FakeCommPort;
using vexo::gen2::Packet;
using vexo2_test::Bytes;
using vexo2_test::Hex;

Bytes AnswerFrame(std::uint8_t command, const Bytes& data) {
  const std::size_t total = data.size() + 5;
  Bytes frame{0xF0, static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total), command};
  frame.reserve(total);
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(TVXTransmissionCombinedPacket_v2::Checksum(frame));
  return frame;
}

// This PC, as the write guard sees it.
struct ThisPc : platform::IPcIdentifier {
  ThisPc() { platform::SetPcIdentifier(this); }
  ~ThisPc() override { platform::SetPcIdentifier(nullptr); }
  std::uint32_t Get() const override { return 0x11223344; }
};

class Vexo2ModelOperationsTest : public ::testing::Test {
 protected:
  Vexo2ModelOperationsTest() : port_(new FakeCommPort()), model_(port_, "") {
    // Every blocking wait moves the clock and the port one step.
    model_.SetWaitStep([this] {
      ++wait_steps_;
      clock_.Advance(5);
      if (drive_port_) port_->ProcessChannels();
    });
    // The scripted controller answers what the test put in `answers_` and
    // acknowledges every other request.
    port_->SetOnWrite([this] {
      const Bytes request = port_->Writes().back();
      if (request.size() < 2) return;
      for (const auto& [command, answer] : answers_) {
        if (request[1] == command) {
          port_->Feed(answer(request));
          return;
        }
      }
      port_->Feed(AnswerFrame(request[1], {}));
    });
  }

  void Connect() {
    ASSERT_TRUE(port_->Open());
    model_.Connect();
    model_.Initialize(nullptr);
  }
  TKontrolerVexo_v2& Logic() { return *model_.GetKontroler(); }
  double Value(int number, unsigned index = 0) {
    auto param = model_.GetParamAs<TAVirtualVexoScalarParam>(number);
    return param ? param->GetValue(index) : -1.0;
  }

  testing_support::ScopedManualClock clock_{10000};
  // The controller logic's time counters run on the engine's timers.
  testing_support::ManualTimerScheduler timers_{clock_};
  ThisPc this_pc_;
  boost::shared_ptr<FakeCommPort> port_;
  TVexo_v2 model_;
  bool drive_port_ = true;
  int wait_steps_ = 0;
  std::vector<std::pair<std::uint8_t, std::function<Bytes(const Bytes&)>>> answers_;
};

TEST_F(Vexo2ModelOperationsTest, InitializeCreatesAndAttachesTheLogicAndGivesADefaultIdentity) {
  model_.Initialize(nullptr);
  ASSERT_NE(model_.GetKontroler(), nullptr);
  ASSERT_NE(model_.GetKontrolerMarki(), nullptr);
  EXPECT_TRUE(Logic().IsAttached());
  EXPECT_EQ(model_.GetKontrolerMarki()->VirtualVexo, &model_);
  // Model code 3, type 0, board 0, 4 cylinders: a VEXO-725 plus.
  EXPECT_DOUBLE_EQ(Value(45), 3);
  EXPECT_DOUBLE_EQ(Value(30), 3);
  EXPECT_DOUBLE_EQ(Value(47), 0);
  EXPECT_DOUBLE_EQ(Value(48), 4);
  EXPECT_EQ(Logic().GetTypSterownika(), 3);
}

// A model whose brand supports only the given types.
class BrandedModel : public TVexo_v2 {
 public:
  explicit BrandedModel(std::set<int> types) : TVexo_v2({}, ""), types_(std::move(types)) {}

 protected:
  class Brand : public TKontrolerMarkiVexo_v2 {
   public:
    explicit Brand(std::set<int> types) : types_(std::move(types)) {}
    bool IsTypeSupported(std::int8_t type) override { return types_.contains(type); }

   private:
    std::set<int> types_;
  };
  TKontrolerMarkiVexo_v2* CreateKontrolerMarki() override { return new Brand(types_); }

 private:
  std::set<int> types_;
};

TEST(Vexo2ModelIdentityTest, DefaultIdentityIsTheFirstSupportedType) {
  testing_support::ScopedManualClock clock;
  testing_support::ManualTimerScheduler timers(clock);
  struct Case {
    std::set<int> types;
    int model_code;
    int cylinders;
  };
  const Case cases[] = {{{1, 3, 4, 6}, 3, 4}, {{1, 4, 6}, 5, 4}, {{1, 6}, 6, 4}, {{1}, 2, 4}, {{2, 5, 7}, 0, 0}};
  for (const Case& c : cases) {
    BrandedModel model(c.types);
    model.Initialize(nullptr);
    auto bootloaderModel = model.GetParamAs<TAVirtualVexoScalarParam>(45);
    auto cylinders = model.GetParamAs<TAVirtualVexoScalarParam>(48);
    EXPECT_DOUBLE_EQ(bootloaderModel->GetFirstValue(), c.model_code);
    EXPECT_DOUBLE_EQ(cylinders->GetFirstValue(), c.cylinders);
  }
}

TEST_F(Vexo2ModelOperationsTest, ConnectedModelGetsNoDefaultIdentity) {
  Connect();
  EXPECT_DOUBLE_EQ(Value(45), 0);
  EXPECT_DOUBLE_EQ(Value(48), 0);
}

TEST_F(Vexo2ModelOperationsTest, SensorTextsCarryTheTranslatedDescription) {
  model_.Initialize(nullptr);
  for (auto [number, prefix] : {std::pair{161, "CT-04-2K "}, std::pair{162, "CT-02-2K "}}) {
    TAVirtualVexoParamWithString* texts = nullptr;
    ASSERT_TRUE(model_.GetParamWithString(number, texts));
    EXPECT_EQ(texts->GetTextOfValue(1).rfind(prefix, 0), 0u) << texts->GetTextOfValue(1);
    EXPECT_EQ(texts->GetTextOfValue(0), "CT-10K");
    EXPECT_EQ(texts->GetTextOfValue(7), "KOLTEC");
  }
}

TEST_F(Vexo2ModelOperationsTest, ProcessPumpsDecodesAndRunsTheLogic) {
  model_.Initialize(nullptr);
  // The logic's periodic step clears the mark of a map taken since the last
  // step.
  std::vector<double> values, positions;
  ASSERT_TRUE(Logic().IsPetrolMapUpdated());
  Logic().TakePetrolMapPoints(values, positions);
  model_.Process();
  EXPECT_FALSE(Logic().IsPetrolMapUpdated());
  ASSERT_TRUE(Logic().IsGasMapUpdated());
  Logic().TakeGasMapPoints(values, positions);
  model_.InitializeParams();
  EXPECT_FALSE(Logic().IsGasMapUpdated());
}

TEST_F(Vexo2ModelOperationsTest, LiveFrameIsAskedOnlyOnAnIdleConnectedLink) {
  model_.Initialize(nullptr);
  EXPECT_FALSE(model_.RequestLiveFrame()) << "not connected";
  Connect();
  model_.GetMainQueue()->AllowWrites();
  TAVirtualVexoScalarParam* pressure = nullptr;
  ASSERT_TRUE(model_.GetScalarParam(106, pressure));
  pressure->SetFirstValue(1.2);  // a settings write waits on the main queue
  EXPECT_FALSE(model_.RequestLiveFrame());
  EXPECT_TRUE(model_.GetFastQueue()->IsEmpty());
  model_.GetMainQueue()->Clear();
  EXPECT_TRUE(model_.RequestLiveFrame());
  EXPECT_TRUE(model_.GetFastQueue()->ContainsPacket(model_.GetPacket(Packet::kLiveFrameFast)));
}

// While the port holds its sending back, the last live-frame request stays
// pending; asking again on every refresh would stack requests on one fast
// channel after another, all written together when the port sends again.
TEST_F(Vexo2ModelOperationsTest, NoNewLiveFrameWhileThePreviousIsPendingOrInFlight) {
  Connect();
  answers_.push_back({0x01, [](const Bytes&) { return Bytes{}; }});  // answered by the test below
  const auto liveFrameRequests = [this] {
    int count = 0;
    for (const Bytes& write : port_->Writes()) count += write == Bytes{0xF0, 0x01, 0x01, 0xF2};
    return count;
  };

  ASSERT_TRUE(model_.RequestLiveFrame());
  EXPECT_FALSE(model_.RequestLiveFrame()) << "queued";
  model_.Process();
  EXPECT_FALSE(model_.RequestLiveFrame()) << "started, not yet written";
  port_->ProcessChannels();
  ASSERT_EQ(liveFrameRequests(), 1);
  EXPECT_FALSE(model_.RequestLiveFrame()) << "awaiting its answer";
  for (int refresh = 0; refresh < 14; ++refresh) {  // refreshes of 100 ms while the answer is late
    clock_.Advance(100);
    EXPECT_FALSE(model_.RequestLiveFrame());
    model_.Process();
  }
  EXPECT_EQ(liveFrameRequests(), 1);

  // The answer arrives; once the settings traffic the logic queued meanwhile
  // is through, the next frame is asked and goes out.
  port_->Feed(AnswerFrame(0x01, Bytes(68, 0x00)));
  for (int tick = 0; tick < 100 && (tick == 0 || model_.GetMainQueue()->IsWorking()); ++tick) {
    port_->ProcessChannels();
    model_.Process();
    clock_.Advance(20);
  }
  EXPECT_TRUE(model_.IsConnected());
  EXPECT_TRUE(model_.RequestLiveFrame());
  model_.Process();
  clock_.Advance(100);  // past the pause after the last answer
  port_->ProcessChannels();
  EXPECT_EQ(liveFrameRequests(), 2);
}

// The next request takes the finished frame first; when that frame shows a
// changed connection code the logic disconnects the model, and nothing more
// is asked.
TEST_F(Vexo2ModelOperationsTest, AFinishedFrameWithAChangedConnectionCodeEndsTheRequest) {
  Connect();
  // The connection's own traffic on the main queue goes through first.
  for (int tick = 0; tick < 100 && (tick == 0 || model_.GetMainQueue()->IsWorking()); ++tick) {
    port_->ProcessChannels();
    model_.Process();
    clock_.Advance(20);
  }
  clock_.Advance(100);
  model_.GetParamAs<TVirtualVexoHardParameter>(21)->PutReceivedByte(0, 7);
  model_.GetPacket(Packet::kMemoryImage)->SetAnswer({});  // arms the connection-code check with 7
  Bytes frame(68, 0x00);
  frame[0] = 8;  // the controller restarted
  answers_.push_back({0x01, [frame](const Bytes&) { return AnswerFrame(0x01, frame); }});
  ASSERT_TRUE(model_.RequestLiveFrame());
  model_.Process();
  port_->ProcessChannels();  // written and answered
  ASSERT_TRUE(model_.IsConnected());

  EXPECT_FALSE(model_.RequestLiveFrame());
  EXPECT_FALSE(model_.IsConnected());
  EXPECT_TRUE(model_.GetFastQueue()->IsEmpty());
}

TEST_F(Vexo2ModelOperationsTest, PollLiveFramesOutsideAnUploadOnlyReportsTheCycle) {
  Connect();
  EXPECT_FALSE(model_.PollLiveFrames());
  // A live frame followed by a decode pass is a complete cycle.
  model_.GetPacket(Packet::kLiveFrameFast)->SetAnswer({});
  model_.Process();
  const std::size_t written = port_->Written().size();
  EXPECT_TRUE(model_.PollLiveFrames());
  EXPECT_TRUE(model_.GetFastQueue()->IsEmpty());
  EXPECT_EQ(port_->Written().size(), written);
}

TEST_F(Vexo2ModelOperationsTest, BlockingRequestsReturnAtOnceWithoutALink) {
  model_.Initialize(nullptr);
  EXPECT_FALSE(model_.ReadMemoryImage());
  EXPECT_FALSE(model_.RestoreFactorySettings());
  EXPECT_EQ(wait_steps_, 0);
  EXPECT_TRUE(model_.GetMainQueue()->IsEmpty());

  TVexo_v2 portless(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  portless.Initialize(nullptr);
  portless.Connect();
  EXPECT_FALSE(portless.ReadMemoryImage());
  EXPECT_FALSE(portless.RestoreFactorySettings());
  EXPECT_TRUE(portless.GetMainQueue()->IsEmpty());
}

TEST_F(Vexo2ModelOperationsTest, ReadMemoryImageFillsTheParameters) {
  Connect();
  Bytes image(vexo::gen2::kImageBytes, 0);
  image[0] = 2;
  image[358] = 60;  // minimum pressure 0.60 bar
  answers_.push_back({0x0C, [&](const Bytes&) { return AnswerFrame(0x0C, image); }});
  EXPECT_TRUE(model_.ReadMemoryImage());
  EXPECT_DOUBLE_EQ(Value(41), 2);
  EXPECT_DOUBLE_EQ(Value(107), 0.6);
  EXPECT_EQ(Hex(port_->Writes().front()), "F0 0C 00 FC");
}

TEST_F(Vexo2ModelOperationsTest, FailedImageReadIsReportedAsFailure) {
  Connect();
  Bytes image(vexo::gen2::kImageBytes, 0x11);
  answers_.push_back({0x0C, [&](const Bytes&) {
                        Bytes frame = AnswerFrame(0x0C, image);
                        frame.back() ^= 0x01;  // every answer has a wrong sum
                        return frame;
                      }});
  EXPECT_FALSE(model_.ReadMemoryImage());
  int imageRequests = 0;
  for (const Bytes& write : port_->Writes()) imageRequests += Hex(write) == "F0 0C 00 FC" ? 1 : 0;
  EXPECT_EQ(imageRequests, 4);
  EXPECT_DOUBLE_EQ(Value(41), 0);
}

TEST_F(Vexo2ModelOperationsTest, ImageReadOnAStalledLinkEndsByItsDeadline) {
  Connect();
  drive_port_ = false;  // the port never moves: no answer, no time-out
  const platform::Tick start = clock_.NowMs();
  EXPECT_FALSE(model_.ReadMemoryImage());
  const platform::Tick waited = clock_.NowMs() - start;
  // Four attempts of one exchange at the slowest link speed, and no more.
  EXPECT_GT(waited, 4u * 1000u);
  EXPECT_LT(waited, 4u * 5000u);
}

TEST_F(Vexo2ModelOperationsTest, RestoreFactorySettingsReadsTheRestoredImage) {
  Connect();
  Bytes image(vexo::gen2::kImageBytes, 0);
  image[359] = 50;  // switch-off time 500 ms
  answers_.push_back({0x26, [&](const Bytes&) { return AnswerFrame(0x26, image); }});
  model_.GetMainQueue()->AllowWrites();
  EXPECT_TRUE(model_.RestoreFactorySettings());
  EXPECT_DOUBLE_EQ(Value(108), 500);
  EXPECT_EQ(Hex(port_->Writes().front()), "F0 26 16");
}

TEST_F(Vexo2ModelOperationsTest, RestoreFactorySettingsReportsAFailedRequest) {
  Connect();
  Bytes image(vexo::gen2::kImageBytes, 0);
  image[359] = 50;
  answers_.push_back({0x26, [&](const Bytes&) {
                        Bytes frame = AnswerFrame(0x26, image);
                        frame.back() ^= 0x01;  // every answer has a wrong sum
                        return frame;
                      }});
  model_.GetMainQueue()->AllowWrites();
  const double before = Value(108);
  EXPECT_FALSE(model_.RestoreFactorySettings());
  EXPECT_DOUBLE_EQ(Value(108), before);
}

TEST_F(Vexo2ModelOperationsTest, RestoreFactorySettingsIsRefusedDuringAnUpdate) {
  Connect();
  Logic().SetUpdateMode();
  EXPECT_FALSE(model_.RestoreFactorySettings());
  EXPECT_TRUE(model_.GetMainQueue()->IsEmpty());
  EXPECT_TRUE(model_.GetFastQueue()->IsEmpty());
}

TEST_F(Vexo2ModelOperationsTest, RestoreFactorySettingsFailsWhenWritesAreHeld) {
  Connect();
  // The latest settings change came from another PC and nobody confirms.
  auto latest = model_.GetParamAs<TVirtualVexoHardParameter>(620);
  const std::uint8_t record[] = {0xDC, 0x07, 5, 15, 10, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1};
  for (unsigned i = 0; i < sizeof(record); ++i) latest->PutReceivedByte(i, record[i]);
  latest->DecodeRaw();
  EXPECT_FALSE(model_.RestoreFactorySettings());
  for (const Bytes& write : port_->Writes()) EXPECT_NE(write[1], 0x26) << "held back: " << Hex(write);
}

TEST_F(Vexo2ModelOperationsTest, DisconnectClosesTheLogicChannelAndStopsLiveFrames) {
  Connect();
  Logic().MarkChannelOpen();
  ASSERT_TRUE(model_.RequestLiveFrame());
  model_.Disconnect();
  EXPECT_FALSE(Logic().IsChannelOpen());
  EXPECT_TRUE(model_.GetFastQueue()->IsEmpty());
  EXPECT_FALSE(model_.IsConnected());
  EXPECT_FALSE(model_.RequestLiveFrame());
}

TEST_F(Vexo2ModelOperationsTest, LoadedParametersGoToAConnectedController) {
  model_.Initialize(nullptr);
  TSerializacjaDanych empty;
  TVXTransmissionCombinedPacket_v2* settings = model_.GetPacket(Packet::kSettingsBlock);
  model_.LoadParams(empty);
  EXPECT_FALSE(model_.GetMainQueue()->ContainsPacket(settings));
  Connect();
  model_.LoadParams(empty);
  EXPECT_TRUE(model_.GetMainQueue()->ContainsPacket(settings));
}

TEST_F(Vexo2ModelOperationsTest, DemoSettingsAreTheHeaderAlone) {
  model_.Initialize(nullptr);
  TSerializacjaDanych stream;
  model_.SaveDemoSettings(stream);
  EXPECT_EQ(stream.GetSize(), 31);
  stream.SetPosition(0);
  EXPECT_TRUE(model_.LoadDemoSettings(stream));

  TSerializacjaDanych foreign;
  foreign.WriteShortString("UstawieniaDemo_v3", 30);
  foreign.SetPosition(0);
  EXPECT_FALSE(model_.LoadDemoSettings(foreign));
}

TEST_F(Vexo2ModelOperationsTest, PacketLayerReachesTheLogic) {
  Connect();
  EXPECT_EQ(model_.GetLiveFramePacket(), model_.GetPacket(Packet::kLiveFrame));
  EXPECT_FALSE(model_.IsFirmwareUploadRunning());
  // The first image of the connection arms the logic's connection-code
  // check; another code then ends the connection.
  auto startCode = model_.GetParamAs<TVirtualVexoHardParameter>(21);
  startCode->PutReceivedByte(0, 0x5A);
  model_.GetPacket(Packet::kMemoryImage)->SetAnswer({});
  auto code = model_.GetParamAs<TVirtualVexoHardParameter>(20);
  code->PutReceivedByte(0, 0x5A);
  model_.CheckConnectionCode();
  EXPECT_TRUE(model_.IsConnected());
  code->PutReceivedByte(0, 0x5B);
  model_.CheckConnectionCode();
  EXPECT_FALSE(model_.IsConnected());
}

}  // namespace
