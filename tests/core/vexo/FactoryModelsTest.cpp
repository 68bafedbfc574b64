// The program's model factory: which model each firmware major version gets,
// the default and the playback model, and the language file they receive.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <typeindex>
#include <typeinfo>

#include "ModelClasses.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen3/Vexo_v3.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen5/Vexo_v5.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace {

using vexo_test::kFirstGeneration;
using vexo_test::kModelClasses;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. An unknown number
// is thus recorded as a failure, and the null check lets the test go on with -1.
double Value(TVexo_v2& model, int number) {
  TAVirtualVexoScalarParam* param = nullptr;
  EXPECT_TRUE(model.GetScalarParam(number, param)) << "parameter " << number;
  return param ? param->GetFirstValue() : -1;
}

class FactoryModelsTest : public ::testing::Test {
 protected:
  // Set before any model is built, because a model takes the name at its creation. The tests only
  // compare the name.
  FactoryModelsTest() { initializer_.SetLanguageFile("Lang/NoSuchLanguage.lng"); }

  // As int, since the major version in TWersjaSterownika is compared and counted as a signed
  // number here.
  int Newest() const { return static_cast<int>(initializer_.GetMaxVersion()); }

  testing_support::ScopedManualClock clock_{1000};
  // The controller logic's timers.
  testing_support::ManualTimerScheduler timers_{clock_};
  TInicjalizatorWersji initializer_;
};

TEST_F(FactoryModelsTest, NewestGenerationIsTheHighestSupportedVersion) {
  // kModelClasses holds one class per generation without gaps, so the last index plus the first
  // generation is the highest version. The same rule gives the index of a major version: major -
  // kFirstGeneration.
  EXPECT_EQ(initializer_.GetMaxVersion(), static_cast<unsigned>(kFirstGeneration + std::size(kModelClasses) - 1));
  EXPECT_TRUE(initializer_.IsVersionSupported(initializer_.GetMaxVersion()));
  EXPECT_FALSE(initializer_.IsVersionSupported(initializer_.GetMaxVersion() + 1));
}

TEST_F(FactoryModelsTest, EachSupportedMajorVersionGetsTheModelOfItsGeneration) {
  // One port is shared by all the models, so the comparison below checks that each holds this very
  // object.
  boost::shared_ptr<TAVirtualVexoCommPort> port(new testing_support::FakeCommPort);
  for (int major = kFirstGeneration; major <= Newest(); ++major) {
    const auto model = initializer_.CreateModel(TWersjaSterownika{major, 7, 2, 0, 5}, port);
    ASSERT_TRUE(model) << major;
    // typeid of the dereferenced pointer gives the actual class of the object. As each model is
    // built on the one before, a check by dynamic_cast would also accept a later generation.
    EXPECT_EQ(std::type_index(typeid(*model)), kModelClasses[major - kFirstGeneration]) << major;
    EXPECT_EQ(Value(*model, 1), major) << "the model's generation";
    EXPECT_EQ(model->GetPort(), port);
    EXPECT_EQ(model->GetLanguageFile(), "Lang/NoSuchLanguage.lng");
    ASSERT_NE(model->GetKontroler(), nullptr) << "the model is set up";
  }
}

// Every generation from 2 to 9 has its model, each built on the one before;
// 9 is the highest supported version, so a controller of generation 10 is
// reported as firmware newer than supported.
TEST_F(FactoryModelsTest, GenerationsTwoToNineHaveTheirModels) {
  // Names the classes one by one instead of using kModelClasses, so a mistake in that shared list
  // cannot hide. A null entry means that no model may be built.
  const struct {
    int major;
    const std::type_info* model;
  } cases[] = {{2, &typeid(TVexo_v2)}, {3, &typeid(TVexo_v3)},
               {4, &typeid(TVexo_v4)}, {5, &typeid(TVexo_v5)},
               {6, &typeid(TVexo_v6)}, {7, &typeid(TVexo_v7)},
               {8, &typeid(TVexo_v8)}, {9, &typeid(TVexo_v9)},
               {10, nullptr},          {1, nullptr}};
  for (const auto& c : cases) {
    const auto model = initializer_.CreateModel(TWersjaSterownika{c.major, 0, 6, 0, 5}, {});
    // Supported only means not above 9. Major version 1 therefore counts as supported although
    // CreateModel returns nothing for it, so callers must still check the pointer.
    EXPECT_EQ(initializer_.IsVersionSupported(static_cast<unsigned>(c.major)), c.major <= 9) << c.major;
    if (c.model == nullptr) {
      EXPECT_FALSE(model) << c.major;
      continue;
    }
    ASSERT_TRUE(model) << c.major;
    EXPECT_EQ(std::type_index(typeid(*model)), std::type_index(*c.model)) << c.major;
  }
  EXPECT_EQ(initializer_.GetMaxVersion(), 9u);
}

