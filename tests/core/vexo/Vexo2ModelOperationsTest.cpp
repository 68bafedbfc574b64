// The generation-2 model's operations after construction, over a scripted
// port driven by the test in simulated time: set-up with its default
// identity, language texts, the live-frame requests, the blocking reads and
// their bounds, disconnecting and the demo settings.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <functional>
#include <string>
#include <vector>

#include "KontrolerDouble.h"
#include "Vexo2TestSupport.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/link/AVirtualVexoParams.h"
#include "core/vexo/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/Vexo2MemoryImage.h"
#include "core/vexo/Vexo_v2.h"
#include "core/vexo/VirtualVexoTransmissionQueue_v2.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"

namespace {

using testing_support::FakeCommPort;
using vexo::gen2::Packet;
using vexo2_test::Bytes;
using vexo2_test::Hex;

// Builds an answer frame: start byte F0, a two-byte length with the high byte first, the command,
// the data and a checksum over all bytes before it. The length counts the whole frame, hence the 5
// added to the data: an empty acknowledgement has length 00 05, and a 1021-byte image gives 1026,
// sent as 04 02. In an answer the command is byte 3, while in a request it is byte 1.
Bytes AnswerFrame(std::uint8_t command, const Bytes& data) {
  const std::size_t total = data.size() + 5;
  Bytes frame{0xF0, static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total), command};
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(TVXTransmissionCombinedPacket_v2::Checksum(frame));
  return frame;
}

class Vexo2ModelOperationsTest : public ::testing::Test {
 protected:
  // The members are initialised in declaration order, so the clock and the port exist before the
  // model that is given the port.
  Vexo2ModelOperationsTest() : port_(new FakeCommPort()), model_(port_, "") {
    // Every blocking wait moves the clock and the port one step.
    model_.SetWaitStep([this] {
      // One step is 5 ms of simulated time. With `drive_port_` off the clock still moves but the
      // port stands still, which leaves the model's own deadline as the only way out of a wait.
      ++wait_steps_;
      clock_.Advance(5);
      if (drive_port_) port_->ProcessChannels();
    });
    // The scripted controller answers what the test put in `answers_` and
    // acknowledges every other request.
    port_->SetOnWrite([this] {
      // The newest write is the request to answer. One shorter than two bytes has no command byte
      // and gets no answer.
      const Bytes request = port_->Writes().back();
      if (request.size() < 2) return;
      // The first entry for a command wins. The answer function runs anew for each request, so a
      // repeated request gets a fresh frame.
      for (const auto& [command, answer] : answers_) {
        if (request[1] == command) {
          port_->Feed(answer(request));
          return;
        }
      }
      // An acknowledgement repeats the command and carries no data.
      port_->Feed(AnswerFrame(request[1], {}));
    });
  }

  // Connects before it initialises, an order that matters: a model initialised without a
  // connection gets a default identity. A failed assertion here leaves only this helper, not the
  // test that called it.
  void Connect() {
    ASSERT_TRUE(port_->Open());
    model_.Connect();
    model_.Initialize(nullptr);
  }
  // Dereferences the pointer unchecked, so a test has to call `Initialize` or `Connect` first.
  TKontrolerVexo_v2& Logic() { return *model_.GetKontroler(); }
  // Gives -1 for a number that has no scalar parameter, so a missing parameter fails the
  // comparison instead of crashing the test.
  double Value(int number, unsigned index = 0) {
    auto param = model_.GetParamAs<TAVirtualVexoScalarParam>(number);
    return param ? param->GetValue(index) : -1.0;
  }

  testing_support::ScopedManualClock clock_{10000};
  boost::shared_ptr<FakeCommPort> port_;
  TVexo_v2 model_;
  bool drive_port_ = true;
  int wait_steps_ = 0;
  // Pairs of a request's command byte and the function that makes its answer. The functions may
  // capture a test's local image by reference, so that image has to outlive the requests.
  std::vector<std::pair<std::uint8_t, std::function<Bytes(const Bytes&)>>> answers_;
};

