// The generation-5 model: the adaptation threshold and its request, the
// longer image and settings block, the open-loop flag and the new list
// entries.
#include <gtest/gtest.h>

#include "core/vexo/gen5/LaterGenFixture.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen5/Vexo_v5.h"

namespace {

using Gen5ModelTest = later_gen_test::LaterGenTest<TVexo_v5>;
using later_gen_test::Bytes;
using later_gen_test::Hex;
using vexo::gen2::Packet;

TEST_F(Gen5ModelTest, ModelVersionAndLengthsOfItsAnswers) {
  EXPECT_DOUBLE_EQ(Value(1), 5.0);
  for (Packet image :
       {Packet::kAbortCalibration, Packet::kMemoryImage, Packet::kMemoryImageKeepResets, Packet::kFactorySettings}) {
    EXPECT_EQ(model_->GetPacket(image)->GetDataLength(), 1347);
  }
  EXPECT_EQ(model_->GetPacket(Packet::kLiveFrame)->GetDataLength(), 81);
}

// Raw steps of 0.7812 %; reading does not clamp, writing rounds half to even.
TEST_F(Gen5ModelTest, ThresholdReadsRawTimesItsResolution) {
  const struct {
    std::uint8_t raw;
    double value;
  } cases[] = {{0, 0.0}, {6, 4.6872}, {19, 14.8428}, {20, 15.624}};
  for (const auto& c : cases) {
    Receive(730, c.raw);
    EXPECT_NEAR(Value(730), c.value, 1e-9) << int(c.raw);
  }
}

TEST_F(Gen5ModelTest, CommandEightyFiveCarriesTheThreshold) {
  Identify(6, 5, 5, 3);  // a VEXO-725 premium, which takes a threshold
  Scalar(730).SetFirstValue(15.0);
  EXPECT_EQ(Hard(730).GetByteToSend(0), 19);
  // F0 + 55 + 13 = 0x158.
  EXPECT_EQ(RequestOf(*model_->GetThresholdPacket()), "F0 55 13 58");
  Scalar(730).SetFirstValue(20.0);  // clamped to 15
  EXPECT_EQ(Hard(730).GetByteToSend(0), 19);
  Scalar(730).SetFirstValue(5.0);
  EXPECT_EQ(RequestOf(*model_->GetThresholdPacket()), "F0 55 06 4B");
}

TEST_F(Gen5ModelTest, SettingsBlockEndsWithTheThreshold) {
  Identify(6, 5, 5, 3);
  Receive(730, 0x0B);
  const Bytes request = [&] {
    auto& packet = *model_->GetPacket(Packet::kSettingsBlock);
    packet.BuildRequest();
    return packet.GetRequest();
  }();
  // Address, command, 1008 settings bytes, sum.
  ASSERT_EQ(request.size(), 2u + 1008u + 1u);
  EXPECT_EQ(request[1], 0x1A);
  EXPECT_EQ(request[request.size() - 2], 0x0B);
}

TEST_F(Gen5ModelTest, ImageByteThirteenFortySixIsTheThreshold) {
  Bytes image(1347, 0);
  image[0] = 5;
  image[1346] = 19;
  image[339 + 1006] = 0x12;  // 721's high byte, the generation-4 block's last
  EXPECT_TRUE(model_->DecodeMemoryImage(image));
  EXPECT_NEAR(Value(730), 14.8428, 1e-9);
  EXPECT_EQ(Hard(721).GetByteToSend(1), 0x12);

  image.pop_back();
  image[1345] = 0x34;
  EXPECT_FALSE(model_->DecodeMemoryImage(image));
  EXPECT_NEAR(Value(730), 14.8428, 1e-9);
}

TEST_F(Gen5ModelTest, LiveFrameByteSixtyNineBitSixIsTheOpenLoopFlag) {
  const struct {
    std::size_t length;
    std::uint8_t byte69;
    double before;
    double after;
  } cases[] = {{81, 0x40, 0, 1}, {81, 0xBF, 1, 0}, {80, 0x40, 0, 0}};
  for (const auto& c : cases) {
    Hard(686).PutReceivedBitValue(0, static_cast<std::uint8_t>(c.before));
    Bytes frame(c.length, 0);
    frame[69] = c.byte69;
    model_->DecodeLiveFrame(frame);
    EXPECT_DOUBLE_EQ(Value(686), c.after) << Hex(Bytes{c.byte69}) << " in " << c.length;
  }
}

TEST_F(Gen5ModelTest, NewEntriesOfTheChoiceLists) {
  const struct {
    int number;
    std::uint8_t raw;
    double value;
    const char* text;
  } cases[] = {
      {112, 15, 15, "VALTEK TYPE 34"},
      {112, 16, 16, "AEB INJR4 I-PLUS"},
      {161, 8, 8, "QZ TYP M44"},
      {112, 13, 13, "RAIL HORIZON 2.8 Ohm"},  // generation 3's stay
  };
  for (const auto& c : cases) {
    Receive(c.number, c.raw);
    EXPECT_DOUBLE_EQ(Value(c.number), c.value) << c.text;
    EXPECT_EQ(Text(c.number), c.text);
  }
  // The gas-level sensor kind is an 8-bit code: 59 reads 10, 67 reads 11.
  const struct {
    std::uint8_t code;
    double value;
    const char* text;
  } sensors[] = {{59, 10, "TAA MSG352370 CNG"}, {67, 11, "AEB 806 CNG"}};
  for (const auto& s : sensors) {
    for (unsigned bit = 0; bit < 8; ++bit) Hard(160).PutReceivedBitValue(bit, (s.code >> bit) & 1);
    EXPECT_DOUBLE_EQ(Value(160), s.value) << s.text;
    EXPECT_EQ(Text(160), s.text);
  }
}

}  // namespace

namespace {

// The brand object keeps the model also as a generation-5 model, so its
// generation-5 questions need no cast; an older model leaves that empty.
TEST_F(Gen5ModelTest, BrandKeepsTheModelCastToGenerationFive) {
  auto* brand = dynamic_cast<TKontrolerMarkiVexo_v5*>(model_->GetKontrolerMarki());
  ASSERT_NE(brand, nullptr);
  EXPECT_EQ(brand->VirtualVexo_v5, model_.get());
  EXPECT_EQ(brand->VirtualVexo, model_.get());

  TVexo_v4 older(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  older.Initialize(nullptr);
  brand->SetVirtualVexo(&older);
  EXPECT_EQ(brand->VirtualVexo, &older);
  EXPECT_EQ(brand->VirtualVexo_v5, nullptr);
  brand->SetVirtualVexo(model_.get());
}

}  // namespace
