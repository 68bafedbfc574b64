// The generation-4 block of a settings file, written by one model after the
// generation-2 body and read by another.
#include <gtest/gtest.h>

#include "core/foundation/SerializacjaDanych.h"
#include "core/vexo/gen4/Gen4Fixture.h"

namespace {

using namespace gen4_test;

class Gen4SettingsBlockTest : public Gen4Test {
 protected:
  // A second model, offline, as the settings are loaded into.
  Gen4SettingsBlockTest() {
    target_ = std::make_unique<TVexo_v4>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    target_->Initialize(nullptr);
  }
  ~Gen4SettingsBlockTest() override { target_.reset(); }
  double TargetValue(int number, unsigned index = 0) {
    target_->GetParamObject(number)->DecodeRaw();
    return dynamic_cast<TAVirtualVexoScalarParam&>(*target_->GetParamObject(number)).GetValue(index);
  }
  void IdentifyTarget(std::int32_t modelCode) {
    const std::int32_t identity[12] = {modelCode, 0, 5, 4};
    target_->GetKontroler4()->ApplyIdentity(identity);
    target_->Process();
  }
  // The block of the source model with distinctive settings.
  void WriteSource() {
    Identify(6);
    Scalar(700).SetFirstValue(2.5);
    Scalar(701).SetFirstValue(50.0032);
    Scalar(710).SetFirstValue(90);
    Scalar(702).SetFirstValue(25.0);
    Scalar(715).SetFirstValue(1);
    Scalar(723).SetFirstValue(0.0064);
    Scalar(725).SetFirstValue(1);
    Scalar(2011).SetFirstValue(1);
    Scalar(2012).SetFirstValue(0);
    Scalar(721).SetFirstValue(1230);
    Scalar(160).SetFirstValue(8);  // WPGH 2: code 43 = 0b00101011
    std::vector<double> time = {0, 2};
    for (int i = 2; i < 26; ++i) time.push_back(i + 0.5);
    logic().SetInjectionTimeAxis(time);
    std::vector<double> rpm;
    for (int i = 0; i < 13; ++i) rpm.push_back(400.0 * i);
    logic().SetRpmAxis(rpm);
    Settle();
    logic().WriteSettingsBody(stream_);
    stream_.SetPosition(0);
  }
  void Read(int family, const TKontrolerVexo_v2::IdentityRecord& identity) {
    target_->GetKontroler4()->ReadSettingsBody(stream_, family, identity);
  }

  std::unique_ptr<TVexo_v4> target_;
  TSerializacjaDanych stream_;
};

// Identity record of the file: controller model 6 (type 6).
const TKontrolerVexo_v2::IdentityRecord kPremium = {6, 0, 5, 4};
// The block after the generation-2 body: the raw images of 700, 701, 710 and
// 702 (8 + 1 bytes each) and of 705 (8 + 256), six sensor bits, the 61 bytes
// of 706, four single bits or bytes, eight bank bits and two bytes of 721.
constexpr std::size_t kBlockBytes = 4 * 9 + (8 + 256) + 6 + 61 + 4 + 8 + 2;

TEST_F(Gen4SettingsBlockTest, BlockOfFamilyFourCarriesEveryField) {
  WriteSource();
  IdentifyTarget(6);
  Read(4, kPremium);
  target_->Process();
  EXPECT_EQ(stream_.GetRemaining(), 0u);
  const struct {
    int number;
    unsigned index;
    double value;
  } expected[] = {
      {700, 0, 2.5}, {701, 0, 50.0032}, {710, 0, 90}, {715, 0, 1},  {723, 0, 0.0064}, {725, 0, 1}, {2012, 0, 0},
      {2011, 0, 1},  {721, 0, 1230},    {705, 20, 1}, {705, 25, 2}, {706, 4, 1},      {706, 3, 0},
  };
  for (const auto& e : expected) {
    EXPECT_NEAR(TargetValue(e.number, e.index), e.value, 1e-9) << e.number << "[" << e.index << "]";
  }
  EXPECT_NEAR(TargetValue(702), 25.0, 0.7812);
  // The sensor code 43: bits 0 and 1 from the generation-2 body's record,
  // which clears bits 2 to 7; the block brings them back.
  auto& sensor = dynamic_cast<TVirtualVexoHardParameter&>(*target_->GetParamObject(160));
  for (unsigned bit = 0; bit < 8; ++bit) EXPECT_EQ(sensor.GetBitToSend(bit), (43 >> bit) & 1) << bit;
  EXPECT_DOUBLE_EQ(TargetValue(160), 8);
}

TEST_F(Gen4SettingsBlockTest, OlderFamilyLeavesTheGenerationFourSettingsAlone) {
  WriteSource();
  IdentifyTarget(6);
  for (int family : {2, 3}) {
    stream_.SetPosition(0);
    Read(family, kPremium);
    // The generation-2 body is read; the block after it is left unread.
    EXPECT_EQ(stream_.GetRemaining(), kBlockBytes) << family;
    EXPECT_DOUBLE_EQ(TargetValue(700), 0) << family;
    EXPECT_DOUBLE_EQ(TargetValue(721), 0) << family;
  }
}

TEST_F(Gen4SettingsBlockTest, AddressTablesStayWithTheirControllerType) {
  WriteSource();
  // A VEXO-9 (model 5, type 4) has no correction by engine speed and is not
  // the type the file was saved from.
  IdentifyTarget(5);
  std::vector<double> before = target_->GetKontroler4()->GetInjectionTimeAxis();
  Read(4, kPremium);
  target_->Process();
  EXPECT_EQ(target_->GetKontroler4()->GetInjectionTimeAxis(), before);
  EXPECT_DOUBLE_EQ(TargetValue(706, 4), 0);
  // The fields after the tables are read all the same.
  EXPECT_DOUBLE_EQ(TargetValue(721), 1230);
  EXPECT_DOUBLE_EQ(TargetValue(715), 1);
  EXPECT_EQ(stream_.GetRemaining(), 0u);
}

}  // namespace