// Without a controller, and for playback, the program works on the
// generation-9 model.
TEST_F(FactoryModelsTest, DefaultAndPlaybackModelsAreGenerationNine) {
  const auto fallback = initializer_.CreateDefaultModel();
  ASSERT_TRUE(fallback);
  EXPECT_EQ(std::type_index(typeid(*fallback)), std::type_index(typeid(TVexo_v9)));
  EXPECT_EQ(Value(*fallback, 1), 9.0);
  // Parameters 41 and 42 are the firmware's major and minor version: the default model claims 9.0.
  EXPECT_EQ(Value(*fallback, 41), 9.0);
  EXPECT_EQ(Value(*fallback, 42), 0.0);
  const auto playback = initializer_.CreatePlaybackModel();
  ASSERT_TRUE(playback);
  EXPECT_EQ(std::type_index(typeid(*playback)), std::type_index(typeid(TVexo_v9)));
}

TEST_F(FactoryModelsTest, MajorVersionWithoutAModelBuildsNothing) {
  // Values on both sides of the range, including a negative one and 255. Newest() + 1 follows the
  // factory's limit, while the fixed numbers do not.
  for (int major : {0, 1, Newest() + 1, 10, 17, 255, -1}) {
    EXPECT_FALSE(initializer_.CreateModel(TWersjaSterownika{major}, {})) << major;
  }
}

TEST_F(FactoryModelsTest, ModelWithoutAPortNeverConnects) {
  const auto model = initializer_.CreateModel(TWersjaSterownika{2, 0, 2, 0, 5}, {});
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->IsConnected());
  // Connecting without a port must do no harm and change nothing.
  model->Connect();
  EXPECT_FALSE(model->IsConnected());
}

// The last three fields of the version, 2, 0 and 5, end up in parameters 30, 31 and 32. The
// cylinder variant is not part of the version and reads 8 here.
TEST_F(FactoryModelsTest, ModelWithoutAPortTakesTheVersionsIdentity) {
  const auto model = initializer_.CreateModel(TWersjaSterownika{2, 0, 2, 0, 5}, {});
  EXPECT_EQ(Value(*model, 30), 2);  // controller model
  EXPECT_EQ(Value(*model, 31), 0);  // controller type
  EXPECT_EQ(Value(*model, 32), 5);  // board version
  EXPECT_EQ(Value(*model, 48), 8);  // cylinder variant
}

// There is no controller behind this model, so it has no port and presents itself as the newest
// major version with minor 0.
TEST_F(FactoryModelsTest, DefaultModelIsTheNewestGenerationClaimingItsFirmware) {
  const auto model = initializer_.CreateDefaultModel();
  ASSERT_TRUE(model);
  EXPECT_EQ(std::type_index(typeid(*model)), kModelClasses[Newest() - kFirstGeneration]);
  EXPECT_FALSE(model->GetPort());
  EXPECT_FALSE(model->IsConnected());
  EXPECT_EQ(Value(*model, 41), Newest());
  EXPECT_EQ(Value(*model, 42), 0);
  EXPECT_EQ(model->GetLanguageFile(), "Lang/NoSuchLanguage.lng");
}

// Playback has an identity of its own, model 7 with type 0 and board 0, and unlike the default
// model it claims no firmware version.
TEST_F(FactoryModelsTest, PlaybackModelIsTheNewestGenerationWithThePlaybackIdentity) {
  const auto model = initializer_.CreatePlaybackModel();
  ASSERT_TRUE(model);
  EXPECT_EQ(std::type_index(typeid(*model)), kModelClasses[Newest() - kFirstGeneration]);
  EXPECT_FALSE(model->GetPort());
  EXPECT_EQ(Value(*model, 30), 7);  // controller model
  EXPECT_EQ(Value(*model, 31), 0);  // controller type
  EXPECT_EQ(Value(*model, 32), 0);  // board version
  EXPECT_EQ(Value(*model, 48), 8);  // cylinder variant
  // The version is the constructor's; no defaults claim a firmware.
  const auto fresh = initializer_.CreateModel(TWersjaSterownika{Newest()}, {});
  // Compared with a fresh model instead of fixed numbers, so the test holds whatever version the
  // constructor sets.
  EXPECT_EQ(Value(*model, 41), Value(*fresh, 41));
  EXPECT_EQ(Value(*model, 42), Value(*fresh, 42));
}

// The name is fixed when the model is built: a later SetLanguageFile reaches only models made
// after it, and a program that changes the language must build its model anew.
TEST_F(FactoryModelsTest, ModelsKeepTheLanguageFileOfTheirBuild) {
  const auto before = initializer_.CreateDefaultModel();
  initializer_.SetLanguageFile("Lang/Other.lng");
  const auto after = initializer_.CreateDefaultModel();
  EXPECT_EQ(before->GetLanguageFile(), "Lang/NoSuchLanguage.lng");
  EXPECT_EQ(after->GetLanguageFile(), "Lang/Other.lng");
}

}  // namespace
