// Settings files of generations 8 and 9: the 243-byte block after the
// generation-7 block, byte by byte; the settings of the 3-D adaptation and
// of the pressure correction taken only by a controller that has them; the
// last fields that files of older programs lack; a block that ends between
// two groups (read up to there, the user told, the pressure-correction map
// taken whole or not at all) or inside one (refused before anything
// changes); a generation-7 block that ends early, told of twice; the turbo
// check of a complete generation-7 block; older files on newer models; and
// generation 9 showing an injector type its list lacks as type 27.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "core/vexo/settings/SettingsRig.h"
#include "support/ScopedKeyTranslator.h"

namespace settings_test {
namespace {

constexpr std::size_t kGen8BlockBytes = 243;

// The block's fields in file order: parameter, bit or byte, first raw
// index, count, offset in the block.
struct Gen8Field {
  int number;
  bool bit;
  int first;
  int count;
  std::size_t offset;
};
constexpr Gen8Field kGen8Fields[] = {
    {823, false, 0, 1, 0},    {1216, false, 0, 26, 1},  {1217, false, 0, 10, 27},  {194, false, 0, 1, 37},
    {825, true, 0, 1, 38},    {1400, true, 0, 1, 39},   {1402, false, 0, 1, 40},   {1405, true, 0, 1, 41},
    {1216, false, 26, 6, 42}, {2120, true, 0, 1, 48},   {1216, false, 32, 94, 49}, {828, false, 0, 96, 143},
    {2200, false, 0, 1, 239}, {2201, false, 0, 1, 240}, {2202, false, 0, 1, 241},  {2205, true, 0, 1, 242},
};
// Where a block may end with the message.
constexpr std::size_t kGen8GroupStarts[] = {0, 1, 39, 41, 42, 48, 49};
// Blocks that end silently: their length, and the offset of the first field
// left unread. The time and the temperature of the injection-time limit go
// together: a block holding only the first ends before both.
constexpr struct {
  std::size_t bytes;
  std::size_t unread_from;
} kQuietEnds[] = {{239, 239}, {240, 239}, {241, 241}, {242, 242}};
// The generation-7 block before this one, and where one of its groups
// starts.
constexpr std::size_t kGen7BlockBytes = 599;
constexpr std::size_t kGen7GroupStart = 559;

class Gen8FilesTest : public kontroler2_test::KontrolerVexo2Test {
 protected:
  static TVirtualVexoHardParameter& Hard(TVexo_v2& model, int number) {
    return dynamic_cast<TVirtualVexoHardParameter&>(*model.GetParamObject(number));
  }
  static TAVirtualVexoScalarParam& Scalar(TVexo_v2& model, int number) {
    return dynamic_cast<TAVirtualVexoScalarParam&>(*model.GetParamObject(number));
  }
  static double Value(TVexo_v2& model, int number) {
    model.GetParamObject(number)->DecodeRaw();
    return Scalar(model, number).GetFirstValue();
  }
  static void Settle(TVexo_v2& model) {
    for (int i = 0; i < 1000 && !model.GetMainQueue()->IsEmpty(); ++i) model.GetMainQueue()->Process();
  }
  static Bytes Raw(TVexo_v2& model, const Gen8Field& field) {
    TVirtualVexoHardParameter& param = Hard(model, field.number);
    Bytes bytes;
    for (int i = field.first; i < field.first + field.count; ++i) {
      bytes.push_back(field.bit ? param.GetBitToSend(static_cast<unsigned>(i))
                                : param.GetByteToSend(static_cast<unsigned>(i)));
    }
    return bytes;
  }
  // A model of `Model` (offline: a VEXO-725 NDR4, type 3, with the 3-D
  // adaptation and the pressure correction) with a distinctive value in
  // every field of the block.
  template <class Model>
  static std::unique_ptr<TVexo_v2> Writer() {
    std::unique_ptr<TVexo_v2> model = Offline<Model>();
    TVexo_v2& m = *model;
    Hard(m, 823).PutReceivedByte(0, 23);
    for (unsigned i = 0; i < 126; ++i) Hard(m, 1216).PutReceivedByte(i, static_cast<std::uint8_t>(100 + i));
    for (unsigned i = 0; i < 10; ++i) Hard(m, 1217).PutReceivedByte(i, static_cast<std::uint8_t>(30 + 10 * i));
    Hard(m, 194).PutReceivedByte(0, 55);
    Hard(m, 825).PutReceivedBitValue(0, 1);
    Hard(m, 1400).PutReceivedBitValue(0, 1);
    Hard(m, 1402).PutReceivedByte(0, 65);
    Hard(m, 1405).PutReceivedBitValue(0, 1);
    Hard(m, 2120).PutReceivedBitValue(0, 1);
    for (unsigned i = 0; i < 96; ++i) Hard(m, 828).PutReceivedByte(i, static_cast<std::uint8_t>(255 - i));
    Hard(m, 2200).PutReceivedByte(0, 40);
    Hard(m, 2201).PutReceivedByte(0, 45);
    Hard(m, 2202).PutReceivedByte(0, 35);
    Hard(m, 2205).PutReceivedBitValue(0, 1);
    m.Process();
    return model;
  }
  static std::size_t BlockStart(const Bytes& file) { return file.size() - kGen8BlockBytes; }
  static Bytes Cut(const Bytes& whole, std::size_t blockBytes) {
    return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(BlockStart(whole) + blockBytes));
  }
  // What a load leaves in the fields a file does not carry: the load of a
  // generation-7 file.
  std::unique_ptr<TVexo_v2> AfterReset() {
    std::unique_ptr<TVexo_v2> gen7Writer = Offline<TVexo_v7>();
    std::unique_ptr<TVexo_v2> reset = Offline<TVexo_v8>();
    EXPECT_EQ(LoadFile(*reset, SaveFile(*gen7Writer)), TKontrolerVexo_v2::kSettingsLoaded);
    return reset;
  }
  int MessagesShown() const { return static_cast<int>(sink_.boxes().size()); }

