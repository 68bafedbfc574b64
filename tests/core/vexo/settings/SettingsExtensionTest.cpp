// How a later generation extends the settings file: it appends a block of
// its own, which its files carry after generation 2's body and which it
// reads only from files of its family or newer; older generations leave the
// block unread.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/gen2/SettingsFile.h"
#include "core/vexo/settings/SettingsRig.h"
#include "support/HexText.h"

namespace settings_test {
namespace {

using testing_support::Hex;
using vexo::settings::BodyBlock;
using vexo::settings::BodyEntry;
using vexo::settings::LoadWhen;
using vexo::settings::RecordKind;

constexpr int kLaterFamily = 4;
constexpr int kSerialNumber = 13;  // 16 raw bytes
constexpr int kResetCount = 15;    // 1 raw byte
constexpr BodyEntry kLaterBlock[] = {{kSerialNumber, RecordKind::kRaw, LoadWhen::kAlways},
                                     {kResetCount, RecordKind::kRaw, LoadWhen::kAlways}};
// The block's records: two counts and the bytes of each.
constexpr std::size_t kLaterBlockBytes = (8 + 16) + (8 + 1);

class LaterLogic final : public TKontrolerVexo_v2 {
 protected:
  void AddSettingsBlocks(std::vector<BodyBlock>& blocks) override {
    TKontrolerVexo_v2::AddSettingsBlocks(blocks);
    blocks.push_back(BodyBlock{kLaterFamily, kLaterBlock});
  }
};

class LaterModel final : public TVexo_v2 {
 public:
  using TVexo_v2::TVexo_v2;

 protected:
  TKontrolerVexo_v2* CreateKontroler() override { return new LaterLogic; }
};

class SettingsExtensionTest : public kontroler2_test::KontrolerVexo2Test {
 protected:
  static TVirtualVexoHardParameter& Hard(TVexo_v2& model, int number) {
    return dynamic_cast<TVirtualVexoHardParameter&>(*model.GetParamObject(number));
  }
  static void SetSerial(TVexo_v2& model, std::uint8_t seed) {
    for (unsigned i = 0; i < 16; ++i)
      Hard(model, kSerialNumber).PutReceivedByte(i, static_cast<std::uint8_t>(seed + i));
  }
  static std::uint8_t Serial(TVexo_v2& model, unsigned i) { return Hard(model, kSerialNumber).GetByteToSend(i); }
};

TEST_F(SettingsExtensionTest, LaterBlockFollowsTheBodyAndIsReadFromItsFamilyOn) {
  std::unique_ptr<TVexo_v2> writer = Offline<LaterModel>();
  dynamic_cast<TAVirtualVexoScalarParam&>(*writer->GetParamObject(1)).SetFirstValue(kLaterFamily);
  SetSerial(*writer, 0x40);
  Hard(*writer, kResetCount).PutReceivedByte(0, 0x07);
  const Bytes laterFile = SaveFile(*writer);
  const Bytes gen2File = SavedOfflineFile();
  ASSERT_EQ(laterFile.size(), gen2File.size() + kLaterBlockBytes);
  EXPECT_EQ(laterFile[62], kLaterFamily);
  EXPECT_EQ(Hex(Bytes(laterFile.end() - 9, laterFile.end())), "00 00 00 00 01 00 00 00 07");

  // Generation 2 reads its own body and leaves the rest.
  ASSERT_EQ(LoadFile(*model_, laterFile), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(logic().GetLoadedSettingsFamily(), kLaterFamily);
  EXPECT_NE(Serial(*model_, 0), 0x40);

  // The later generation reads its block from its own family...
  std::unique_ptr<TVexo_v2> reader = Offline<LaterModel>();
  ASSERT_EQ(LoadFile(*reader, laterFile), TKontrolerVexo_v2::kSettingsLoaded);
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(Serial(*reader, i), 0x40 + i) << i;
  EXPECT_EQ(Hard(*reader, kResetCount).GetByteToSend(0), 0x07);

  // ...and not from an older family's file.
  std::unique_ptr<TVexo_v2> older = Offline<LaterModel>();
  SetSerial(*older, 0x90);
  ASSERT_EQ(LoadFile(*older, gen2File), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(older->GetKontroler()->GetLoadedSettingsFamily(), 2);
  EXPECT_EQ(Serial(*older, 0), 0x90);
}

TEST_F(SettingsExtensionTest, DamagedLaterBlockIsRefusedOnlyByItsReaders) {
  std::unique_ptr<TVexo_v2> writer = Offline<LaterModel>();
  dynamic_cast<TAVirtualVexoScalarParam&>(*writer->GetParamObject(1)).SetFirstValue(kLaterFamily);
  Bytes file = SaveFile(*writer);
  file.resize(file.size() - 5);

  std::unique_ptr<TVexo_v2> reader = Offline<LaterModel>();
  SetSerial(*reader, 0x90);
  const Bytes before = Snapshot(*reader);
  EXPECT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsNotAFile);
  EXPECT_EQ(Snapshot(*reader), before);
  EXPECT_EQ(LoadFile(*model_, file), TKontrolerVexo_v2::kSettingsLoaded);
}

}  // namespace
}  // namespace settings_test
