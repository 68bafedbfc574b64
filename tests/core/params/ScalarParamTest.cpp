/*
 * Exercises scalar parameters and two-dimensional ones through fake controller traffic. The
 * parameterised suite runs the same edit transaction over a table of parameter kinds: a local set
 * changes the raw image and sends the packet, after which the test completes, fails or refuses the
 * write and compares the raw image with a saved copy. The raw image and the decoded value are
 * separate states, so tests call DecodeRaw before they expect a restored or received value to
 * show. The later tests cover the change flags, which move on with RefreshChangedFlag, and copying
 * values between parameters.
 */
#include "core/params/VirtualVexoScalarParam.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/FakePacket.h"
#include "core/params/NumericParams.h"
#include "core/params/ParamTestSupport.h"
#include "core/params/VirtualVexo2DParam.h"

namespace {

using testing_support::Bytes;
using testing_support::FakePacket;
using testing_support::RawBitsOf;
using testing_support::RawBytesOf;
using testing_support::Receive;

// Counts the events of a parameter handle.
struct EventCounter {
  int changes = 0;
  int value_sets = 0;
  void Change() { ++changes; }
  void ValueSet() { ++value_sets; }
  // Registers this counter under its own address and never unregisters it, so the counter has to
  // be alive whenever the handle raises an event.
  void Watch(TAVirtualVexoParamHandler& p) {
    p.ChangeEvent.AddEvent(this, &EventCounter::Change);
    p.ValueSetEvent.AddEvent(this, &EventCounter::ValueSet);
  }
};

// ---- the edit transaction, the same for every kind --------------------------

struct KindCase {
  const char* name;
  // A factory instead of a finished object, because each test needs a fresh parameter bound to the
  // packet of its own fixture.
  std::function<std::unique_ptr<TVirtualVexoScalarParam>(TVirtualVexoTransmissionPacket*)> make;
  double first;  // two values the kind can hold, neither its initial one
  double second;
  // Each table row fills one of the two answers and leaves the other empty, depending on whether
  // the kind keeps its value in bytes or in bits. MultiBitValue, for example, writes 3 and 6 and
  // is answered with 1, 0, 1, which is 5 read from either end.
  Bytes answer_bytes;  // a controller answer differing from both
  Bytes answer_bits;
};

// Saves the state before any edit as the reference for rollback. Both raw images are kept, so one
// test body serves byte kinds and bit kinds alike.
class EditTransactionTest : public ::testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override {
    param = GetParam().make(&packet);
    // Decoding here makes the initial value a decoded one and uses up the first change event
    // before a test attaches its counter.
    param->DecodeRaw();
    initial_bytes = RawBytesOf(*param);
    initial_bits = RawBitsOf(*param);
    initial_value = param->GetFirstValue();
  }
  // Declared before the parameter, which holds a pointer to it: members are destroyed in reverse
  // order, so the packet outlives the parameter.
  FakePacket packet;
  std::unique_ptr<TVirtualVexoScalarParam> param;
  Bytes initial_bytes, initial_bits;
  double initial_value = 0;
};

// Two sets without an answer between them form one open edit. A failure must go back past the
// second and the first set, not just to the value the first one wrote.
TEST_P(EditTransactionTest, FailureRestoresTheImageOfBeforeTheFirstWrite) {
  param->SetFirstValue(GetParam().first);
  param->SetFirstValue(GetParam().second);
  EXPECT_EQ(packet.sends, 2);
  EXPECT_TRUE(param->IsWriteInProgress());
  packet.Fail();
  EXPECT_FALSE(param->IsWriteInProgress());
  EXPECT_EQ(RawBytesOf(*param), initial_bytes);
  EXPECT_EQ(RawBitsOf(*param), initial_bits);
  // The failure puts back the raw image; the decode then brings the shown value in line with it.
  param->DecodeRaw();
  EXPECT_EQ(param->GetFirstValue(), initial_value);
}

TEST_P(EditTransactionTest, DoneCommitsAndTheNextDecodeShowsWhatWasWritten) {
  param->SetFirstValue(GetParam().first);
  const Bytes written_bytes = RawBytesOf(*param);
  const Bytes written_bits = RawBitsOf(*param);
  packet.Complete();
  EXPECT_FALSE(param->IsWriteInProgress());
  EXPECT_EQ(RawBytesOf(*param), written_bytes);
  EXPECT_EQ(RawBitsOf(*param), written_bits);
  param->DecodeRaw();
  EXPECT_EQ(param->GetFirstValue(), GetParam().first);
  // A later failure of the same packet finds no open edit.
  packet.Fail();
  EXPECT_EQ(RawBytesOf(*param), written_bytes);
}