// The model is not connected here, so it gets one identity, and the default brand's choice is type
// 3.
TEST_F(Vexo2ModelOperationsTest, InitializeCreatesAndAttachesTheLogicAndGivesADefaultIdentity) {
  model_.Initialize(nullptr);
  ASSERT_NE(model_.GetKontroler(), nullptr);
  ASSERT_NE(model_.GetKontrolerMarki(), nullptr);
  EXPECT_EQ(Logic().attach_calls, 1);
  EXPECT_EQ(Logic().model, &model_);
  EXPECT_EQ(model_.GetKontrolerMarki()->model, &model_);
  ASSERT_EQ(Logic().identities.size(), 1u);
  EXPECT_EQ(Logic().identities[0], (std::array<int, 4>{3, 0, 0, 4}));
}

// A model whose brand supports only the given types.
class BrandedModel : public TVexo_v2 {
 public:
  explicit BrandedModel(std::set<int> types) : TVexo_v2({}, ""), types_(std::move(types)) {}

 protected:
  // `types_` is set after the base constructor has run, and a virtual call from that constructor
  // would not reach this override. The brand can therefore take the types only when it is created
  // later, during `Initialize`.
  TKontrolerMarkiVexo_v2* CreateKontrolerMarki() override {
    auto* brand = new TKontrolerMarkiVexo_v2();
    brand->supported_types = types_;
    return brand;
  }

 private:
  std::set<int> types_;
};

