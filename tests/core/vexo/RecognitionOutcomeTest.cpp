// Every way a recognition can end, over the emulated devices: the outcome
// flags, the model kept, the port's state and baud rate afterwards, the major
// version reported and what went out on the line.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "RecognitionRig.h"

namespace recognition_test {
namespace {

using emulator::ProbeAnswer;
using emulator::RecognitionDevice;
using emulator::RecognitionScript;
using Kind = FakeModel::Kind;

enum class Flag { kNone, kPortError, kFastProbe, kFirmwareTooNew, kForeignDevice, kRecognised, kBootMode };

// Something the GUI or the line does while the recognition runs.
enum class Event {
  kNone,
  kPortFailsToOpen,
  // Abort from a GUI event while the three listeners wait.
  kAbortWhileListening,
  // Abort from the first GUI event of the 9600-baud wait, after every
  // listener has ended: the wait does not look at the request any more.
  kAbortAfterListening,
  kAbortDuringFastProbe,
  // The model takes the controller's image but does not connect.
  kModelNotConnectedAfterImage,
  // A second Recognise from a GUI event while the listeners wait.
  kNestedRecognise,
};

enum class PortAfter { kClosed, kOpenAt9600, kOpenAt57600 };

struct Expected {
  Flag flag = Flag::kNone;
  bool aborted = false;
  Kind model = Kind::kDefault;
  int modelGeneration = 9;  // for Kind::kGeneration
  PortAfter port = PortAfter::kClosed;
  int major = 0;
  // Whether the 57600-baud probe went out after the 9600-baud one.
  bool fastProbeSent = false;
};

struct OutcomeCase {
  std::string name;
  RecognitionScript script;
  Event event = Event::kNone;
  unsigned newestGeneration = 9;
  Expected expected;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
  *os << c.name;
}

RecognitionScript Script(const std::string& name) {
  for (const RecognitionScript& script : emulator::StandardRecognitionScripts()) {
    if (script.name == name) return script;
  }
  throw std::invalid_argument("no recognition script " + name);
}

Expected Recognised(int generation) {
  return {Flag::kRecognised, false, Kind::kGeneration, generation, PortAfter::kOpenAt9600, generation};
}
Expected BootMode(int major) {
  return {Flag::kBootMode, false, Kind::kGeneration, 8, PortAfter::kOpenAt9600, major};
}
Expected TooNew(int major) {
  return {Flag::kFirmwareTooNew, false, Kind::kFirmwareTooNew, 2, PortAfter::kOpenAt9600, major};
}
Expected NothingFound(int major, bool fastProbeSent) {
  return {Flag::kNone, false, Kind::kDefault, 9, PortAfter::kClosed, major, fastProbeSent};
}

// What a device of the standard scripts leads to when the factory has models
// up to generation 9.
Expected ExpectedFor(const RecognitionScript& script) {
  const std::string& name = script.name;
  if (name == "firmware_8_0_boot_mode") return BootMode(8);
  if (name == "firmware_8_1_boot_mode") return BootMode(8);
  if (name == "firmware_8_2") return Recognised(8);
  if (name == "firmware_major_0") return NothingFound(0, false);
  if (name == "firmware_major_1") return NothingFound(1, false);
  if (name == "firmware_major_10") return TooNew(10);
  // The generation-4 model refuses an image of the generation-2 length.
  if (name == "firmware_4_with_generation2_image") return NothingFound(0, true);
  if (name == "bootloader" || name == "bootloader_once") {
    return {Flag::kBootMode, false, Kind::kBootloader, 2, PortAfter::kOpenAt9600, 0};
  }
  if (name == "foreign_20_bytes") return {Flag::kForeignDevice, false, Kind::kDefault, 9, PortAfter::kClosed, 17};
  if (name == "foreign_19_bytes") return NothingFound(0, true);
  if (name == "fast_probe_57600") return {Flag::kFastProbe, false, Kind::kDefault, 9, PortAfter::kOpenAt57600, 0, true};
  if (name == "silence") return NothingFound(0, true);
  // generationN_every_copy and generationN_once: firmware N.0, and 8.0 is held
  // for an update.
  if (script.firmware_major == 8) return BootMode(8);
  return Recognised(script.firmware_major);
}

std::vector<OutcomeCase> Cases() {
  std::vector<OutcomeCase> cases;
  for (const RecognitionScript& script : emulator::StandardRecognitionScripts()) {
    cases.push_back({script.name, script, Event::kNone, 9, ExpectedFor(script)});
  }
  // The rows of the outcome that need more than a device on the line.
  cases.push_back({"port_fails_to_open",
                   Script("generation2_every_copy"),
                   Event::kPortFailsToOpen,
                   9,
                   {Flag::kPortError, false, Kind::kDefault, 9, PortAfter::kClosed, 0}});
  cases.push_back({"abort_while_listening",
                   Script("silence"),
                   Event::kAbortWhileListening,
                   9,
                   {Flag::kNone, true, Kind::kDefault, 9, PortAfter::kClosed, 0}});
  cases.push_back({"abort_after_listening",
                   Script("foreign_19_bytes"),
                   Event::kAbortAfterListening,
                   9,
                   {Flag::kNone, true, Kind::kDefault, 9, PortAfter::kOpenAt57600, 0}});
  // The outcome of the 9600-baud answers wins; the request stays set beside it.
  cases.push_back({"abort_after_listening_to_foreign_device",
                   Script("foreign_20_bytes"),
                   Event::kAbortAfterListening,
                   9,
                   {Flag::kForeignDevice, true, Kind::kDefault, 9, PortAfter::kClosed, 17}});
  cases.push_back({"abort_during_fast_probe",
                   Script("silence"),
                   Event::kAbortDuringFastProbe,
                   9,
                   {Flag::kNone, true, Kind::kDefault, 9, PortAfter::kClosed, 0, true}});
  cases.push_back({"image_accepted_but_not_connected",
                   Script("generation5_every_copy"),
                   Event::kModelNotConnectedAfterImage,
                   9,
                   {Flag::kNone, false, Kind::kDefault, 9, PortAfter::kOpenAt9600, 5}});
  cases.push_back({"nested_recognise_refused", Script("generation3_once"), Event::kNestedRecognise, 9, Recognised(3)});
  // A factory without the later generations yet: their firmware is newer
  // than supported, which tells the installer to get a newer program, and the
  // default model is the newest generation present.
  auto tooNewFor2 = [&cases](const std::string& name, int major) {
    cases.push_back({name + "_with_generation2_only", Script(name), Event::kNone, 2, TooNew(major)});
  };
  tooNewFor2("generation3_every_copy", 3);
  tooNewFor2("generation9_once", 9);
  tooNewFor2("firmware_8_0_boot_mode", 8);
  tooNewFor2("firmware_4_with_generation2_image", 4);
  Expected generation2 = Recognised(2);
  cases.push_back({"generation2_once_with_generation2_only", Script("generation2_once"), Event::kNone, 2, generation2});
  cases.push_back({"silence_with_generation2_only", Script("silence"), Event::kNone, 2, NothingFound(0, true)});
  return cases;
}

class RecognitionOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// What a nested call must leave alone: the running recognition's flags and
// model, the factory's work, the port and the channels waiting on it.
std::vector<std::intptr_t> RunningState(RecognitionRig& rig) {
  const auto& r = rig.recognition_;
  return {r.IsRecognising(),
          r.IsAborted(),
          r.IsPortError(),
          r.IsFastProbeAnswered(),
          r.IsFirmwareTooNew(),
          r.IsForeignDevice(),
          r.IsRecognised(),
          r.IsBootMode(),
          r.GetMajorVersion(),
          reinterpret_cast<std::intptr_t>(r.GetModel().get()),
          static_cast<std::intptr_t>(rig.factory_.calls.size()),
          rig.port_->IsOpen(),
          static_cast<std::intptr_t>(rig.port_->GetBaud()),
          static_cast<std::intptr_t>(rig.port_->GetWaitingCount()),
          static_cast<std::intptr_t>(rig.Written().size())};
}

// A GUI event for the case, run inside the recognition's waits.
void ArrangeEvent(RecognitionRig& rig, Event event, std::optional<::testing::AssertionResult>& nestedRefused) {
  auto& recognition = rig.recognition_;
  switch (event) {
    case Event::kNone:
      break;
    case Event::kPortFailsToOpen:
      rig.line_->FailOpen("the line is in use");
      break;
    case Event::kAbortWhileListening:
      rig.waits_->onPass = [&recognition](int pass) {
        if (pass == 3) recognition.Abort();
      };
      break;
    case Event::kAbortAfterListening:
      rig.waits_->onPass = [&rig, &recognition](int pass) {
        if (pass != 1) return;
        EXPECT_TRUE(testing_support::WaitUntil([&rig] { return rig.port_->GetWaitingCount() == 0; }));
        recognition.Abort();
      };
      break;
    case Event::kAbortDuringFastProbe:
      rig.waits_->onPass = [&rig, &recognition](int) {
        if (rig.port_->GetBaud() == 57600) recognition.Abort();
      };
      break;
    case Event::kModelNotConnectedAfterImage:
      rig.factory_.imageLeavesModelDisconnected = true;
      break;
    case Event::kNestedRecognise:
      rig.waits_->onPass = [&rig, &recognition, &nestedRefused](int pass) {
        if (pass != 2) return;
        const auto stateBefore = RunningState(rig);
        try {
          recognition.Recognise(rig.port_);
          nestedRefused = ::testing::AssertionFailure() << "the nested call ran";
        } catch (const std::runtime_error& refused) {
          if (std::string(refused.what()) != "Abort last recognise first.") {
            nestedRefused = ::testing::AssertionFailure() << refused.what();
          } else if (RunningState(rig) != stateBefore) {
            nestedRefused = ::testing::AssertionFailure() << "the refused call changed the running recognition";
          } else {
            nestedRefused = ::testing::AssertionSuccess();
          }
        }
      };
      break;
  }
}

TEST_P(RecognitionOutcomeTest, FlagsModelAndPortMatchTheOutcome) {
  const OutcomeCase& c = GetParam();
  const Expected& expected = c.expected;
  RecognitionRig rig(c.script, c.newestGeneration);
  std::optional<::testing::AssertionResult> nestedRefused;
  ArrangeEvent(rig, c.event, nestedRefused);

  const boost::shared_ptr<FakeModel> model = rig.Recognise();
  auto& recognition = rig.recognition_;

  EXPECT_FALSE(recognition.IsRecognising());
  EXPECT_EQ(recognition.IsAborted(), expected.aborted);
  EXPECT_EQ(recognition.IsPortError(), expected.flag == Flag::kPortError);
  EXPECT_EQ(recognition.IsFastProbeAnswered(), expected.flag == Flag::kFastProbe);
  EXPECT_EQ(recognition.IsFirmwareTooNew(), expected.flag == Flag::kFirmwareTooNew);
  EXPECT_EQ(recognition.IsForeignDevice(), expected.flag == Flag::kForeignDevice);
  EXPECT_EQ(recognition.IsRecognised(), expected.flag == Flag::kRecognised);
  EXPECT_EQ(recognition.IsBootMode(), expected.flag == Flag::kBootMode);
  EXPECT_EQ(recognition.GetMajorVersion(), expected.major);

  // The model: what it was built as, and how it stands to the port.
  ASSERT_TRUE(model);
  EXPECT_EQ(model, recognition.GetModel());
  EXPECT_EQ(model->kind, expected.model);
  switch (expected.model) {
    case Kind::kDefault:
      EXPECT_EQ(model->generation, static_cast<int>(c.newestGeneration));
      EXPECT_EQ(model->claimedMajor, static_cast<int>(c.newestGeneration));
      EXPECT_FALSE(model->port);
      break;
    case Kind::kPlayback:
      ADD_FAILURE() << "a recognition never keeps the playback model";
      break;
    case Kind::kFirmwareTooNew:
      EXPECT_EQ(model->generation, 2);
      EXPECT_FALSE(model->port);
      EXPECT_FALSE(model->IsConnected());
      break;
    case Kind::kBootloader:
      EXPECT_FALSE(model->port);
      EXPECT_TRUE(model->bootloaderLink);
      EXPECT_EQ(model->logicPort, rig.port_);
      EXPECT_EQ(model->decoded, emulator::vexo2::DefaultBootloaderInfo());
      break;
    case Kind::kGeneration: {
      EXPECT_EQ(model->generation, expected.modelGeneration);
      EXPECT_EQ(model->port, rig.port_);
      EXPECT_EQ(model->logicPort, rig.port_);
      EXPECT_TRUE(model->IsConnected());
      const Bytes image =
          emulator::vexo2::DefaultImage(c.script.generation, c.script.firmware_major, c.script.firmware_minor);
      EXPECT_EQ(model->decoded, image);
      EXPECT_EQ(model->identity.firmwareMajor, c.script.firmware_major);
      EXPECT_EQ(model->identity.firmwareMinor, c.script.firmware_minor);
      EXPECT_EQ(model->updateMode, expected.flag == Flag::kBootMode);
      EXPECT_EQ(model->bootloaderLink, expected.flag == Flag::kBootMode);
      EXPECT_EQ(model->livePolled, expected.flag == Flag::kRecognised);
      break;
    }
  }

  // The port as the recognition left it.
  switch (expected.port) {
    case PortAfter::kClosed:
      EXPECT_FALSE(rig.line_->IsOpen());
      break;
    case PortAfter::kOpenAt9600:
      EXPECT_TRUE(rig.port_->IsOpen());
      EXPECT_EQ(rig.port_->GetBaud(), 9600u);
      EXPECT_EQ(rig.line_->link().baud(), 9600u);
      break;
    case PortAfter::kOpenAt57600:
      EXPECT_TRUE(rig.port_->IsOpen());
      EXPECT_EQ(rig.port_->GetBaud(), 57600u);
      EXPECT_EQ(rig.line_->link().baud(), 57600u);
      break;
  }
  // Every channel of the recognition is off the port.
  EXPECT_EQ(rig.port_->GetWaitingCount(), 0u);

  // The probes: three copies 50 ms apart at 9600 baud, then at 57600 baud
  // when no answer at 9600 gave a result. Nothing goes out when the port
  // does not open.
  Bytes probes;
  if (c.event != Event::kPortFailsToOpen) {
    for (int copy = 0; copy < 3; ++copy)
      probes.insert(probes.end(), std::begin(emulator::kIdentificationProbe), std::end(emulator::kIdentificationProbe));
  }
  std::vector<unsigned> pauses = probes.empty() ? std::vector<unsigned>{} : std::vector<unsigned>{50, 50};
  if (expected.fastProbeSent) {
    for (int copy = 0; copy < 3; ++copy) {
      probes.insert(probes.end(), std::begin(emulator::kFastProbe), std::end(emulator::kFastProbe));
    }
    pauses.insert(pauses.end(), {50, 50});
  }
  EXPECT_EQ(rig.Written(), probes);
  EXPECT_EQ(rig.waits_->pauses, pauses);

  if (c.event == Event::kNestedRecognise) {
    ASSERT_TRUE(nestedRefused.has_value());
    EXPECT_TRUE(*nestedRefused);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RecognitionOutcomeTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace recognition_test
