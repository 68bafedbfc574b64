// Settings files of generation 7: the 599-byte block after the generation-6
// block, byte by byte; the settings of the 3-D adaptation taken only by a
// controller that has it; a file of an older program whose block ends
// between two of its groups (read up to there, and the user told), one that
// ends inside a group (refused before anything changes); and the family
// rules between generations 6 and 7.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/settings/SettingsRig.h"
#include "support/HexText.h"
#include "support/ScopedKeyTranslator.h"

namespace settings_test {
namespace {

constexpr std::size_t kBlockBytes = 599;

// Where each group of the block starts, and the block's parameters in file
// order with the bytes (or bits) each takes.
constexpr std::size_t kGroupStarts[] = {0, 43, 44, 45, 559, 567, 571, 572, 573, 597};
struct Field {
  int number;
  bool bit;
  int bytes;
};
constexpr Field kFields[] = {
    {1230, false, 43}, {1232, true, 1},   {1320, false, 1}, {1220, false, 257}, {1221, false, 257}, {1324, false, 1},
    {1326, true, 1},   {1328, false, 1},  {1330, false, 1}, {1333, true, 1},    {1334, false, 1},   {1336, true, 1},
    {1350, false, 1},  {1351, false, 1},  {1352, false, 1}, {1353, false, 1},   {1355, false, 1},   {1357, true, 1},
    {1380, false, 12}, {1381, false, 12}, {813, true, 1},   {815, true, 1},
};
// The fields of the 3-D adaptation.
constexpr int k3DFields[] = {1230, 1232, 1220, 1221, 1328, 813};

class Gen7FilesTest : public kontroler2_test::KontrolerVexo2Test {
 protected:
  static TVirtualVexoHardParameter& Hard(TVexo_v2& model, int number) {
    return dynamic_cast<TVirtualVexoHardParameter&>(*model.GetParamObject(number));
  }
  static TAVirtualVexoScalarParam& Scalar(TVexo_v2& model, int number) {
    return dynamic_cast<TAVirtualVexoScalarParam&>(*model.GetParamObject(number));
  }
  static void Settle(TVexo_v2& model) {
    for (int i = 0; i < 1000 && !model.GetMainQueue()->IsEmpty(); ++i) model.GetMainQueue()->Process();
  }
  // The raw image of one field, as the block carries it.
  static Bytes Raw(TVexo_v2& model, const Field& field) {
    TVirtualVexoHardParameter& param = Hard(model, field.number);
    Bytes bytes;
    for (int i = 0; i < field.bytes; ++i) {
      bytes.push_back(field.bit ? param.GetBitToSend(static_cast<unsigned>(i))
                                : param.GetByteToSend(static_cast<unsigned>(i)));
    }
    return bytes;
  }
  static bool Is3D(int number) {
    for (const int n : k3DFields) {
      if (n == number) return true;
    }
    return false;
  }
  // A generation-7 model (offline: a VEXO-725 NDR4, type 3, with the 3-D
  // adaptation) with a distinctive value in every field of the block.
  static std::unique_ptr<TVexo_v2> Writer() {
    std::unique_ptr<TVexo_v2> model = Offline<TVexo_v7>();
    TVexo_v2& m = *model;
    Scalar(m, 1230).SetValue(0, 1);
    Scalar(m, 1230).SetValue(9, 1);
    Scalar(m, 1232).SetFirstValue(1);
    Scalar(m, 1320).SetFirstValue(2.0);  // (2.0 - 1.5) / 0.01 = raw 50
    Scalar(m, 1324).SetFirstValue(1400);
    Scalar(m, 1326).SetFirstValue(1);
    Scalar(m, 1328).SetFirstValue(7.8125);  // raw 10
    Scalar(m, 1330).SetFirstValue(2.0);     // 100 / 2 = raw 50
    Scalar(m, 1333).SetFirstValue(1);
    Scalar(m, 1334).SetFirstValue(4);
    Scalar(m, 1336).SetFirstValue(1);
    Scalar(m, 1355).SetFirstValue(12);
    Scalar(m, 1357).SetFirstValue(1);
    Settle(m);
    for (int i = 0; i < 4; ++i) Hard(m, 1350 + i).PutReceivedByte(0, static_cast<std::uint8_t>(0x11 + i));
    for (unsigned i = 0; i < 12; ++i) {
      Hard(m, 1380).PutReceivedByte(i, static_cast<std::uint8_t>(1 + i));
      Hard(m, 1381).PutReceivedByte(i, static_cast<std::uint8_t>(21 + i));
    }
    for (unsigned i = 0; i < 257; ++i) {
      Hard(m, 1220).PutReceivedByte(i, static_cast<std::uint8_t>(i * 7));
      Hard(m, 1221).PutReceivedByte(i, static_cast<std::uint8_t>(255 - i));
    }
    Hard(m, 813).PutReceivedBitValue(0, 1);
    m.Process();
    return model;
  }
  // The file of generation 6 written by a generation-6 model of the same
  // controller.
  static Bytes Gen6File() {
    std::unique_ptr<TVexo_v2> model = Offline<TVexo_v6>();
    Scalar(*model, 910).SetFirstValue(5.4684);  // raw 135
    Settle(*model);
    return SaveFile(*model);
  }
  static std::size_t BlockStart(const Bytes& file) { return file.size() - kBlockBytes; }
  static bool MayEndAt(std::size_t offset) {
    for (const std::size_t start : kGroupStarts) {
      if (start == offset) return true;
    }
    return offset == kBlockBytes - 1 || offset == kBlockBytes;
  }
  int MessagesShown() const { return static_cast<int>(sink_.boxes().size()); }

