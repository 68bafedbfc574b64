// Settings files of the later generations: each generation's block follows
// the blocks before it, is read only from files of its family or newer, and
// is covered by the check that refuses a damaged file before anything
// changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/gen3/Vexo_v3.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen5/Vexo_v5.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/settings/SettingsRig.h"
#include "support/HexText.h"

namespace settings_test {
namespace {

// The generation-4 block: the raw images of 700, 701, 710 and 702 (8 + 1
// bytes each) and of 705 (8 + 256), six sensor bits, the 61 bytes of 706,
// 715, 723, 725 and 720, eight bank bits and the two bytes of 721.
constexpr std::size_t kGen4BlockBytes = 4 * 9 + (8 + 256) + 6 + 61 + 4 + 8 + 2;
// The byte count of 705's record: after 700's and 701's records and its own
// bit count.
constexpr std::size_t kTableByteCountInBlock = 9 + 9 + 4;

class GenerationFilesTest : public kontroler2_test::KontrolerVexo2Test {
 protected:
  static TAVirtualVexoScalarParam& Scalar(TVexo_v2& model, int number) {
    return dynamic_cast<TAVirtualVexoScalarParam&>(*model.GetParamObject(number));
  }
  static double Value(TVexo_v2& model, int number, unsigned index = 0) {
    model.GetParamObject(number)->DecodeRaw();
    return Scalar(model, number).GetValue(index);
  }
  static std::string Text(TVexo_v2& model, int number) {
    model.GetParamObject(number)->DecodeRaw();
    return dynamic_cast<TVirtualVexoParamWithString&>(*model.GetParamObject(number)).GetText();
  }
  // Completes the local edits of an offline model.
  static void Settle(TVexo_v2& model) {
    for (int i = 0; i < 1000 && !model.GetMainQueue()->IsEmpty(); ++i) model.GetMainQueue()->Process();
  }
  // Distinctive generation-4 settings on a generation-4 model of a VEXO-725
  // premium (model code 6, type 6), whose injector banks are not pinned.
  static void SetGen4(TVexo_v2& model) {
    const std::int32_t premium[12] = {6, 0, 5, 4};
    model.GetKontroler()->ApplyIdentity(premium);
    model.Process();
    Scalar(model, 700).SetFirstValue(2.5);
    Scalar(model, 710).SetFirstValue(90);
    Scalar(model, 723).SetFirstValue(0.0064);
    Scalar(model, 725).SetFirstValue(1);
    Scalar(model, 2013).SetFirstValue(1);
    Scalar(model, 721).SetFirstValue(1230);
    Settle(model);
  }
};

TEST_F(GenerationFilesTest, GenerationThreeWritesFamilyTwoThatGenerationTwoReadsWhole) {
  std::unique_ptr<TVexo_v2> writer = Offline<TVexo_v3>();
  Scalar(*writer, 112).SetFirstValue(13);  // RAIL HORIZON 2.8 Ohm
  Scalar(*writer, 108).SetFirstValue(730);
  Settle(*writer);
  const Bytes file = SaveFile(*writer);
  EXPECT_EQ(file[kFamilyOffset], 2);
  // Generation 3 adds no block: the file is as long as generation 2's.
  EXPECT_EQ(file.size(), SavedOfflineFile().size());

  std::unique_ptr<TVexo_v2> gen2 = Offline<TVexo_v2>();
  ASSERT_EQ(LoadFile(*gen2, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(gen2->GetKontroler()->GetLoadedSettingsFamily(), 2);
  EXPECT_EQ(dynamic_cast<TVirtualVexoHardParameter&>(*gen2->GetParamObject(112)).GetByteToSend(0), 13);
  EXPECT_NEAR(Value(*gen2, 108), 730, 1e-9);

  std::unique_ptr<TVexo_v2> gen3 = Offline<TVexo_v3>();
  ASSERT_EQ(LoadFile(*gen3, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(Text(*gen3, 112), "RAIL HORIZON 2.8 Ohm");
  EXPECT_NEAR(Value(*gen3, 108), 730, 1e-9);
}

TEST_F(GenerationFilesTest, GenerationFourFileCarriesItsBlockAfterTheBody) {
  std::unique_ptr<TVexo_v2> writer = Offline<TVexo_v4>();
  Scalar(*writer, 108).SetFirstValue(730);
  SetGen4(*writer);
  const Bytes file = SaveFile(*writer);
  EXPECT_EQ(file[kFamilyOffset], 4);
  ASSERT_EQ(file.size(), SavedOfflineFile().size() + kGen4BlockBytes);
  // The block ends with the two raw bytes of 721: 1230 / 10 = 123 = 0x007B,
  // low byte first.
  EXPECT_EQ(file[file.size() - 2], 0x7B);
  EXPECT_EQ(file[file.size() - 1], 0x00);

  std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v4>();
  ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(reader->GetKontroler()->GetLoadedSettingsFamily(), 4);
  const struct {
    int number;
    double value;
  } expected[] = {{108, 730}, {700, 2.5}, {710, 90}, {723, 0.0064}, {725, 1}, {2013, 1}, {2014, 0}, {721, 1230}};
  for (const auto& e : expected) EXPECT_NEAR(Value(*reader, e.number), e.value, 1e-9) << e.number;

  // Generation 3 reads the body and leaves the block.
  std::unique_ptr<TVexo_v2> gen3 = Offline<TVexo_v3>();
  ASSERT_EQ(LoadFile(*gen3, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(gen3->GetKontroler()->GetLoadedSettingsFamily(), 4);
  EXPECT_NEAR(Value(*gen3, 108), 730, 1e-9);
}

TEST_F(GenerationFilesTest, OlderFamilyLeavesTheGenerationFourSettingsAtTheirDefaults) {
  std::unique_ptr<TVexo_v2> gen3 = Offline<TVexo_v3>();
  const Bytes file = SaveFile(*gen3);
  std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v4>();
  SetGen4(*reader);
  ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(reader->GetKontroler()->GetLoadedSettingsFamily(), 2);
  // The load's reset gave them their defaults; the file has no block.
  EXPECT_DOUBLE_EQ(Value(*reader, 700), 0);
  EXPECT_DOUBLE_EQ(Value(*reader, 710), 100);
  EXPECT_DOUBLE_EQ(Value(*reader, 723), 100);
}

TEST_F(GenerationFilesTest, DamagedGenerationFourBlockIsRefusedByItsReadersOnly) {
  std::unique_ptr<TVexo_v2> writer = Offline<TVexo_v4>();
  SetGen4(*writer);
  const Bytes whole = SaveFile(*writer);
  const std::size_t block = whole.size() - kGen4BlockBytes;

  Bytes cut(whole.begin(), whole.end() - 1);  // without the last byte of 721
  Bytes counted = whole;
  counted[block + kTableByteCountInBlock + 1] = 0x10;  // 705 claims 4096 + 256 bytes
  for (const Bytes* file : {&cut, &counted}) {
    std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v4>();
    const Bytes before = Snapshot(*reader);
    EXPECT_EQ(LoadFile(*reader, *file), TKontrolerVexo_v2::kSettingsNotAFile);
    EXPECT_EQ(Snapshot(*reader), before);
    EXPECT_EQ(reader->GetKontroler()->GetLoadedSettingsFamily(), 0);
    // A generation-3 reader never looks at the block.
    std::unique_ptr<TVexo_v2> gen3 = Offline<TVexo_v3>();
    EXPECT_EQ(LoadFile(*gen3, *file), TKontrolerVexo_v2::kSettingsLoaded);
  }
}

TEST_F(GenerationFilesTest, GenerationFiveAppendsTheAdaptationThreshold) {
  std::unique_ptr<TVexo_v2> writer = Offline<TVexo_v5>();
  SetGen4(*writer);
  Scalar(*writer, 730).SetFirstValue(15.0);  // raw 19
  Settle(*writer);
  const Bytes file = SaveFile(*writer);
  EXPECT_EQ(file[kFamilyOffset], 5);
  ASSERT_EQ(file.size(), SavedOfflineFile().size() + kGen4BlockBytes + 1);
  EXPECT_EQ(file.back(), 19);

  std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v5>();
  ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_NEAR(Value(*reader, 730), 14.8428, 1e-9);
  EXPECT_NEAR(Value(*reader, 721), 1230, 1e-9);

  // A generation-4 reader leaves the byte; a family-4 file leaves the
  // threshold at its default, 5.0 read back as raw 6.
  std::unique_ptr<TVexo_v2> gen4 = Offline<TVexo_v4>();
  ASSERT_EQ(LoadFile(*gen4, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_NEAR(Value(*gen4, 721), 1230, 1e-9);
  std::unique_ptr<TVexo_v2> gen4Writer = Offline<TVexo_v4>();
  SetGen4(*gen4Writer);
  std::unique_ptr<TVexo_v2> later = Offline<TVexo_v5>();
  ASSERT_EQ(LoadFile(*later, SaveFile(*gen4Writer)), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_NEAR(Value(*later, 730), 4.6872, 1e-9);

  // Without its last byte the file is refused by generation 5 only.
  const Bytes cut(file.begin(), file.end() - 1);
  std::unique_ptr<TVexo_v2> refusing = Offline<TVexo_v5>();
  EXPECT_EQ(LoadFile(*refusing, cut), TKontrolerVexo_v2::kSettingsNotAFile);
  EXPECT_EQ(LoadFile(*gen4, cut), TKontrolerVexo_v2::kSettingsLoaded);
}

TEST_F(GenerationFilesTest, GenerationSixAppendsEightBytesOfEmulationAndCorrections) {
  std::unique_ptr<TVexo_v2> writer = Offline<TVexo_v6>();
  SetGen4(*writer);  // a VEXO-725 premium; on board 1 it emulates the lambda probe
  const std::int32_t premiumBoard1[12] = {6, 0, 1, 4};
  writer->GetKontroler()->ApplyIdentity(premiumBoard1);
  writer->Process();
  Scalar(*writer, 730).SetFirstValue(2.3436);  // raw 3
  Scalar(*writer, 900).SetFirstValue(1);
  Scalar(*writer, 901).SetFirstValue(0.5);       // raw 102
  Scalar(*writer, 910).SetFirstValue(5.4684);    // raw 135
  Scalar(*writer, 911).SetFirstValue(-24.9984);  // raw 96
  Settle(*writer);
  writer->Process();  // the accepted ranges: 3 ... 7 and -27 ... -23
  const Bytes file = SaveFile(*writer);
  EXPECT_EQ(file[kFamilyOffset], 6);
  ASSERT_EQ(file.size(), SavedOfflineFile().size() + kGen4BlockBytes + 1 + 8);
  // 730, then 900, 901, 914, 915, 916, 917, 910, 911.
  EXPECT_EQ(testing_support::Hex(Bytes(file.end() - 9, file.end())), "03 01 66 83 87 65 69 87 60");

  std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v6>();
  ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
  const struct {
    int number;
    double value;
  } expected[] = {{900, 1},   {901, 0.498046875}, {914, 3},      {915, 7},
                  {916, -27}, {917, -23},         {910, 5.4684}, {911, -24.9984}};
  for (const auto& e : expected) EXPECT_NEAR(Value(*reader, e.number), e.value, 1e-9) << e.number;

  // A family-5 file leaves the generation-6 settings at their defaults.
  std::unique_ptr<TVexo_v2> gen5Writer = Offline<TVexo_v5>();
  SetGen4(*gen5Writer);
  std::unique_ptr<TVexo_v2> later = Offline<TVexo_v6>();
  Scalar(*later, 910).SetFirstValue(12.4992);
  Settle(*later);
  ASSERT_EQ(LoadFile(*later, SaveFile(*gen5Writer)), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(later->GetKontroler()->GetLoadedSettingsFamily(), 5);
  EXPECT_DOUBLE_EQ(Value(*later, 910), 0.0);
  EXPECT_DOUBLE_EQ(Value(*later, 914), 0.0);

  // A generation-5 reader leaves the eight bytes; cut short, only
  // generation 6 refuses the file.
  std::unique_ptr<TVexo_v2> gen5 = Offline<TVexo_v5>();
  ASSERT_EQ(LoadFile(*gen5, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_NEAR(Value(*gen5, 730), 2.3436, 1e-9);
  Bytes cut = file;
  cut.resize(cut.size() - 3);
  std::unique_ptr<TVexo_v2> refusing = Offline<TVexo_v6>();
  const Bytes before = Snapshot(*refusing);
  EXPECT_EQ(LoadFile(*refusing, cut), TKontrolerVexo_v2::kSettingsNotAFile);
  EXPECT_EQ(Snapshot(*refusing), before);
  EXPECT_EQ(LoadFile(*gen5, cut), TKontrolerVexo_v2::kSettingsLoaded);
}

}  // namespace
}  // namespace settings_test