TEST_P(EditTransactionTest, AnswersAreIgnoredWhileTheWriteIsPending) {
  param->SetFirstValue(GetParam().first);
  const Bytes written_bytes = RawBytesOf(*param);
  const Bytes written_bits = RawBitsOf(*param);
  Receive(*param, GetParam().answer_bytes, GetParam().answer_bits);
  EXPECT_EQ(RawBytesOf(*param), written_bytes);
  EXPECT_EQ(RawBitsOf(*param), written_bits);
  // The same answer is delivered again after completion and now replaces the image, which proves
  // that the pending write was what held it back.
  packet.Complete();
  Receive(*param, GetParam().answer_bytes, GetParam().answer_bits);
  EXPECT_EQ(RawBytesOf(*param), GetParam().answer_bytes);
  EXPECT_EQ(RawBitsOf(*param), GetParam().answer_bits);
}

TEST_P(EditTransactionTest, RefusedWriteShowsTheControllersValueAgain) {
  packet.on_send = FakePacket::OnSend::kRefuse;
  EventCounter events;
  events.Watch(*param);
  param->SetFirstValue(GetParam().first);
  // The value-set event is raised although the packet refused the write.
  EXPECT_EQ(events.value_sets, 1);
  param->DecodeRaw();
  // The decode counts as a change even though the value ends where it began, since the local set
  // had altered it in between.
  EXPECT_EQ(events.changes, 1);
  EXPECT_EQ(param->GetFirstValue(), initial_value);
}