  testing_support::ScopedKeyTranslator keys_{{"90_V2", "The file ends early."}};
};

TEST_F(Gen7FilesTest, BlockFollowsTheGenerationSixBlockByteForByte) {
  std::unique_ptr<TVexo_v2> writer = Writer();
  const Bytes file = SaveFile(*writer);
  EXPECT_EQ(file[kFamilyOffset], 7);
  const std::size_t gen6Bytes = file.size() - kBlockBytes;
  // Generation 6's file of the same controller is as long as the part
  // before the block.
  EXPECT_EQ(Gen6File().size(), gen6Bytes);

  const std::size_t b = BlockStart(file);
  const auto at = [&](std::size_t offset) { return static_cast<int>(file[b + offset]); };
  // Lock bits 0 and 9: bytes 0x01 and 0x02.
  EXPECT_EQ(at(0), 0x01);
  EXPECT_EQ(at(1), 0x02);
  for (std::size_t i = 2; i < 43; ++i) ASSERT_EQ(at(i), 0) << i;
  EXPECT_EQ(at(43), 1);   // 1232
  EXPECT_EQ(at(44), 50);  // 1320
  for (int i = 0; i < 257; ++i) {
    ASSERT_EQ(at(45 + static_cast<std::size_t>(i)), (i * 7) & 0xFF) << i;
    ASSERT_EQ(at(302 + static_cast<std::size_t>(i)), (255 - i) & 0xFF) << i;
  }
  EXPECT_EQ(at(559), 0);
  EXPECT_EQ(at(560), 14);  // 1324: 1400 / 100
  EXPECT_EQ(at(561), 1);   // 1326
  EXPECT_EQ(at(562), 10);  // 1328
  EXPECT_EQ(at(563), 50);  // 1330
  EXPECT_EQ(at(564), 1);   // 1333
  EXPECT_EQ(at(565), 4);   // 1334
  EXPECT_EQ(at(566), 1);   // 1336
  EXPECT_EQ(testing_support::Hex(Bytes(file.begin() + static_cast<std::ptrdiff_t>(b + 567),
                                       file.begin() + static_cast<std::ptrdiff_t>(b + 573))),
            "11 12 13 14 0C 01");  // 1350 to 1353, 1355, 1357
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(at(573 + static_cast<std::size_t>(i)), 1 + i) << i;
    ASSERT_EQ(at(585 + static_cast<std::size_t>(i)), 21 + i) << i;
  }
  EXPECT_EQ(at(597), 1);  // 813's raw bit
  EXPECT_EQ(at(598), 0);  // 815, 0 on every firmware
}

TEST_F(Gen7FilesTest, BlockReadsBackIntoEveryField) {
  std::unique_ptr<TVexo_v2> writer = Writer();
  const Bytes file = SaveFile(*writer);
  std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v7>();
  ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(reader->GetKontroler()->GetLoadedSettingsFamily(), 7);
  EXPECT_EQ(MessagesShown(), 0);
  for (const Field& field : kFields) EXPECT_EQ(Raw(*reader, field), Raw(*writer, field)) << field.number;
  // And the reader saves the same file again.
  EXPECT_EQ(SaveFile(*reader), file);
}

// A controller without the 3-D adaptation (a VEXO-9 eco, type 5) keeps its
// own lock map, 3-D switch, maps, minimum deviation and assistant (the lock
// map and the switch as the load's reset left them), and takes the rest.
TEST_F(Gen7FilesTest, ControllerWithoutThreeDAdaptationSkipsItsFields) {
  std::unique_ptr<TVexo_v2> writer = Writer();
  const std::int32_t eco[12] = {8, 0, 5, 4};
  writer->GetKontroler()->ApplyIdentity(eco);
  writer->Process();
  const Bytes file = SaveFile(*writer);
  std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v7>();
  Hard(*reader, 1220).PutReceivedByte(100, 0x5A);
  Hard(*reader, 1328).PutReceivedByte(0, 3);
  Hard(*reader, 813).PutReceivedBitValue(0, 0);
  reader->Process();
  ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
  // An offline model takes the controller of the file.
  ASSERT_EQ(reader->GetKontroler()->GetTypSterownika(), 5);
  for (const Field& field : kFields) {
    if (Is3D(field.number)) continue;
    EXPECT_EQ(Raw(*reader, field), Raw(*writer, field)) << field.number;
  }
  EXPECT_EQ(Raw(*reader, kFields[0]), Bytes(43, 0));  // 1230
  EXPECT_EQ(Hard(*reader, 1232).GetBitToSend(0), 0);
  Bytes petrol(257, 0);
  petrol[100] = 0x5A;
  EXPECT_EQ(Raw(*reader, kFields[3]), petrol);         // 1220
  EXPECT_EQ(Raw(*reader, kFields[4]), Bytes(257, 0));  // 1221
  EXPECT_EQ(Hard(*reader, 1328).GetByteToSend(0), 3);
  EXPECT_EQ(Hard(*reader, 813).GetBitToSend(0), 0);
}

// Without its last byte (815, which programs before firmware 7.5 did not
// write) the block loads whole, silently.
TEST_F(Gen7FilesTest, BlockWithoutItsLastByteLoadsSilently) {
  std::unique_ptr<TVexo_v2> writer = Writer();
  Bytes file = SaveFile(*writer);
  file.pop_back();
  std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v7>();
  ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(MessagesShown(), 0);
  EXPECT_FALSE(reader->GetKontroler()->IsSettingsBlockCutShort(7));
  for (const Field& field : kFields) {
    if (field.number == 815) continue;
    EXPECT_EQ(Raw(*reader, field), Raw(*writer, field)) << field.number;
  }
}

// A block that ends between two groups: the groups before the end come from
// the file, the later ones keep the values of the load's reset (those a
// generation-6 file leaves), and the user is told once.
TEST_F(Gen7FilesTest, BlockEndingBetweenGroupsKeepsWhatWasRead) {
  std::unique_ptr<TVexo_v2> writer = Writer();
  const Bytes whole = SaveFile(*writer);
  // What a load leaves in the fields that a file does not carry.
  std::unique_ptr<TVexo_v2> reset = Offline<TVexo_v7>();
  ASSERT_EQ(LoadFile(*reset, Gen6File()), TKontrolerVexo_v2::kSettingsLoaded);
  ASSERT_EQ(MessagesShown(), 0);

  for (const std::size_t end : kGroupStarts) {
    Bytes file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(BlockStart(whole) + end));
    std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v7>();
    const int shownBefore = MessagesShown();
    ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded) << end;
    EXPECT_EQ(MessagesShown(), shownBefore + 1) << end;
    EXPECT_EQ(sink_.last().text, "The file ends early.");
    EXPECT_TRUE(reader->GetKontroler()->IsSettingsBlockCutShort(7)) << end;
    std::size_t offset = 0;
    for (const Field& field : kFields) {
      if (field.number == 1324) ++offset;  // the byte before 1324 belongs to nothing
      const std::size_t bytes = static_cast<std::size_t>(field.bytes);
      TVexo_v2& expected = offset + bytes <= end ? *writer : *reset;
      EXPECT_EQ(Raw(*reader, field), Raw(expected, field)) << "block of " << end << " bytes, field " << field.number;
      offset += bytes;
    }
  }
}

