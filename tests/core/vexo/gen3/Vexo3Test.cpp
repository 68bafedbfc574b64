// The generation-3 model and logic: the generation-2 model with two more
// injector types and their timing presets.
#include <gtest/gtest.h>

#include <memory>
#include <typeindex>
#include <typeinfo>

#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/MemoryImage.h"
#include "core/vexo/gen3/KontrolerVexo_v3.h"
#include "core/vexo/gen3/Vexo_v3.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/Vexo2Layout.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace {

using vexo::gen2::Packet;

// Runs the model without a communication port. Edits wait on its main queue until Settle processes
// them, so a test can look at the queued packets first and at the resulting values afterwards.
class Vexo3Test : public ::testing::Test {
 protected:
  Vexo3Test() {
    model_ = std::make_unique<TVexo_v3>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model_->Initialize(nullptr);
  }
  // The cast is to a reference, so a parameter of another type throws std::bad_cast instead of
  // yielding null.
  TAVirtualVexoScalarParam& Scalar(int number) {
    return dynamic_cast<TAVirtualVexoScalarParam&>(*model_->GetParamObject(number));
  }
  // Decodes first, so the result comes from the raw bytes and not from the value last set. After
  // an edit, call Settle before this.
  double Value(int number) {
    model_->GetParamObject(number)->DecodeRaw();
    return Scalar(number).GetFirstValue();
  }
  std::string Text(int number) {
    model_->GetParamObject(number)->DecodeRaw();
    return dynamic_cast<TVirtualVexoParamWithString&>(*model_->GetParamObject(number)).GetText();
  }
  // Completes the local edits waiting on the offline model's queue.
  void Settle() {
    // The bound ends the loop even if the queue never empties, so a stuck packet shows up as a
    // failed check and not as a hang.
    for (int i = 0; i < 1000 && !model_->GetMainQueue()->IsEmpty(); ++i) model_->GetMainQueue()->Process();
  }

  // The scheduler is built on the clock and must follow it. The model comes last, so it is
  // destroyed while both still exist.
  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  std::unique_ptr<TVexo_v3> model_;
};

TEST_F(Vexo3Test, ModelIsGenerationThreeWithItsOwnLogicAndBrandObject) {
  EXPECT_DOUBLE_EQ(Value(1), 3.0);
  EXPECT_EQ(std::type_index(typeid(*model_->GetKontroler())), std::type_index(typeid(TKontrolerVexo_v3)));
  EXPECT_EQ(std::type_index(typeid(*model_->GetKontrolerMarki())), std::type_index(typeid(TKontrolerMarkiVexo_v3)));
  // The generation-2 image and live frame.
  EXPECT_EQ(model_->GetPacket(Packet::kMemoryImage)->GetDataLength(), 1021);
  EXPECT_EQ(model_->GetPacket(Packet::kLiveFrame)->GetDataLength(), 68);
  // The settings request is 682 data bytes with two bytes before them and one after; 339 + 682
  // gives the image's 1021.
  EXPECT_EQ(model_->GetPacket(Packet::kSettingsBlock)->GetRequest().size(), 2u + 682u + 1u);
}

TEST_F(Vexo3Test, InjectorTypesTwelveAndThirteenAreListedWithTheirNames) {
  auto& type = dynamic_cast<TVirtualVexoParamWithString&>(*model_->GetParamObject(112));
  EXPECT_EQ(type.GetTextOfValue(12.0), "RAIL HORIZON 2 Ohm");
  EXPECT_EQ(type.GetTextOfValue(13.0), "RAIL HORIZON 2.8 Ohm");
  // Type 11 shows that the new names were added to the generation-2 list and did not replace it.
  EXPECT_EQ(type.GetTextOfValue(11.0), "MagicJet");
}

TEST_F(Vexo3Test, ChoosingANewInjectorTypePresetsItsTimings) {
  const struct {
    int type;
    double openClose, limitationStart, limitationFill, heater;
  } cases[] = {{12, 0.6, 2.5, 40.0, 2.0}, {13, 0.6, 3.0, 50.0, 2.0}};
  for (const auto& c : cases) {
    // Moves these three away from both sets of presets, so a preset that is not applied cannot
    // pass on an old value.
    Scalar(111).SetFirstValue(2.0);
    Scalar(116).SetFirstValue(1.0);
    Scalar(226).SetFirstValue(0.5);
    Settle();
    // The queue must be empty here, or packets left from the edits above could pass for the ones
    // the type change queues.
    const std::size_t queuedBefore = model_->GetMainQueue()->IsEmpty() ? 0 : 1;
    ASSERT_EQ(queuedBefore, 0u);
    Scalar(112).SetFirstValue(c.type);
    // The type's write and the four presets' writes wait on the queue.
    for (Packet p : {Packet::kInjectorType, Packet::kInjectorOpenCloseTime, Packet::kLimitationStartTime,
                     Packet::kLimitationDuty, Packet::kHeaterTime}) {
      EXPECT_TRUE(model_->GetMainQueue()->ContainsPacket(model_->GetPacket(p))) << c.type << " " << int(p);
    }
    Settle();
    EXPECT_NEAR(Value(111), c.openClose, 1e-9) << c.type;
    EXPECT_NEAR(Value(116), c.limitationStart, 1e-9) << c.type;
    EXPECT_NEAR(Value(119), c.limitationFill, 0.392 / 2) << c.type;  // kept in 0.392 % steps
    EXPECT_NEAR(Value(226), c.heater, 1e-9) << c.type;
  }
}

// Parameter 226 tells the presets apart: type 1 gives 1.0, while types 12 and 13 give 2.0.
TEST_F(Vexo3Test, GenerationTwoTypeRunsOnlyTheGenerationTwoPresets) {
  // MATRIX (type 1): 0.6 ms, 3.0 ms, 40 %, 1.0 s.
  Scalar(112).SetFirstValue(1);
  Settle();
  EXPECT_NEAR(Value(116), 3.0, 1e-9);
  EXPECT_NEAR(Value(226), 1.0, 1e-9);
}

// A type that arrives by decoding is only displayed; the presets belong to a type set through
// SetFirstValue. Otherwise reading a controller would overwrite its own timings.
TEST_F(Vexo3Test, DecodedInjectorTypeShowsItsNameWithoutPresets) {
  // 1.0 differs from both the image's 5.0 and the preset 2.5, so the final value shows where it
  // came from.
  Scalar(116).SetFirstValue(1.0);
  Settle();
  emulator::Bytes image = emulator::vexo2::DefaultImage(3, 3, 0);
  // The settings start at image offset 339, and 339 + 24 = 363.
  image[363] = 12;  // settings offset 24: the injector type
  ASSERT_TRUE(model_->DecodeMemoryImage(image));
  EXPECT_EQ(Text(112), "RAIL HORIZON 2 Ohm");
  // 116 is what the image holds (offset 632: 5.0 ms), not the preset 2.5.
  EXPECT_NEAR(Value(116), 5.0, 1e-9);
  // An empty queue shows that decoding caused no write back to the controller.
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());
}

}  // namespace
