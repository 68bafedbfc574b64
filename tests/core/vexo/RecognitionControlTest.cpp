// Running a recognition: abort requests, refused nested calls, failures on
// the way, and the version decisions it takes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "RecognitionRig.h"

namespace recognition_test {
namespace {

// The firmware major is set to the generation, so Controller(6) is a controller that must end in a
// model of generation 6. By default it answers one copy of the probe.
emulator::RecognitionScript Controller(int generation, emulator::ProbeAnswer answer = emulator::ProbeAnswer::kOnce) {
  emulator::RecognitionScript script;
  script.generation = generation;
  script.firmware_major = static_cast<std::uint8_t>(generation);
  script.probe_answer = answer;
  return script;
}

// With no answer at all, a recognition that runs to its end returns the default model.
emulator::RecognitionScript Silence() {
  emulator::RecognitionScript script;
  script.device = emulator::RecognitionDevice::kSilence;
  return script;
}

// Abort() sets its flag even with no recognition running. Recognise() drops a request left from
// before it began; otherwise this run would end at once.
TEST(RecognitionControlTest, AbortBeforeRecogniseDoesNotTouchTheNextRecognition) {
  RecognitionRig rig(Controller(6));
  rig.recognition_.Abort();
  EXPECT_TRUE(rig.recognition_.IsAborted());

  const auto model = rig.Recognise();
  EXPECT_FALSE(rig.recognition_.IsAborted());
  EXPECT_TRUE(rig.recognition_.IsRecognised());
  EXPECT_EQ(model->generation, 6);
}

TEST(RecognitionControlTest, AbortedRecognitionLeavesTheNextOneUnaffected) {
  RecognitionRig rig(Controller(2, emulator::ProbeAnswer::kEveryCopy));
  // The abort comes from inside the recognition's own wait, on its third pass.
  rig.waits_->onPass = [&rig](int pass) {
    if (pass == 3) rig.recognition_.Abort();
  };
  // A silent device keeps the recognition waiting until the third pass; an answer could end it
  // before the abort.
  rig.device_->SetFault(emulator::Fault::Silence());
  const auto aborted = rig.Recognise();
  EXPECT_TRUE(rig.recognition_.IsAborted());
  // An aborted recognition still returns a model, the default one, but leaves the port closed.
  EXPECT_EQ(aborted->kind, FakeModel::Kind::kDefault);
  EXPECT_FALSE(rig.port_->IsOpen());

  rig.device_->ClearFault();
  // Left in place, the hook would abort the next recognition too if that reached a third pass.
  rig.waits_->onPass = nullptr;
  const auto model = rig.Recognise();
  EXPECT_FALSE(rig.recognition_.IsAborted());
  EXPECT_TRUE(rig.recognition_.IsRecognised());
  EXPECT_EQ(model->kind, FakeModel::Kind::kGeneration);
  EXPECT_EQ(rig.recognition_.GetModel(), model);
}

// A failure inside the wait, as a GUI event that throws: it reaches the
// caller, and recognition is not locked afterwards.
TEST(RecognitionControlTest, FailureDuringTheWaitReleasesTheChannelsAndLeavesRecognitionUsable) {
  RecognitionRig rig(Silence());
  // A failed ASSERT_TRUE returns from this lambda only, so nothing is thrown and EXPECT_THROW
  // below fails as well.
  rig.waits_->onPass = [&rig](int pass) {
    if (pass != 2) return;
    // A listener of each kind for each of the three probe copies.
    ASSERT_TRUE(testing_support::WaitUntil([&rig] { return rig.port_->GetWaitingCount() == 3u * 3u; }));
    throw std::runtime_error("a screen failed");
  };
  EXPECT_THROW(
      {
        try {
          // The inner catch checks the text, and the rethrow hands the same exception to
          // EXPECT_THROW, which checks only the type.
          rig.Recognise();
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "a screen failed");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_FALSE(rig.recognition_.IsRecognising());
  EXPECT_EQ(rig.port_->GetWaitingCount(), 0u);

  // The same recognition object, the same port: a full recognition runs.
  rig.waits_->onPass = nullptr;
  const auto model = rig.Recognise();
  EXPECT_FALSE(rig.recognition_.IsRecognising());
  EXPECT_EQ(model->kind, FakeModel::Kind::kDefault);
  // The list of pauses runs on over both recognitions. Three copies of a probe have two pauses
  // between them: 2 from the run that threw during its first probe, then 2 for each of the two
  // probes of the full run.
  EXPECT_EQ(rig.waits_->pauses.size(), 2u + 4u);  // both probes went out again
}

// One step of the factory that throws. `operation` must equal the text the factory passes to its
// hook, or nothing fails; `name` becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct FactoryFailure {
  const char* name;
  const char* operation;
  const char* message;
};

void PrintTo(const FactoryFailure& failure, std::ostream* os) {
  *os << failure.name;
}

class RecognitionFactoryFailureTest : public ::testing::TestWithParam<FactoryFailure> {};

TEST_P(RecognitionFactoryFailureTest, PassesToTheCallerAndTheNextRecognitionRuns) {
  RecognitionRig rig(Controller(4));
  rig.factory_.beforeOperation = [](const std::string& operation) {
    if (operation == GetParam().operation) throw std::runtime_error(GetParam().message);
  };
  try {
    rig.Recognise();
    // Reached only when Recognise() returns normally; without it, a swallowed exception would let
    // the test pass this block.
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
  EXPECT_FALSE(rig.recognition_.IsRecognising());
  EXPECT_EQ(rig.port_->GetWaitingCount(), 0u);

  // The hook would otherwise throw again at the same operation.
  rig.factory_.beforeOperation = nullptr;
  const auto model = rig.Recognise();
  EXPECT_TRUE(rig.recognition_.IsRecognised());
  EXPECT_EQ(model->generation, 4);
}

INSTANTIATE_TEST_SUITE_P(Failures, RecognitionFactoryFailureTest,
                         ::testing::Values(FactoryFailure{"ImageDecoderRefuses", "ReadVersion",
                                                          "error! TInicjalizatorWersji"},
                                           FactoryFailure{"ModelConstructorFails", "CreateModel", "out of memory"},
                                           FactoryFailure{"ModelTakingTheImageFails", "TakeImageAnswer", "bad image"}),
                         [](const ::testing::TestParamInfo<FactoryFailure>& info) { return info.param.name; });

// The missing port is refused before the factory is called, and the refusal leaves the object
// usable for a normal recognition.
TEST(RecognitionControlTest, WithoutAPortNothingRuns) {
  RecognitionRig rig(Controller(2));
  EXPECT_THROW(rig.recognition_.Recognise({}), std::invalid_argument);
  EXPECT_FALSE(rig.recognition_.IsRecognising());
  EXPECT_TRUE(rig.factory_.calls.empty());
  EXPECT_TRUE(rig.Recognise());
}

TEST(RecognitionControlTest, EachRecognitionReplacesTheModelAndACallerMayKeepTheOldOne) {
  RecognitionRig rig(Controller(7));
  const auto first = rig.Recognise();
  const auto second = rig.Recognise();
  EXPECT_NE(first, second);
  EXPECT_EQ(rig.recognition_.GetModel(), second);
  // A count of 1 means the test holds the last reference: the recognition let go of the first
  // model when it took the second.
  EXPECT_EQ(first.use_count(), 1);
  EXPECT_EQ(first->generation, 7);
}

// DecodeVersion's decisions on a decoded version record.
class DecodeVersionTest : public ::testing::Test {
 protected:
  // Data starts after a four-byte header, so data[0] is answer[4]. `dataBytes` must be at least 2
  // for the version; the other three fields are written only when index 11 exists, that is from 12
  // bytes on.
  static Bytes ImageAnswer(std::uint8_t major, std::uint8_t minor, std::size_t dataBytes = 1021) {
    Bytes data(dataBytes, 0);
    data[0] = major;
    data[1] = minor;
    if (dataBytes > 11) {
      data[9] = 1;
      data[10] = 2;
      data[11] = 5;
    }
    return emulator::protocol2::BuildAnswer(0xF0, 0x0C, data);
  }

  // Must stay declared before `recognition_`, which is constructed with it: members are
  // initialised in declaration order.
  FakeModelFactory factory_;
  vexo::VersionRecognition<FakeModel> recognition_{factory_};
};

TEST_F(DecodeVersionTest, SupportedVersionIsDecodedAndClearsTheFlags) {
  TWersjaSterownika version;
  // Refusing 10.0 first raises the flag, so the check after 9.3 shows that it was cleared and not
  // merely never set.
  EXPECT_FALSE(recognition_.DecodeVersion(ImageAnswer(10, 0), version));
  ASSERT_TRUE(recognition_.IsFirmwareTooNew());

  EXPECT_TRUE(recognition_.DecodeVersion(ImageAnswer(9, 3), version));
  EXPECT_EQ(version, (TWersjaSterownika{9, 3, 1, 2, 5}));
  EXPECT_FALSE(recognition_.IsFirmwareTooNew());
  EXPECT_FALSE(recognition_.IsForeignDevice());
  EXPECT_FALSE(recognition_.IsFastProbeAnswered());
}

// The result is false, yet the record is filled in, so a caller can still tell which version it
// was: 10.4 here.
TEST_F(DecodeVersionTest, NewerMajorSetsFirmwareTooNewAndKeepsTheDecodedRecord) {
  TWersjaSterownika version;
  EXPECT_FALSE(recognition_.DecodeVersion(ImageAnswer(10, 4), version));
  EXPECT_TRUE(recognition_.IsFirmwareTooNew());
  EXPECT_EQ(version.firmwareMajor, 10);
  EXPECT_EQ(version.firmwareMinor, 4);
}

TEST_F(DecodeVersionTest, AnswerThatIsNoImageAnswerClearsTheFlagsAndLeavesTheRecord) {
  TWersjaSterownika version{3, 1, 4, 1, 5};
  recognition_.DecodeVersion(ImageAnswer(10, 0), version);
  ASSERT_TRUE(recognition_.IsFirmwareTooNew());

  Bytes answer = ImageAnswer(2, 0);
  // Byte 3 is the command. Changing 0x0C to 0x08 is enough for the answer to be refused, although
  // its data still reads as version 2.0.
  answer[3] = 0x08;
  TWersjaSterownika untouched{3, 1, 4, 1, 5};
  EXPECT_FALSE(recognition_.DecodeVersion(answer, untouched));
  EXPECT_EQ(untouched, (TWersjaSterownika{3, 1, 4, 1, 5}));
  EXPECT_FALSE(recognition_.IsFirmwareTooNew());
  // Three bytes end before the command, so this is refused too, and the record again keeps its
  // values.
  EXPECT_FALSE(recognition_.DecodeVersion({0xF0, 0x00, 0x04}, untouched));
  EXPECT_EQ(untouched, (TWersjaSterownika{3, 1, 4, 1, 5}));
}

// Data bytes that did not arrive count as zeros: 3, 1, 4, 1, 5 all become 0. The result is true
// because major 0 lies within the supported range.
TEST_F(DecodeVersionTest, HeaderAloneDecodesAsAnImageOfZeros) {
  TWersjaSterownika version{3, 1, 4, 1, 5};
  EXPECT_TRUE(recognition_.DecodeVersion({0xF0, 0x00, 0x04, 0x0C}, version));
  EXPECT_EQ(version, TWersjaSterownika{});
}

// The limit comes from the factory's newest generation and is only an upper one: with 9, majors 0
// and 9 pass and 10 does not; with 2, major 3 is already too new.
TEST(RecognitionVersionsTest, HighestSupportedVersionIsTheNewestGenerationWithAModel) {
  FakeModelFactory all(9);
  vexo::VersionRecognition<FakeModel> full(all);
  EXPECT_EQ(full.GetMaxVersion(), 9u);
  EXPECT_TRUE(full.IsVersionSupported(9));
  EXPECT_TRUE(full.IsVersionSupported(0));
  EXPECT_FALSE(full.IsVersionSupported(10));

  FakeModelFactory first(2);
  vexo::VersionRecognition<FakeModel> early(first);
  EXPECT_EQ(early.GetMaxVersion(), 2u);
  EXPECT_TRUE(early.IsVersionSupported(2));
  EXPECT_FALSE(early.IsVersionSupported(3));
}

}  // namespace
}  // namespace recognition_test
