// Every way a recognition can end, over the emulated devices: the outcome
// flags, the model kept, the port's state and baud rate afterwards, the major
// version reported and what went out on the line. Once with the program's
// initializer and its generation models, once with the fake factory, which
// also stands for the generations not built yet and lets a model refuse to
// connect.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "ModelClasses.h"
#include "RecognitionRig.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoInternalParam.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"

namespace recognition_test {
namespace {

using emulator::RecognitionDevice;
using emulator::RecognitionScript;

enum class Flag { kNone, kPortError, kFastProbe, kFirmwareTooNew, kForeignDevice, kRecognised, kBootMode };

// The model a recognition keeps.
enum class Model {
  kDefault,         // the newest generation without a port, claiming its firmware
  kFirmwareTooNew,  // generation 2 without a port, disconnected
  kBootloader,      // generation 2 without a port, its logic on the bootloader
  kOwnGeneration,   // the generation of the controller's firmware, on the port
};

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
  // The model takes the controller's image but does not connect (the fake
  // factory only).
  kModelNotConnectedAfterImage,
  // A second Recognise from a GUI event while the listeners wait.
  kNestedRecognise,
};

enum class PortAfter { kClosed, kOpenAt9600, kOpenAt57600 };

struct Expected {
  Flag flag = Flag::kNone;
  bool aborted = false;
  Model model = Model::kDefault;
  PortAfter port = PortAfter::kClosed;
  int major = 0;
  // Whether the 57600-baud probe went out after the 9600-baud one.
  bool fastProbeSent = false;
};

struct OutcomeCase {
  std::string name;
  RecognitionScript script;
  Event event = Event::kNone;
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

Expected NothingFound(int major, bool fastProbeSent) {
  return {Flag::kNone, false, Model::kDefault, PortAfter::kClosed, major, fastProbeSent};
}

// What a device leads to when the factory has models up to `newest`.
Expected ExpectedFor(const RecognitionScript& script, int newest) {
  switch (script.device) {
    case RecognitionDevice::kBootloader:
      return {Flag::kBootMode, false, Model::kBootloader, PortAfter::kOpenAt9600, 0};
    case RecognitionDevice::kForeignDevice:
      if (script.foreign_answer_bytes < 20) return NothingFound(0, true);
      return {Flag::kForeignDevice, false, Model::kDefault, PortAfter::kClosed, 17};
    case RecognitionDevice::kFastProbeDevice:
      return {Flag::kFastProbe, false, Model::kDefault, PortAfter::kOpenAt57600, 0, true};
    case RecognitionDevice::kSilence:
      return NothingFound(0, true);
    case RecognitionDevice::kController:
      break;
  }
  const int major = script.firmware_major;
  if (major < 2) return NothingFound(major, false);
  if (major > newest) return {Flag::kFirmwareTooNew, false, Model::kFirmwareTooNew, PortAfter::kOpenAt9600, major};
  if (major == 8 && script.firmware_minor <= 1) {
    return {Flag::kBootMode, false, Model::kOwnGeneration, PortAfter::kOpenAt9600, major};
  }
  // The model of the firmware's generation refuses an image of another
  // length; the recognition goes on as if nothing had answered.
  if (emulator::vexo2::ImageBytes(script.generation) != emulator::vexo2::ImageBytes(major)) {
    return NothingFound(0, true);
  }
  return {Flag::kRecognised, false, Model::kOwnGeneration, PortAfter::kOpenAt9600, major};
}

// Every standard device, and the rows of the outcome that need more than a
// device on the line.
std::vector<OutcomeCase> Cases(int newest, bool withModelRefusingToConnect) {
  std::vector<OutcomeCase> cases;
  for (const RecognitionScript& script : emulator::StandardRecognitionScripts()) {
    cases.push_back({script.name, script, Event::kNone, ExpectedFor(script, newest)});
  }
  cases.push_back({"port_fails_to_open",
                   Script("generation2_every_copy"),
                   Event::kPortFailsToOpen,
                   {Flag::kPortError, false, Model::kDefault, PortAfter::kClosed, 0}});
  cases.push_back({"abort_while_listening",
                   Script("silence"),
                   Event::kAbortWhileListening,
                   {Flag::kNone, true, Model::kDefault, PortAfter::kClosed, 0}});
  cases.push_back({"abort_after_listening",
                   Script("foreign_19_bytes"),
                   Event::kAbortAfterListening,
                   {Flag::kNone, true, Model::kDefault, PortAfter::kOpenAt57600, 0}});
  // The outcome of the 9600-baud answers wins; the request stays set beside it.
  cases.push_back({"abort_after_listening_to_foreign_device",
                   Script("foreign_20_bytes"),
                   Event::kAbortAfterListening,
                   {Flag::kForeignDevice, true, Model::kDefault, PortAfter::kClosed, 17}});
  cases.push_back({"abort_during_fast_probe",
                   Script("silence"),
                   Event::kAbortDuringFastProbe,
                   {Flag::kNone, true, Model::kDefault, PortAfter::kClosed, 0, true}});
  cases.push_back({"nested_recognise_refused", Script("generation2_once"), Event::kNestedRecognise,
                   ExpectedFor(Script("generation2_once"), newest)});
  if (withModelRefusingToConnect) {
    cases.push_back({"image_accepted_but_not_connected",
                     Script("generation2_every_copy"),
                     Event::kModelNotConnectedAfterImage,
                     {Flag::kNone, false, Model::kDefault, PortAfter::kOpenAt9600, 2}});
  }
  return cases;
}

// What the test reads from a kept model, whatever its class.
struct ModelView {
  int generation = 0;
  boost::shared_ptr<TAVirtualVexoCommPort> port;
  bool connected = false;
  // Whether its controller logic has a channel of its own on a port, and
  // the port where the model tells it.
  bool logicChannel = false;
  std::optional<boost::shared_ptr<TAVirtualVexoCommPort>> logicPort;
  bool bootloaderLink = false;
  bool updateMode = false;
  // The firmware and the bootloader version the model holds.
  int firmwareMajor = -1;
  int firmwareMinor = -1;
  int bootloaderMajor = -1;
  int bootloaderMinor = -1;
};

ModelView View(FakeModel& model) {
  ModelView view;
  view.generation = model.generation;
  view.port = model.port;
  view.connected = model.IsConnected();
  view.logicChannel = model.logicPort != nullptr;
  view.logicPort = model.logicPort;
  view.bootloaderLink = model.bootloaderLink;
  view.updateMode = model.updateMode;
  if (model.kind == FakeModel::Kind::kDefault) {
    view.firmwareMajor = model.claimedMajor;
    view.firmwareMinor = 0;
  } else if (model.kind == FakeModel::Kind::kBootloader && model.decoded.size() >= 2) {
    view.bootloaderMajor = model.decoded[0];
    view.bootloaderMinor = model.decoded[1];
  } else if (model.kind == FakeModel::Kind::kGeneration && model.decoded.size() >= 2) {
    view.firmwareMajor = model.decoded[0];
    view.firmwareMinor = model.decoded[1];
  }
  return view;
}

int Decoded(TVexo_v2& model, int number) {
  // The image places raw bytes; the value follows with a decode.
  model.GetParamObject(number)->DecodeRaw();
  TAVirtualVexoScalarParam* param = nullptr;
  return model.GetScalarParam(number, param) ? static_cast<int>(param->GetFirstValue()) : -1;
}

ModelView View(TVexo_v2& model) {
  ModelView view;
  view.generation = Decoded(model, 1);
  EXPECT_GE(view.generation, 2);
  if (view.generation >= vexo_test::kFirstGeneration &&
      view.generation < vexo_test::kFirstGeneration + static_cast<int>(std::size(vexo_test::kModelClasses))) {
    EXPECT_EQ(std::type_index(typeid(model)), vexo_test::kModelClasses[view.generation - vexo_test::kFirstGeneration]);
  }
  view.port = model.GetPort();
  view.connected = model.IsConnected();
  TKontrolerVexo_v2* logic = model.GetKontroler();
  EXPECT_NE(logic, nullptr);
  if (logic) {
    view.logicChannel = logic->IsChannelOpen();
    view.bootloaderLink = logic->IsBootloaderLink();
    view.updateMode = logic->IsUpdateMode();
  }
  view.firmwareMajor = Decoded(model, 41);
  view.firmwareMinor = Decoded(model, 42);
  view.bootloaderMajor = Decoded(model, 56);
  view.bootloaderMinor = Decoded(model, 57);
  return view;
}

// What a nested call must leave alone: the running recognition's flags and
// model, the port and the channels waiting on it, the line.
template <class Rig>
std::vector<std::intptr_t> RunningState(Rig& rig) {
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
          rig.port_->IsOpen(),
          static_cast<std::intptr_t>(rig.port_->GetBaud()),
          static_cast<std::intptr_t>(rig.port_->GetWaitingCount()),
          static_cast<std::intptr_t>(rig.Written().size())};
}

// A GUI event for the case, run inside the recognition's waits.
template <class Rig>
void ArrangeEvent(Rig& rig, Event event, std::optional<::testing::AssertionResult>& nestedRefused) {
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
        // The listeners that took no answer end once their answer-start
        // deadline has passed: the port's answer time-out and the
        // listeners' extra time after they were taken up.
        rig.clock_.Advance(500 + 200 + 1);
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
      if constexpr (requires { rig.factory_; }) {
        rig.factory_.imageLeavesModelDisconnected = true;
      } else {
        ADD_FAILURE() << "only the fake factory's model refuses to connect";
      }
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

template <class Rig>
void RecogniseAndCheck(Rig& rig, const OutcomeCase& c) {
  const Expected& expected = c.expected;
  auto& recognition = rig.recognition_;
  const int newest = static_cast<int>(recognition.GetMaxVersion());
  std::optional<::testing::AssertionResult> nestedRefused;
  ArrangeEvent(rig, c.event, nestedRefused);

  const auto model = rig.Recognise();

  EXPECT_FALSE(recognition.IsRecognising());
  EXPECT_EQ(recognition.IsAborted(), expected.aborted);
  EXPECT_EQ(recognition.IsPortError(), expected.flag == Flag::kPortError);
  EXPECT_EQ(recognition.IsFastProbeAnswered(), expected.flag == Flag::kFastProbe);
  EXPECT_EQ(recognition.IsFirmwareTooNew(), expected.flag == Flag::kFirmwareTooNew);
  EXPECT_EQ(recognition.IsForeignDevice(), expected.flag == Flag::kForeignDevice);
  EXPECT_EQ(recognition.IsRecognised(), expected.flag == Flag::kRecognised);
  EXPECT_EQ(recognition.IsBootMode(), expected.flag == Flag::kBootMode);
  EXPECT_EQ(recognition.GetMajorVersion(), expected.major);

  // The model: its generation and how it stands to the port.
  ASSERT_TRUE(model);
  EXPECT_EQ(model, recognition.GetModel());
  const ModelView view = View(*model);
  switch (expected.model) {
    case Model::kDefault:
      EXPECT_EQ(view.generation, newest);
      EXPECT_FALSE(view.port);
      EXPECT_FALSE(view.connected);
      EXPECT_EQ(view.firmwareMajor, newest);
      EXPECT_EQ(view.firmwareMinor, 0);
      EXPECT_FALSE(view.bootloaderLink);
      break;
    case Model::kFirmwareTooNew:
      EXPECT_EQ(view.generation, 2);
      EXPECT_FALSE(view.port);
      EXPECT_FALSE(view.connected);
      EXPECT_FALSE(view.bootloaderLink);
      break;
    case Model::kBootloader:
      EXPECT_EQ(view.generation, 2);
      EXPECT_FALSE(view.port);
      EXPECT_TRUE(view.logicChannel);
      if (view.logicPort) {
        EXPECT_EQ(*view.logicPort, rig.port_);
      }
      EXPECT_TRUE(view.bootloaderLink);
      // The emulated bootloader's record: version 1.2.
      EXPECT_EQ(view.bootloaderMajor, 1);
      EXPECT_EQ(view.bootloaderMinor, 2);
      break;
    case Model::kOwnGeneration:
      EXPECT_EQ(view.generation, c.script.firmware_major);
      EXPECT_EQ(view.port, rig.port_);
      EXPECT_TRUE(view.connected);
      EXPECT_TRUE(view.logicChannel);
      if (view.logicPort) {
        EXPECT_EQ(*view.logicPort, rig.port_);
      }
      // The controller's image is in the model.
      EXPECT_EQ(view.firmwareMajor, c.script.firmware_major);
      EXPECT_EQ(view.firmwareMinor, c.script.firmware_minor);
      EXPECT_EQ(view.updateMode, expected.flag == Flag::kBootMode);
      EXPECT_EQ(view.bootloaderLink, expected.flag == Flag::kBootMode);
      break;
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
  // No channel of the recognition waits on the port any more.
  EXPECT_EQ(rig.port_->GetWaitingCount(), 0u);

  // The probes: three copies 50 ms apart at 9600 baud, then at 57600 baud
  // when no answer at 9600 gave a result. Nothing goes out when the port
  // does not open.
  Bytes probes;
  std::vector<unsigned> pauses;
  if (c.event != Event::kPortFailsToOpen) {
    for (int copy = 0; copy < 3; ++copy) {
      probes.insert(probes.end(), std::begin(emulator::kIdentificationProbe), std::end(emulator::kIdentificationProbe));
    }
    pauses = {50, 50};
  }
  if (expected.fastProbeSent) {
    for (int copy = 0; copy < 3; ++copy) {
      probes.insert(probes.end(), std::begin(emulator::kFastProbe), std::end(emulator::kFastProbe));
    }
    pauses.insert(pauses.end(), {50, 50});
  }
  const Bytes written = rig.Written();
  if constexpr (requires { rig.factory_; }) {
    EXPECT_EQ(written, probes);
  } else if (expected.flag == Flag::kRecognised && expected.major == 9) {
    // A generation-9 logic reads the highest injector-type code its
    // controller supports before the recognition ends, and the requests
    // queued with it go out too.
    ASSERT_GE(written.size(), probes.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(probes.size())), probes);
    const Bytes maxIndexRead = {0xF0, 0x7D, 0x00, 0x6D};
    EXPECT_NE(std::search(written.begin(), written.end(), maxIndexRead.begin(), maxIndexRead.end()), written.end());
  } else {
    EXPECT_EQ(written, probes);
  }
  EXPECT_EQ(rig.waits_->pauses, pauses);

  if (c.event == Event::kNestedRecognise) {
    ASSERT_TRUE(nestedRefused.has_value());
    EXPECT_TRUE(*nestedRefused);
  }
}

std::string CaseName(const ::testing::TestParamInfo<OutcomeCase>& info) {
  return info.param.name;
}

// The program's initializer with the generation models built so far.
class RecognitionOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RecognitionOutcomeTest, FlagsModelAndPortMatchTheOutcome) {
  ProgramRecognitionRig rig(GetParam().script);
  RecogniseAndCheck(rig, GetParam());
}

int ProgramNewestGeneration() {
  testing_support::ScopedManualClock clock;
  testing_support::ManualTimerScheduler timers(clock);
  return static_cast<int>(TInicjalizatorWersji().GetMaxVersion());
}

INSTANTIATE_TEST_SUITE_P(Program, RecognitionOutcomeTest, ::testing::ValuesIn(Cases(ProgramNewestGeneration(), false)),
                         CaseName);

// The fake factory with every generation up to 9.
class RecognitionOutcomeAllGenerationsTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RecognitionOutcomeAllGenerationsTest, FlagsModelAndPortMatchTheOutcome) {
  RecognitionRig rig(GetParam().script, 9u);
  RecogniseAndCheck(rig, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Generations2To9, RecognitionOutcomeAllGenerationsTest, ::testing::ValuesIn(Cases(9, true)),
                         CaseName);

}  // namespace
}  // namespace recognition_test