// A block that ends inside a group is damage, not an older program: the
// file is refused before the load resets anything.
TEST_F(Gen7FilesTest, BlockEndingInsideAGroupChangesNothing) {
  std::unique_ptr<TVexo_v2> writer = Writer();
  const Bytes whole = SaveFile(*writer);
  for (const std::size_t end : {std::size_t{1}, std::size_t{42}, std::size_t{145}, std::size_t{302}, std::size_t{558},
                                std::size_t{563}, std::size_t{569}, std::size_t{580}, std::size_t{585}}) {
    ASSERT_FALSE(MayEndAt(end));
    Bytes file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(BlockStart(whole) + end));
    std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v7>();
    const Bytes before = Snapshot(*reader);
    EXPECT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsNotAFile) << end;
    EXPECT_EQ(Snapshot(*reader), before) << end;
    EXPECT_EQ(reader->GetKontroler()->GetLoadedSettingsFamily(), 0) << end;
  }
  EXPECT_EQ(MessagesShown(), 0);
}

// Family rules: a generation-6 file leaves the generation-7 settings at the
// load's reset values; a generation-6 model takes its own blocks from a
// generation-7 file and leaves the block, whole or cut; bytes after the
// block (a later generation's) are not read.
TEST_F(Gen7FilesTest, FilesBetweenGenerationsSixAndSeven) {
  const Bytes gen6 = Gen6File();
  std::unique_ptr<TVexo_v2> gen7 = Offline<TVexo_v7>();
  Hard(*gen7, 1230).PutReceivedByte(0, 0xFF);
  ASSERT_EQ(LoadFile(*gen7, gen6), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(gen7->GetKontroler()->GetLoadedSettingsFamily(), 6);
  EXPECT_EQ(Hard(*gen7, 910).GetByteToSend(0), 135);
  EXPECT_EQ(Hard(*gen7, 1230).GetByteToSend(0), 0);  // the reset's 0, no block read
  EXPECT_EQ(MessagesShown(), 0);

  std::unique_ptr<TVexo_v2> writer = Writer();
  Scalar(*writer, 910).SetFirstValue(5.4684);
  Settle(*writer);
  const Bytes file = SaveFile(*writer);
  Bytes cut = file;
  cut.resize(cut.size() - 300);
  for (const Bytes* input : {&file, static_cast<const Bytes*>(&cut)}) {
    std::unique_ptr<TVexo_v2> gen6Reader = Offline<TVexo_v6>();
    ASSERT_EQ(LoadFile(*gen6Reader, *input), TKontrolerVexo_v2::kSettingsLoaded);
    EXPECT_EQ(gen6Reader->GetKontroler()->GetLoadedSettingsFamily(), 7);
    EXPECT_EQ(Hard(*gen6Reader, 910).GetByteToSend(0), 135);
  }
  EXPECT_EQ(MessagesShown(), 0);

  Bytes later = file;
  later[kFamilyOffset] = 8;
  later.insert(later.end(), 243, 0xEE);
  std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v7>();
  ASSERT_EQ(LoadFile(*reader, later), TKontrolerVexo_v2::kSettingsLoaded);
  for (const Field& field : kFields) EXPECT_EQ(Raw(*reader, field), Raw(*writer, field)) << field.number;
}

// At the end of the block the maps are erased when the turbo setting shown
// differs from the one the axes follow (here the load's reset put 0 where
// the axes follow 1); not after a block that ended early.
TEST_F(Gen7FilesTest, TurboCheckAfterACompleteBlockOnly) {
  std::unique_ptr<TVexo_v2> writer = Writer();
  const Bytes whole = SaveFile(*writer);
  const Bytes early(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(BlockStart(whole) + 559));
  const struct {
    const Bytes* file;
    bool erased;
  } cases[] = {{&whole, true}, {&early, false}};
  for (const auto& c : cases) {
    std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v7>();
    Hard(*reader, 173).PutReceivedBitValue(0, 1);
    reader->Process();
    Settle(*reader);
    ASSERT_EQ(LoadFile(*reader, *c.file), TKontrolerVexo_v2::kSettingsLoaded);
    TVirtualVexoTransmissionQueue_v2& queue = *reader->GetMainQueue();
    EXPECT_EQ(queue.ContainsPacket(reader->GetPacket(vexo::gen2::Packet::kErasePetrolMap)), c.erased);
    EXPECT_EQ(queue.ContainsPacket(reader->GetPacket(vexo::gen2::Packet::kEraseGasMap)), c.erased);
  }
}

}  // namespace
}  // namespace settings_test