// The suppression is used up by one set: the first sends nothing and leaves no edit open, the
// second sends again.
TEST_P(EditTransactionTest, SuppressedWriteCommitsLocallyOnce) {
  param->SuppressNextWrite();
  param->SetFirstValue(GetParam().first);
  EXPECT_EQ(packet.sends, 0);
  EXPECT_TRUE(param->IsValueSet());
  Receive(*param, GetParam().answer_bytes, GetParam().answer_bits);  // nothing held back
  EXPECT_EQ(RawBytesOf(*param), GetParam().answer_bytes);
  param->SetFirstValue(GetParam().second);
  EXPECT_EQ(packet.sends, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EditTransactionTest,
    ::testing::Values(
        KindCase{"OneByte",
                 [](auto* p) { return std::make_unique<TVXPar_template1ByteParam>(p, 0, 100, 0.5); },
                 10,
                 20,
                 {99},
                 {}},
        KindCase{"WithOffset",
                 [](auto* p) { return std::make_unique<TVXPar_template1ByteWithOffsetParam>(p, 0, 100, 1, 5); },
                 10,
                 20,
                 {99},
                 {}},
        KindCase{"Inverse",
                 [](auto* p) {
                   auto q = std::make_unique<TVXPar_template1ByteFunkcjaOdwroconaParam>(p, 1, 10, 100, 0);
                   q->SetPrecision(0.01);
                   return q;
                 },
                 2,
                 5,
                 {99},
                 {}},
        KindCase{"Signed",
                 [](auto* p) { return std::make_unique<TVXPar_template1ByteZnakParam>(p, -50, 50, 1); },
                 -10,
                 20,
                 {99},
                 {}},
        KindCase{"TwoBytes",
                 [](auto* p) { return std::make_unique<TVXPar_template2ByteParam>(p, 0, 9000, 1); },
                 300,
                 4000,
                 {1, 2},
                 {}},
        KindCase{"FourBytes",
                 [](auto* p) { return std::make_unique<TVXPar_template4ByteParam>(p, 0, 1e8, 1); },
                 70000,
                 9,
                 {1, 2, 3, 4},
                 {}},
        KindCase{"MultiBitValue",
                 [](auto* p) { return std::make_unique<TVXPar_templateMultiBitValueParam>(p, 3, 0, 7, 1, 0); },
                 3,
                 6,
                 {},
                 {1, 0, 1}},
        KindCase{"OneBit", [](auto* p) { return std::make_unique<TVXPar_template1BitParam>(p, false); }, 1, 0, {}, {1}},
        KindCase{"MultiBitChoice",
                 [](auto* p) {
                   auto q = std::make_unique<TVXPar_templateMultiBitParam>(p, 2);
                   q->AddCode(0, 10);
                   q->AddCode(1, 20);
                   // Codes 0 to 2 are registered, while the answer bits 1, 1 make 3. That is
                   // enough here, because the answer is compared only as raw bits and never
                   // decoded.
                   q->AddCode(2, 30);
                   return q;
                 },
                 20,
                 30,
                 {},
                 {1, 1}},
        KindCase{"CustomByte",
                 [](auto* p) {
                   auto q = std::make_unique<TVXPar_template1ByteCustomParam>(p);
                   q->AddCode(0, 1.5);
                   q->AddCode(7, 2.5);
                   q->AddCode(9, 3.5);
                   return q;
                 },
                 2.5,
                 3.5,
                 {5},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- change flags ------------------------------------------------------------

TEST(ChangeFlagTest, ChangedFollowsDecodesAndLocalSetsOneTickAtATime) {
  TVXPar_template1ByteParam p(nullptr, 0, 100, 1);
  EventCounter events;
  events.Watch(p);
  EXPECT_TRUE(p.IsChanged());  // a new parameter is drawn once
  p.RefreshChangedFlag();
  p.DecodeRaw();
  EXPECT_TRUE(p.IsChanged());
  EXPECT_EQ(events.changes, 1);
  p.RefreshChangedFlag();
  // The raw image is the same as at the previous decode, so neither the flag nor the event count
  // moves.
  p.DecodeRaw();
  EXPECT_FALSE(p.IsChanged());
  EXPECT_EQ(events.changes, 1);

  p.SetFirstValue(5);
  EXPECT_TRUE(p.IsValueSet());
  EXPECT_EQ(events.value_sets, 1);
  p.RefreshChangedFlag();  // the next pass: changed because a value was set
  EXPECT_TRUE(p.IsChanged());
  EXPECT_FALSE(p.IsValueSet());
  p.DecodeRaw();  // the write asked for a decode of what is written
  EXPECT_EQ(events.changes, 2);
  p.RefreshChangedFlag();
  EXPECT_FALSE(p.IsChanged());

  p.SetVirtualVexo(nullptr);
  EXPECT_TRUE(p.IsChanged());
  p.RefreshChangedFlag();
  // A requested decode sets the flag at once and makes the next decode raise the event, even with
  // unchanged raw data.
  p.RequestDecode();
  EXPECT_TRUE(p.IsChanged());
  p.DecodeRaw();
  EXPECT_EQ(events.changes, 3);
}

// ---- CopyValuesFrom ------------------------------------------------------------

class TwoPoints : public TVirtualVexo2DParam {
 public:
  // The point counts come from the sizes of the inherited vectors, set separately for x and y so
  // that tests can build mismatched shapes.
  TwoPoints(unsigned xs, unsigned ys) : TVirtualVexo2DParam(nullptr) {
    x_values_.assign(xs, 0.0);
    y_values_.assign(ys, 0.0);
  }
};

// Scalars of different kinds may copy from each other. The two-byte source holds 70, the target's
// range ends at 50, so 50 is stored and sent, and the copy still reports success.
TEST(CopyValuesTest, ScalarCopiesThroughItsOwnSetter) {
  FakePacket packet;
  TVXPar_template1ByteParam target(&packet, 0, 50, 1);
  TVXPar_template2ByteParam source(nullptr, 0, 1000, 1);
  source.SetFirstValue(70);
  EXPECT_TRUE(target.CopyValuesFrom(&source));
  EXPECT_EQ(target.GetFirstValue(), 50);  // clamped like a local set
  EXPECT_EQ(packet.sends, 1);
}

TEST(CopyValuesTest, OtherKindOrSizeIsRefusedAndNothingChanges) {
  FakePacket packet;
  TVXPar_template1ByteParam target(&packet, 0, 50, 1);
  TwoPoints points(1, 1);
  EXPECT_FALSE(target.CopyValuesFrom(&points));
  EXPECT_FALSE(target.CopyValuesFrom(nullptr));
  EXPECT_EQ(packet.sends, 0);
}

TEST(TwoDimensionalTest, CopiesPointsOnlyBetweenParametersOfTheSameSize) {
  // The third object differs from the source only in its y count, so a matching x count alone must
  // not let the copy through.
  TwoPoints a(16, 16), b(16, 16), c(16, 12);
  for (unsigned i = 0; i < 16; ++i) {
    b.SetX(i, i);
    b.SetY(i, 100 + i);
  }
  EXPECT_TRUE(a.CopyValuesFrom(&b));
  EXPECT_EQ(a.GetX(15), 15);
  EXPECT_EQ(a.GetY(15), 115);
  EXPECT_FALSE(c.CopyValuesFrom(&b));
  // The source has 100 at this index, so a y copy started before the size check would show here.
  EXPECT_EQ(c.GetY(0), 0);
  TVXPar_template1ByteParam scalar(nullptr, 0, 1, 1);
  EXPECT_FALSE(a.CopyValuesFrom(&scalar));
}

TEST(TwoDimensionalTest, SettersOnlyStoreAndIndexesAreChecked) {
  TwoPoints p(2, 3);
  EventCounter events;
  events.Watch(p);
  p.RefreshChangedFlag();
  p.DecodeRaw();
  EXPECT_EQ(events.changes, 1);
  p.RefreshChangedFlag();
  // Storing a point raises no event and requests no decode, unlike SetFirstValue on a scalar.
  p.SetX(1, 5);
  p.SetY(2, 6);
  EXPECT_FALSE(p.IsValueSet());
  EXPECT_EQ(events.value_sets, 0);
  p.DecodeRaw();
  EXPECT_EQ(events.changes, 1);
  EXPECT_FALSE(p.IsChanged());
  // The first index past the end on each axis: two x values allow 0 and 1, three y values allow 0
  // to 2.
  EXPECT_THROW(p.GetX(2), std::out_of_range);
  EXPECT_THROW(p.SetY(3, 1), std::out_of_range);
  // The test subclass does not override the name, so the base class name is returned.
  EXPECT_EQ(p.GetClassName(), "TVirtualVexo2DParam");
}

}  // namespace
