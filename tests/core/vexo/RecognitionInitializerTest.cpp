// The version initializer around the recognition and the model factory: the
// factory learns its owner, the language file every model receives, the
// version decisions.
#include "core/vexo/InicjalizatorWersji.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A factory of the program's model class that records what it was asked and
// reads the version as bytes 0 and 1 of the image; it builds no model.
class RecordingFactory final : public TInicjalizatorWersji::TModelFactory {
 public:
  // The fixture's maker runs inside the owner's constructor, so the owner is only bound here and
  // not called; its language file is read later, on each model request.
  RecordingFactory(TInicjalizatorWersji& owner, unsigned newest) : owner(owner), newest(newest) {}

  unsigned GetNewestGeneration() const override { return newest; }
  ModelPtr CreateModel(const TWersjaSterownika& version, const PortPtr&) override {
    // The file is asked from the owner at call time, so an entry shows the language in force when
    // the model was requested, not when the factory was made.
    asked.push_back("CreateModel " + std::to_string(version.firmwareMajor) + " " + owner.GetLanguageFile());
    return {};
  }
  ModelPtr CreateDefaultModel() override {
    asked.push_back("CreateDefaultModel " + owner.GetLanguageFile());
    return {};
  }
  ModelPtr CreatePlaybackModel() override {
    asked.push_back("CreatePlaybackModel " + owner.GetLanguageFile());
    return {};
  }
  bool ReadVersion(const Bytes& answer, TWersjaSterownika& version) override {
    // The size test comes first because it guards every index below: four header bytes and two
    // version bytes make six the shortest usable answer. F0 00 07 0C 0A 02 reads as firmware 10.2.
    if (answer.size() < 6 || answer[0] != 0xF0 || answer[3] != 0x0C) return false;
    version.firmwareMajor = answer[4];
    version.firmwareMinor = answer[5];
    return true;
  }
  ModelPtr TakeBootloaderAnswer(const Bytes&, TAVirtualVexoCommPortSocket&, const PortPtr&) override { return {}; }
  ModelPtr CreateFirmwareTooNewModel() override { return {}; }
  void EnterUpdateMode(const ModelPtr&, const Bytes&, const PortPtr&) override {}
  ImageAnswer TakeImageAnswer(const ModelPtr&, const Bytes&, TAVirtualVexoCommPortSocket&, const PortPtr&) override {
    return ImageAnswer::kRefused;
  }
  void PollLiveFrames(const ModelPtr&) override {}

  TInicjalizatorWersji& owner;
  const unsigned newest;
  std::vector<std::string> asked;
};

class RecognitionInitializerTest : public ::testing::Test {
 protected:
  // Not owning, and declared before initializer_ on purpose: members initialise in declaration
  // order, and the maker writes this pointer while initializer_ is built. Declared after it, the
  // nullptr default would overwrite the pointer.
  RecordingFactory* factory_ = nullptr;
  TInicjalizatorWersji initializer_{[this](TInicjalizatorWersji& owner) {
    auto factory = std::make_unique<RecordingFactory>(owner, 9);
    // Taken before the return, which gives the ownership away.
    factory_ = factory.get();
    return factory;
  }};
};

TEST_F(RecognitionInitializerTest, ModelsAreBuiltWithTheLanguageFileSetAtThatTime) {
  EXPECT_EQ(&factory_->owner, &initializer_);
  EXPECT_FALSE(initializer_.CreateDefaultModel());
  initializer_.SetLanguageFile("Lang/Polski.lng");
  initializer_.CreateModel(TWersjaSterownika{4, 1}, {});
  initializer_.SetLanguageFile("Lang/English.lng");
  initializer_.CreatePlaybackModel();
  // The first entry ends in a space because no language file was set yet. The minor version 1 is
  // not recorded, so only the 4 shows.
  EXPECT_EQ(factory_->asked, (std::vector<std::string>{"CreateDefaultModel ", "CreateModel 4 Lang/Polski.lng",
                                                       "CreatePlaybackModel Lang/English.lng"}));
  EXPECT_EQ(initializer_.GetLanguageFile(), "Lang/English.lng");
}

TEST_F(RecognitionInitializerTest, StartsIdleWithNoOutcomeAndNoModel) {
  EXPECT_FALSE(initializer_.IsRecognising());
  EXPECT_FALSE(initializer_.IsAborted());
  EXPECT_FALSE(initializer_.IsPortError());
  EXPECT_FALSE(initializer_.IsFastProbeAnswered());
  EXPECT_FALSE(initializer_.IsFirmwareTooNew());
  EXPECT_FALSE(initializer_.IsForeignDevice());
  EXPECT_FALSE(initializer_.IsRecognised());
  EXPECT_FALSE(initializer_.IsBootMode());
  EXPECT_EQ(initializer_.GetMajorVersion(), 0);
  EXPECT_FALSE(initializer_.GetModel());
  // Abort sets its flag even with no recognition running.
  initializer_.Abort();
  EXPECT_TRUE(initializer_.IsAborted());
}

TEST_F(RecognitionInitializerTest, DecodeVersionJudgesAgainstTheNewestGeneration) {
  EXPECT_EQ(initializer_.GetMaxVersion(), 9u);
  EXPECT_TRUE(initializer_.IsVersionSupported(9));
  EXPECT_FALSE(initializer_.IsVersionSupported(10));

  TWersjaSterownika version;
  // A refused version is still decoded: 10 is above the newest generation 9, so the call returns
  // false, yet the caller gets the 10 to report.
  EXPECT_FALSE(initializer_.DecodeVersion({0xF0, 0x00, 0x07, 0x0C, 10, 2}, version));
  EXPECT_TRUE(initializer_.IsFirmwareTooNew());
  EXPECT_EQ(version.firmwareMajor, 10);
  // Reuses the same variable and initializer, to show that an accepted answer clears the too-new
  // flag and replaces 10.2 with 9.0.
  EXPECT_TRUE(initializer_.DecodeVersion({0xF0, 0x00, 0x07, 0x0C, 9, 0}, version));
  EXPECT_FALSE(initializer_.IsFirmwareTooNew());
  EXPECT_EQ(version, (TWersjaSterownika{9, 0}));
}

TEST(RecognitionInitializerWithoutFactoryTest, IsRefused) {
  // An empty maker and a maker that returns null are separate cases; both must fail in the
  // constructor.
  EXPECT_THROW(TInicjalizatorWersji(TInicjalizatorWersji::TFactoryMaker{}), std::invalid_argument);
  EXPECT_THROW(TInicjalizatorWersji([](TInicjalizatorWersji&) { return nullptr; }), std::invalid_argument);
}

}  // namespace