  testing_support::ScopedKeyTranslator keys_{{"90_V2", "The file ends early."}};
};

TEST_F(Gen8FilesTest, BlockFollowsTheGenerationSevenBlockByteForByte) {
  std::unique_ptr<TVexo_v2> writer = Writer<TVexo_v8>();
  const Bytes file = SaveFile(*writer);
  EXPECT_EQ(file[kFamilyOffset], 8);
  EXPECT_EQ(SaveFile(*Offline<TVexo_v7>()).size(), file.size() - kGen8BlockBytes);
  const std::size_t b = BlockStart(file);
  const auto at = [&](std::size_t offset) { return static_cast<int>(file[b + offset]); };
  EXPECT_EQ(at(0), 23);
  for (int i = 0; i < 26; ++i) ASSERT_EQ(at(1 + static_cast<std::size_t>(i)), 100 + i) << i;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(at(27 + static_cast<std::size_t>(i)), 30 + 10 * i) << i;
  EXPECT_EQ(at(37), 55);
  EXPECT_EQ(at(38), 1);
  EXPECT_EQ(at(39), 1);
  EXPECT_EQ(at(40), 65);
  EXPECT_EQ(at(41), 1);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(at(42 + static_cast<std::size_t>(i)), 126 + i) << i;
  EXPECT_EQ(at(48), 1);
  for (int i = 0; i < 94; ++i) ASSERT_EQ(at(49 + static_cast<std::size_t>(i)), 132 + i) << i;
  for (int i = 0; i < 96; ++i) ASSERT_EQ(at(143 + static_cast<std::size_t>(i)), 255 - i) << i;
  EXPECT_EQ(at(239), 40);
  EXPECT_EQ(at(240), 45);
  EXPECT_EQ(at(241), 35);
  EXPECT_EQ(at(242), 1);
}

// Generations 8 and 9 write the same block and read each other's files.
TEST_F(Gen8FilesTest, BlockRoundTripsOnGenerationsEightAndNine) {
  const std::unique_ptr<TVexo_v2> writers[] = {Writer<TVexo_v8>(), Writer<TVexo_v9>()};
  for (const auto& writer : writers) {
    const Bytes file = SaveFile(*writer);
    const std::unique_ptr<TVexo_v2> readers[] = {Offline<TVexo_v8>(), Offline<TVexo_v9>()};
    for (const auto& reader : readers) {
      ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
      for (const Gen8Field& field : kGen8Fields) EXPECT_EQ(Raw(*reader, field), Raw(*writer, field)) << field.number;
    }
    EXPECT_EQ(SaveFile(*readers[0]).size(), file.size());
  }
  EXPECT_EQ(MessagesShown(), 0);
}

// A VEXO-9 eco (type 5) has neither the 3-D adaptation nor the pressure
// correction: it keeps its lambda threshold, both correction maps and the
// anchors; a VEXO-9 plus (type 4) has the pressure correction and takes the
// map and its anchors.
TEST_F(Gen8FilesTest, ControllersWithoutTheFeaturesKeepTheirFields) {
  const struct {
    std::int32_t model;
    int type;
    bool pressure;
  } cases[] = {{8, 5, false}, {5, 4, true}};
  for (const auto& c : cases) {
    std::unique_ptr<TVexo_v2> writer = Writer<TVexo_v8>();
    const std::int32_t identity[12] = {c.model, 0, 5, 4};
    writer->GetKontroler()->ApplyIdentity(identity);
    writer->Process();
    const Bytes file = SaveFile(*writer);
    std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v8>();
    ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
    ASSERT_EQ(reader->GetKontroler()->GetTypSterownika(), c.type);
    std::unique_ptr<TVexo_v2> reset = AfterReset();
    for (const Gen8Field& field : kGen8Fields) {
      const bool kept =
          field.number == 823 || field.number == 828 || (!c.pressure && (field.number == 1216 || field.number == 1217));
      EXPECT_EQ(Raw(*reader, field), Raw(kept ? *reset : *writer, field)) << "type " << c.type << " " << field.number;
    }
  }
}

// Files of older programs lack the last fields: 239 bytes (no injection-time
// limit), 240 (one byte of it, not read), 241 (no engine speed) or 242 (no
// valve switch) read silently.
TEST_F(Gen8FilesTest, LastFieldsMayBeMissingWithoutAWord) {
  std::unique_ptr<TVexo_v2> writer = Writer<TVexo_v8>();
  const Bytes whole = SaveFile(*writer);
  std::unique_ptr<TVexo_v2> reset = AfterReset();
  for (const auto& end : kQuietEnds) {
    std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v8>();
    ASSERT_EQ(LoadFile(*reader, Cut(whole, end.bytes)), TKontrolerVexo_v2::kSettingsLoaded) << end.bytes;
    EXPECT_FALSE(reader->GetKontroler()->IsSettingsBlockCutShort(8)) << end.bytes;
    for (const Gen8Field& field : kGen8Fields) {
      TVexo_v2& expected = field.offset < end.unread_from ? *writer : *reset;
      EXPECT_EQ(Raw(*reader, field), Raw(expected, field)) << "block of " << end.bytes << ", field " << field.number;
    }
  }
  EXPECT_EQ(MessagesShown(), 0);
}

// A block that ends between two groups: the fields before the end come from
// the file, the others keep the values of the load's reset, the user is
// told once, and the pressure-correction map with its anchors stays as it
// was unless all of it was read.
TEST_F(Gen8FilesTest, BlockEndingBetweenGroupsTakesTheMapWholeOrNotAtAll) {
  std::unique_ptr<TVexo_v2> writer = Writer<TVexo_v8>();
  const Bytes whole = SaveFile(*writer);
  std::unique_ptr<TVexo_v2> reset = AfterReset();
  ASSERT_EQ(MessagesShown(), 0);
  for (const std::size_t end : kGen8GroupStarts) {
    std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v8>();
    const int shownBefore = MessagesShown();
    ASSERT_EQ(LoadFile(*reader, Cut(whole, end)), TKontrolerVexo_v2::kSettingsLoaded) << end;
    EXPECT_EQ(MessagesShown(), shownBefore + 1) << end;
    EXPECT_EQ(sink_.last().text, "The file ends early.");
    for (const Gen8Field& field : kGen8Fields) {
      const bool map = field.number == 1216 || field.number == 1217;
      const bool read = !map && field.offset + static_cast<std::size_t>(field.count) <= end;
      EXPECT_EQ(Raw(*reader, field), Raw(read ? *writer : *reset, field))
          << "block of " << end << ", field " << field.number << "[" << field.first << "]";
    }
  }
}

// A block that ends inside a group is damage: refused before the load
// resets anything.
TEST_F(Gen8FilesTest, BlockEndingInsideAGroupChangesNothing) {
  std::unique_ptr<TVexo_v2> writer = Writer<TVexo_v8>();
  const Bytes whole = SaveFile(*writer);
  for (const std::size_t end : {std::size_t{2}, std::size_t{30}, std::size_t{38}, std::size_t{40}, std::size_t{45},
                                std::size_t{100}, std::size_t{143}, std::size_t{200}, std::size_t{238}}) {
    std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v8>();
    const Bytes before = Snapshot(*reader);
    EXPECT_EQ(LoadFile(*reader, Cut(whole, end)), TKontrolerVexo_v2::kSettingsNotAFile) << end;
    EXPECT_EQ(Snapshot(*reader), before) << end;
  }
  EXPECT_EQ(MessagesShown(), 0);
}

// A file of generation 7 sets the lambda-probe kind to 4 on generations 8
// and 9 and leaves the generation-8 fields at the load's reset values.
TEST_F(Gen8FilesTest, GenerationSevenFileOnNewerModels) {
  std::unique_ptr<TVexo_v2> gen7Writer = Offline<TVexo_v7>();
  Scalar(*gen7Writer, 120).SetFirstValue(1.0);
  for (int i = 0; i < 1000 && !gen7Writer->GetMainQueue()->IsEmpty(); ++i) gen7Writer->GetMainQueue()->Process();
  const Bytes file = SaveFile(*gen7Writer);
  ASSERT_EQ(file[kFamilyOffset], 7);
  std::unique_ptr<TVexo_v2> reset = AfterReset();
  const std::unique_ptr<TVexo_v2> readers[] = {Offline<TVexo_v8>(), Offline<TVexo_v9>()};
  for (const auto& reader : readers) {
    // A value of its own the file does not carry stays.
    for (unsigned i = 0; i < 126; ++i) Hard(*reader, 1216).PutReceivedByte(i, 7);
    ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
    EXPECT_DOUBLE_EQ(Value(*reader, 120), 4.0);
    EXPECT_EQ(Hard(*reader, 120).GetByteToSend(0), 3);
    for (const Gen8Field& field : kGen8Fields) {
      if (field.number == 1216) {
        EXPECT_EQ(Raw(*reader, field), Bytes(static_cast<std::size_t>(field.count), 7)) << field.first;
      } else {
        EXPECT_EQ(Raw(*reader, field), Raw(*reset, field)) << field.number;
      }
    }
  }
  EXPECT_EQ(MessagesShown(), 0);
}

// A file of stored generation 8 that ends right after the generation-7
// block: the message once, nothing of the block changed.
TEST_F(Gen8FilesTest, GenerationEightFileWithoutItsBlock) {
  std::unique_ptr<TVexo_v2> writer = Writer<TVexo_v8>();
  const Bytes file = Cut(SaveFile(*writer), 0);
  std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v8>();
  ASSERT_EQ(LoadFile(*reader, file), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(MessagesShown(), 1);
  std::unique_ptr<TVexo_v2> reset = AfterReset();
  for (const Gen8Field& field : kGen8Fields) EXPECT_EQ(Raw(*reader, field), Raw(*reset, field)) << field.number;
}

// A file of stored generation 8 whose generation-7 block ends between two of
// its groups: the generation-7 block tells the user, and the generation-8
// block, finding the file over, tells again; neither reads further.
TEST_F(Gen8FilesTest, GenerationSevenBlockEndingEarlyIsToldTwice) {
  std::unique_ptr<TVexo_v2> writer = Writer<TVexo_v8>();
  const Bytes whole = SaveFile(*writer);
  const Bytes file(whole.begin(),
                   whole.begin() + static_cast<std::ptrdiff_t>(BlockStart(whole) - kGen7BlockBytes + kGen7GroupStart));
  std::unique_ptr<TVexo_v2> reset = AfterReset();
  ASSERT_EQ(MessagesShown(), 0);
  for (const auto& model : {Offline<TVexo_v8>(), Offline<TVexo_v9>()}) {
    const int shownBefore = MessagesShown();
    ASSERT_EQ(LoadFile(*model, file), TKontrolerVexo_v2::kSettingsLoaded);
    EXPECT_EQ(MessagesShown(), shownBefore + 2);
    EXPECT_EQ(sink_.last().text, "The file ends early.");
    EXPECT_TRUE(model->GetKontroler()->IsSettingsBlockCutShort(7));
    EXPECT_TRUE(model->GetKontroler()->IsSettingsBlockCutShort(8));
    for (const Gen8Field& field : kGen8Fields) EXPECT_EQ(Raw(*model, field), Raw(*reset, field)) << field.number;
  }
  // A file of generation 7 cut at the same place: told once.
  std::unique_ptr<TVexo_v2> gen7Writer = Offline<TVexo_v7>();
  const Bytes gen7Whole = SaveFile(*gen7Writer);
  const Bytes gen7File(gen7Whole.begin(),
                       gen7Whole.end() - static_cast<std::ptrdiff_t>(kGen7BlockBytes - kGen7GroupStart));
  const int shownBefore = MessagesShown();
  ASSERT_EQ(LoadFile(*Offline<TVexo_v8>(), gen7File), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(MessagesShown(), shownBefore + 1);
}

// The turbo check that ends a complete generation-7 block runs whatever the
// generation-8 block after it holds: the maps are erased when the turbo
// setting shown (0 after the load's reset) differs from the one the axes
// follow (1). A generation-7 block that ends early skips it.
TEST_F(Gen8FilesTest, TurboCheckFollowsTheGenerationSevenBlockAlone) {
  std::unique_ptr<TVexo_v2> writer = Writer<TVexo_v8>();
  const Bytes whole = SaveFile(*writer);
  const Bytes gen7Early(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(BlockStart(whole) -
                                                                                    kGen7BlockBytes + kGen7GroupStart));
  const struct {
    const char* label;
    Bytes file;
    bool erased;
  } cases[] = {
      {"whole file", whole, true},
      {"generation-8 block ending at a group", Cut(whole, 41), true},
      {"generation-8 block without its last fields", Cut(whole, 240), true},
      {"generation-7 block ending at a group", gen7Early, false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v8>();
    Hard(*reader, 173).PutReceivedBitValue(0, 1);
    reader->Process();
    Settle(*reader);
    ASSERT_EQ(LoadFile(*reader, c.file), TKontrolerVexo_v2::kSettingsLoaded) << c.label;
    TVirtualVexoTransmissionQueue_v2& queue = *reader->GetMainQueue();
    EXPECT_EQ(queue.ContainsPacket(reader->GetPacket(vexo::gen2::Packet::kErasePetrolMap)), c.erased) << c.label;
    EXPECT_EQ(queue.ContainsPacket(reader->GetPacket(vexo::gen2::Packet::kEraseGasMap)), c.erased) << c.label;
  }
}

// On generation 9 an injector type the list does not offer (code 2, dropped
// in generation 8, from a generation-7 file; code 40, never known, from a
// generation-9 file) loads as type 27; a known one stays.
TEST_F(Gen8FilesTest, GenerationNineShowsUnknownInjectorTypesAsTwentySeven) {
  const struct {
    std::uint8_t code;
    bool older;
    int expected;
  } cases[] = {{2, true, 27}, {40, false, 27}, {31, false, 31}, {11, true, 11}};
  for (const auto& c : cases) {
    std::unique_ptr<TVexo_v2> writer = c.older ? Offline<TVexo_v7>() : Writer<TVexo_v9>();
    Hard(*writer, 112).PutReceivedByte(0, c.code);
    writer->Process();
    std::unique_ptr<TVexo_v2> reader = Offline<TVexo_v9>();
    ASSERT_EQ(LoadFile(*reader, SaveFile(*writer)), TKontrolerVexo_v2::kSettingsLoaded);
    const std::string label = std::to_string(c.code) + (c.older ? " in a generation-7 file" : "");
    EXPECT_EQ(Hard(*reader, 112).GetByteToSend(0), c.expected) << label;
    EXPECT_DOUBLE_EQ(Value(*reader, 112), c.expected) << label;
  }
}

}  // namespace
}  // namespace settings_test