TEST(Vexo2ModelIdentityTest, DefaultIdentityIsTheFirstSupportedType) {
  struct Case {
    std::set<int> types;
    std::array<int, 4> identity;
  };
  // Supported types are looked for in the order 3, 4, 6, 1 and lead to the identities 3, 5, 6 and
  // 2, so the two numberings differ. With {1, 4, 6}, type 3 is missing and type 4 gives 5. When
  // none of the four is supported, an identity of zeros is still handed over.
  const Case cases[] = {{{1, 3, 4, 6}, {3, 0, 0, 4}},
                        {{1, 4, 6}, {5, 0, 0, 4}},
                        {{1, 6}, {6, 0, 0, 4}},
                        {{1}, {2, 0, 0, 4}},
                        {{2, 5, 7}, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    BrandedModel model(c.types);
    model.Initialize(nullptr);
    ASSERT_EQ(model.GetKontroler()->identities.size(), 1u);
    EXPECT_EQ(model.GetKontroler()->identities[0], c.identity);
  }
}

TEST_F(Vexo2ModelOperationsTest, ConnectedModelGetsNoDefaultIdentity) {
  Connect();
  EXPECT_TRUE(Logic().identities.empty());
}

TEST_F(Vexo2ModelOperationsTest, SensorTextsCarryTheTranslatedDescription) {
  model_.Initialize(nullptr);
  // `rfind` from position 0 tests for a prefix. The text after it is translated and may vary, so
  // only the prefix is compared for value 1.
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
  model_.Process();
  model_.InitializeParams();
  // The counts are totals since construction, so an additional logic pass in any of the calls
  // above would break them.
  EXPECT_EQ(Logic().process_calls, 2);
  EXPECT_EQ(model_.GetKontrolerMarki()->process_calls, 2);
}

// Removes the obstacles one at a time: no connection, a running upload, then a waiting settings
// write. Only the last request may reach the fast queue.
TEST_F(Vexo2ModelOperationsTest, LiveFrameIsAskedOnlyOnAnIdleConnectedLink) {
  model_.Initialize(nullptr);
  EXPECT_FALSE(model_.RequestLiveFrame()) << "not connected";
  Connect();
  Logic().upload_running = true;
  EXPECT_FALSE(model_.RequestLiveFrame()) << "firmware upload";
  Logic().upload_running = false;
  // Writes have to be allowed before the edit, so that it stays queued and keeps the main queue
  // occupied.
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

// The result follows the logic's `cycle_complete` flag, and no request is queued or written.
TEST_F(Vexo2ModelOperationsTest, PollLiveFramesOutsideAnUploadOnlyReportsTheCycle) {
  Connect();
  Logic().cycle_complete = true;
  EXPECT_TRUE(model_.PollLiveFrames());
  EXPECT_TRUE(model_.GetFastQueue()->IsEmpty());
  EXPECT_TRUE(port_->Written().empty());
}

// A return with the fast queue still busy would let live-frame traffic run into the upload.
TEST_F(Vexo2ModelOperationsTest, PollLiveFramesDuringAnUploadEndsOnceTheFastQueueIsIdle) {
  Connect();
  Logic().upload_running = true;
  EXPECT_FALSE(model_.PollLiveFrames());
  EXPECT_FALSE(model_.GetFastQueue()->IsBusy());
}

// Covers both halves of a missing link: a port without a connection, then a connected model
// without a port. Zero wait steps prove that the first refusal comes before any waiting.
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
  // The byte counts hundredths of a bar, so 60 reads back as 0.6 from parameter 107.
  image[358] = 60;  // minimum pressure 0.60 bar
  answers_.push_back({0x0C, [&](const Bytes&) { return AnswerFrame(0x0C, image); }});
  EXPECT_TRUE(model_.ReadMemoryImage());
  EXPECT_DOUBLE_EQ(Value(41), 2);
  EXPECT_DOUBLE_EQ(Value(107), 0.6);
  // The request's last byte is its checksum: F0 + 0C + 00 = FC.
  EXPECT_EQ(Hex(port_->Writes().front()), "F0 0C 00 FC");
}

// Each answer arrives but fails its checksum, so the read uses up four requests in all. Parameter
// 41 stays 0; had a damaged image been placed, it would hold 0x11.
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

// The answer to command 0x26 carries a whole image, which fills the parameters. Byte 359 counts
// tens of milliseconds, so 50 becomes 500. The checksum in the request is the low byte of F0 + 26
// = 116.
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

TEST_F(Vexo2ModelOperationsTest, RestoreFactorySettingsIsRefusedDuringAnUpdate) {
  Connect();
  Logic().update_mode = true;
  EXPECT_FALSE(model_.RestoreFactorySettings());
  EXPECT_TRUE(model_.GetMainQueue()->IsEmpty());
  EXPECT_TRUE(model_.GetFastQueue()->IsEmpty());
}

// Differs from the successful restore in that `AllowWrites` is not called. Other requests may
// still go out, so the test looks for command 0x26 in each write instead of expecting silence.
TEST_F(Vexo2ModelOperationsTest, RestoreFactorySettingsFailsWhenWritesAreHeld) {
  Connect();
  EXPECT_FALSE(model_.RestoreFactorySettings());
  for (const Bytes& write : port_->Writes()) EXPECT_NE(write[1], 0x26) << "held back: " << Hex(write);
}

TEST_F(Vexo2ModelOperationsTest, DisconnectClosesTheLogicChannelAndStopsLiveFrames) {
  Connect();
  // Leaves a live-frame request queued, so that the empty fast queue after `Disconnect` shows it
  // was dropped.
  ASSERT_TRUE(model_.RequestLiveFrame());
  model_.Disconnect();
  EXPECT_EQ(Logic().close_channel_calls, 1);
  EXPECT_TRUE(model_.GetFastQueue()->IsEmpty());
  EXPECT_FALSE(model_.IsConnected());
  EXPECT_FALSE(model_.RequestLiveFrame());
}

TEST_F(Vexo2ModelOperationsTest, LoadedParametersGoToAConnectedController) {
  model_.Initialize(nullptr);
  TSerializacjaDanych empty;
  model_.LoadParams(empty);
  EXPECT_EQ(Logic().send_settings_calls, 0);
  Connect();
  model_.LoadParams(empty);
  EXPECT_EQ(Logic().send_settings_calls, 1);
}

TEST_F(Vexo2ModelOperationsTest, DemoSettingsAreTheHeaderAlone) {
  model_.Initialize(nullptr);
  TSerializacjaDanych stream;
  model_.SaveDemoSettings(stream);
  EXPECT_EQ(stream.GetSize(), 31);
  // Rewinds the stream, since the save left its position at the end.
  stream.SetPosition(0);
  EXPECT_TRUE(model_.LoadDemoSettings(stream));

  TSerializacjaDanych foreign;
  // Uses the same 30-character width as the limit for another header text, so the name has to be
  // what gets the stream refused.
  foreign.WriteShortString("UstawieniaDemo_v3", 30);
  foreign.SetPosition(0);
  EXPECT_FALSE(model_.LoadDemoSettings(foreign));
}

TEST_F(Vexo2ModelOperationsTest, PacketLayerReachesTheLogic) {
  model_.Initialize(nullptr);
  EXPECT_EQ(model_.GetLiveFramePacket(), model_.GetPacket(Packet::kLiveFrame));
  model_.CheckConnectionCode();
  EXPECT_EQ(Logic().check_connection_code_calls, 1);
  Logic().upload_running = true;
  EXPECT_TRUE(model_.IsFirmwareUploadRunning());
}

}  // namespace
