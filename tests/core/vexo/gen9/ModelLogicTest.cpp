// The generation-9 model and its logic on an offline model: version 9, the
// four new injector types and -1 for a byte the list lacks, the 8-byte
// characteristic answer, the request of the highest injector-type code and
// the list it trims, the presets of the new types, the characteristics 40 to
// 63 and the defaults. Expected values come from the controller's documented
// layout, worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "core/params/CustomByteParam.h"
#include "core/vexo/gen5/LaterGenFixture.h"
#include "core/vexo/gen8/Gen8Fixture.h"
#include "core/vexo/gen9/KontrolerVexo_v9.h"
#include "core/vexo/gen9/Vexo_v9.h"

namespace {

using gen8_test::AnswerFrame;
using gen8_test::Bytes;
using gen8_test::Gen8Packet;
using later_gen_test::InjectorPresetCase;

class Gen9Test : public later_gen_test::LaterGenTest<TVexo_v9> {
 protected:
  TKontrolerVexo_v9& logic() { return *model_->GetKontroler9(); }
  void Answer(TVXTransmissionCombinedPacket_v2& request, const Bytes& data) {
    request.BuildRequest();
    request.SetAnswer(AnswerFrame(request.GetCommand(), data));
  }
  TVXTransmissionCombinedPacket_v2& Characteristics() {
    return *model_->GetPacket8(Gen8Packet::kReadInjectorCharacteristics);
  }
  std::vector<std::uint8_t> Codes() {
    std::vector<std::uint8_t> codes;
    std::vector<double> values;
    dynamic_cast<TVXPar_template1ByteCustomParam&>(*Param(112)).GetCodeTable(codes, values);
    return codes;
  }
  std::size_t TextCount() {
    std::vector<double> values;
    std::vector<std::string> texts;
    dynamic_cast<TVirtualVexoParamWithString&>(*Param(112)).GetValueTexts(values, texts);
    return texts.size();
  }
  std::uint8_t Bit(int number, unsigned position) { return Hard(number).GetBitToSend(position); }
};

TEST_F(Gen9Test, VersionInjectorTypesAndUnknownCode) {
  EXPECT_DOUBLE_EQ(Value(1), 9.0);
  const std::vector<std::uint8_t> expected = {0,  1,  3,  6,  7,  8,  9,  11, 12, 13, 15, 16, 17, 18, 19,
                                              20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
  EXPECT_EQ(Codes(), expected);
  EXPECT_EQ(TextCount(), 30u);
  const struct {
    std::uint8_t code;
    const char* text;
  } texts[] = {{31, "MED GREEN"}, {32, "LOVATO KP"}, {33, "DYMCO"}, {34, "HANA 2000 BLACK"}};
  for (const auto& t : texts) {
    Receive(112, t.code);
    EXPECT_EQ(Text(112), t.text);
  }
  // A byte in no entry: -1, without a text.
  Bytes image(1567, 0);
  image[339 + 24] = 40;
  ASSERT_TRUE(model_->DecodeMemoryImage(image));
  EXPECT_DOUBLE_EQ(Value(112), -1.0);
}

TEST_F(Gen9Test, RequestsAndTheLongerCharacteristicAnswer) {
  EXPECT_EQ(RequestOf(*model_->GetMaxInjectorIndexPacket()), "F0 7D 00 6D");
  EXPECT_EQ(model_->GetMaxInjectorIndexPacket()->GetAnswerLength(), 6);
  EXPECT_FALSE(model_->GetMaxInjectorIndexPacket()->GetModifiesSettings());
  EXPECT_EQ(RequestOf(Characteristics()), "F0 76 00 66");
  EXPECT_EQ(Characteristics().GetAnswerLength(), 13);

  Answer(Characteristics(), {0x01, 0, 0, 0, 0, 0x81, 0x00, 0xFF});
  EXPECT_EQ(Bit(2101, 0), 1);
  EXPECT_EQ(Bit(2106, 7), 1);
  EXPECT_EQ(Bit(2106, 0), 1);
  for (unsigned k = 1; k < 7; ++k) EXPECT_EQ(Bit(2106, k), 0) << k;
  for (unsigned k = 0; k < 8; ++k) {
    EXPECT_EQ(Bit(2107, k), 0) << k;
    EXPECT_EQ(Bit(2108, k), 1) << k;
  }
  // Generation 8's five bytes are not this request's answer: no mask
  // changes.
  Characteristics().BuildRequest();
  EXPECT_FALSE(Characteristics().CheckAnswer(AnswerFrame(0x76, {0, 0, 0, 0, 0})));
  EXPECT_EQ(Bit(2101, 0), 1);
  EXPECT_EQ(Bit(2108, 7), 1);

  const struct {
    std::int32_t index;
    bool available;
  } cases[] = {{0, true},  {47, true}, {40, true},  {41, false}, {48, false},
               {63, true}, {56, true}, {39, false}, {64, false}, {-1, false}};
  for (const auto& c : cases) EXPECT_EQ(logic().IsInjectorCharacteristicAvailable(c.index), c.available) << c.index;
}

// The highest code trims the list at once; 0 leaves it whole; entries gone
// stay gone.
TEST_F(Gen9Test, HighestInjectorCodeTrimsTheList) {
  Answer(*model_->GetMaxInjectorIndexPacket(), {0});
  EXPECT_EQ(Codes().size(), 30u);
  Answer(*model_->GetMaxInjectorIndexPacket(), {0x1E});
  EXPECT_DOUBLE_EQ(Scalar(2301).GetFirstValue(), 30.0);
  EXPECT_EQ(Codes().back(), 30);
  EXPECT_EQ(Codes().size(), 26u);
  EXPECT_EQ(TextCount(), 26u);
  Answer(*model_->GetMaxInjectorIndexPacket(), {25});
  EXPECT_EQ(Codes().back(), 25);
  Answer(*model_->GetMaxInjectorIndexPacket(), {34});
  EXPECT_EQ(Codes().back(), 25);

  // A fresh model with 34 or more keeps everything.
  for (std::uint8_t highest : {34, 200}) {
    model_ = std::make_unique<TVexo_v9>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model_->Initialize(nullptr);
    Answer(*model_->GetMaxInjectorIndexPacket(), {highest});
    EXPECT_EQ(Codes().size(), 30u) << int(highest);
  }
}

TEST_F(Gen9Test, NewInjectorTypesPresetTheirTimings) {
  const InjectorPresetCase cases[] = {
      {31, 0.0, 2.5, 30.0, 1.0}, {32, 0.0, 3.5, 35.0, 1.0}, {33, 0.0, 3.5, 35.0, 1.0},
      {34, 0.0, 3.8, 35.0, 1.0}, {25, 0.9, 4.8, 50.0, 2.0},  // generation 8's still apply
  };
  ExpectInjectorPresets(cases);
}

TEST_F(Gen9Test, DefaultsLeaveNoHighestCodeAndSendNothing) {
  Receive(2301, 28);
  logic().SetDefaults();
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());
  EXPECT_DOUBLE_EQ(Value(2301), 0.0);
  EXPECT_EQ(Codes().size(), 30u);
}

}  // namespace
