#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/lang/VirtVexoLangTranslator.h"
#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/FakePacket.h"
#include "core/params/ParamTestSupport.h"
#include "core/params/StringParams.h"
#include "support/TestPaths.h"

namespace {

using testing_support::Bytes;
using testing_support::FakePacket;
using testing_support::RawBitsOf;
using testing_support::Receive;

struct WatchingCounter {
  int count = 0;
  double seen = 0;
  const TAVirtualVexoScalarParam* watched = nullptr;
  void Inc() {
    ++count;
    if (watched != nullptr) seen = watched->GetFirstValue();
  }
};

// ---- one bit -----------------------------------------------------------------

struct BitCase {
  const char* name;
  bool inverted;
  std::uint8_t raw;
  double value;
};

class BitDecodeTest : public ::testing::TestWithParam<BitCase> {};

TEST_P(BitDecodeTest, ReadsTheRawBitInItsSense) {
  TVXPar_template1BitParam p(nullptr, GetParam().inverted);
  Receive(p, {}, {GetParam().raw});
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Senses, BitDecodeTest,
                         ::testing::Values(BitCase{"Plain1", false, 1, 1.0}, BitCase{"Plain0", false, 0, 0.0},
                                           BitCase{"Inverted0", true, 0, 1.0}, BitCase{"Inverted1", true, 1, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitParamTest, WritesOnlyZeroOrOneAtIndexZero) {
  FakePacket packet;
  TVXPar_template1BitParam p(&packet, false);
  p.SetValue(0, 0.5);
  p.SetValue(1, 1.0);
  EXPECT_EQ(packet.sends, 0);
  EXPECT_FALSE(p.IsValueSet());
  p.SetValue(0, 1.0);
  EXPECT_EQ(p.GetBitToSend(0), 1);
  EXPECT_EQ(packet.sends, 1);
}

TEST(BitParamTest, InvertedStartsAtRawOneAndSetInvertedDecodesAgain) {
  TVXPar_template1BitParam p(nullptr, true);
  EXPECT_EQ(p.GetBitToSend(0), 1);
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 0.0);
  p.SetInverted(false);
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 1.0);
  EXPECT_EQ(p.GetClassName(), "TVXPar_template1BitParam");
}

TEST(BitParamTest, ForcedValueIsWrittenAndWrittenBack) {
  FakePacket packet;
  TVXPar_template1BitParam p(&packet, false);
  p.SetForcedValue(true, 0);
  p.SetValue(0, 1.0);
  EXPECT_EQ(p.GetFirstValue(), 0.0);
  EXPECT_EQ(p.GetBitToSend(0), 0);
  packet.Complete();
  Receive(p, {}, {1});  // the controller holds the other value
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 1.0);
  const int before = packet.sends;
  p.EncodeRaw();
  EXPECT_EQ(p.GetBitToSend(0), 0);
  EXPECT_EQ(p.GetFirstValue(), 0.0);
  EXPECT_GT(packet.sends, before);
}

// ---- multi-bit choice --------------------------------------------------------

class MultiBitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.AddCode(0, 10);
    p.AddCode(1, 20);
    p.AddCode(3, 30);
    p.InvalidCodeEvent.AddEvent(&invalid, &WatchingCounter::Inc);
    invalid.watched = &p;
  }
  FakePacket packet;
  TVXPar_templateMultiBitParam p{&packet, 2};
  WatchingCounter invalid;
};

struct ChoiceCase {
  const char* name;
  Bytes bits;  // bit 0 first
  double value;
  int invalid_events;
};

class MultiBitDecodeTest : public MultiBitTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MultiBitDecodeTest, LooksTheCodeUp) {
  Receive(p, {}, GetParam().bits);
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), GetParam().value);
  EXPECT_EQ(invalid.count, GetParam().invalid_events);
  EXPECT_EQ(packet.sends, 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, MultiBitDecodeTest,
                         ::testing::Values(ChoiceCase{"Code3", {1, 1}, 30, 0}, ChoiceCase{"Code1", {1, 0}, 20, 0},
                                           ChoiceCase{"Code0", {0, 0}, 10, 0},
                                           ChoiceCase{"InvalidCode2ShowsTheDefault", {0, 1}, 10, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiBitTest, InvalidCodeEventSeesZeroBeforeTheDefault) {
  Receive(p, {}, {0, 1});
  p.DecodeRaw();
  EXPECT_EQ(invalid.seen, 0.0);
}

TEST_F(MultiBitTest, WriteDefaultOnInvalidWritesTheDefaultsCode) {
  p.SetWriteDefaultOnInvalid(true);
  Receive(p, {}, {0, 1});
  p.DecodeRaw();
  EXPECT_EQ(packet.sends, 1);
  EXPECT_EQ(RawBitsOf(p), (Bytes{0, 0}));
}

TEST_F(MultiBitTest, AddAndRemoveKeepTheTableAndTheDefaultConsistent) {
  p.AddCode(1, 99);  // code 1 exists: nothing changes
  p.SetValue(0, 99);
  EXPECT_EQ(RawBitsOf(p), (Bytes{0, 0}));
  p.RemoveValue(10);  // removes code 0; the default moves to 20
  Receive(p, {}, {0, 0});
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 20);
  p.ClearCodes();
  p.AddCode(2, 55);  // the cleared table takes a new default
  Receive(p, {}, {1, 1});
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 55);
}

TEST_F(MultiBitTest, ValueNotInTheTableStillWritesTheUnchangedImage) {
  WatchingCounter sets;
  p.ValueSetEvent.AddEvent(&sets, &WatchingCounter::Inc);
  Receive(p, {}, {1, 0});
  p.SetValue(0, 42);
  EXPECT_EQ(RawBitsOf(p), (Bytes{1, 0}));
  EXPECT_EQ(packet.sends, 1);
  EXPECT_EQ(sets.count, 1);
  p.SetValue(1, 20);  // other indexes are ignored
  EXPECT_EQ(packet.sends, 1);
}

TEST(MultiBitParamTest, SameValueTwiceWritesFirstCodeLocallyLastCodeOnEncode) {
  TVXPar_templateMultiBitParam p(nullptr, 3);
  p.AddCode(4, 7.0);
  p.AddCode(5, 7.0);
  p.SetValue(0, 7.0);
  EXPECT_EQ(RawBitsOf(p), (Bytes{0, 0, 1}));
  Receive(p, {}, {1, 1, 1});  // invalid code 7, the value still 7.0
  p.EncodeRaw();
  EXPECT_EQ(RawBitsOf(p), (Bytes{1, 0, 1}));
  p.EncodeRaw();  // not pending any more
  Receive(p, {}, {0, 0, 1});
  p.EncodeRaw();  // a valid code stays
  EXPECT_EQ(RawBitsOf(p), (Bytes{0, 0, 1}));
}

TEST(MultiBitParamTest, BitCountResizesAndCopySettingsNeedsTheSameWidth) {
  TVXPar_templateMultiBitParam p(nullptr, 2), wide(nullptr, 3), same(nullptr, 2);
  Receive(p, {}, {1, 1});
  p.SetBitCount(3);
  EXPECT_EQ(RawBitsOf(p), (Bytes{1, 1, 0}));
  wide.AddCode(6, 60);
  same.AddCode(2, 20);
  same.SetDefaultValue(-5);
  TVXPar_templateMultiBitParam target(nullptr, 2);
  target.CopySettingsFrom(&wide);  // refused
  target.DecodeRaw();
  EXPECT_EQ(target.GetFirstValue(), -1.0);  // no table: the initial default
  target.CopySettingsFrom(&same);
  target.RequestDecode();
  target.DecodeRaw();
  EXPECT_EQ(target.GetFirstValue(), -5.0);
  EXPECT_EQ(target.GetBitCount(), 2);
}

// ---- custom byte ---------------------------------------------------------------

class CustomByteTest : public ::testing::Test {
 protected:
  void SetUp() override { p.InvalidCodeEvent.AddEvent(&invalid, &WatchingCounter::Inc); }
  FakePacket packet;
  TVXPar_template1ByteCustomParam p{&packet};
  WatchingCounter invalid;
};

TEST_F(CustomByteTest, FirstCodeAddedIsTheDefaultAndCanBeWrittenBack) {
  p.AddCode(3, 10.0);
  p.AddCode(7, 20.0);
  Receive(p, {9}, {});
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 10.0);
  EXPECT_EQ(invalid.count, 1);
  EXPECT_EQ(packet.sends, 0);
  p.SetWriteDefaultOnInvalid(true);
  p.RequestDecode();
  p.DecodeRaw();
  EXPECT_EQ(packet.sends, 1);
  EXPECT_EQ(p.GetByteToSend(0), 3);
}

TEST_F(CustomByteTest, DefaultWithoutACodeIsShownButNeverWritten) {
  p.SetDefaultValue(5.0);
  p.AddCode(3, 10.0);
  p.SetWriteDefaultOnInvalid(true);
  Receive(p, {9}, {});
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 5.0);
  EXPECT_EQ(packet.sends, 0);
  EXPECT_EQ(p.GetByteToSend(0), 9);
}

TEST_F(CustomByteTest, WithoutADefaultAnInvalidCodeKeepsTheValue) {
  Receive(p, {9}, {});
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 0.0);
  p.AddCode(3, 10.0);
  p.ClearCodes();  // clears the default too
  Receive(p, {3}, {});
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 0.0);
  EXPECT_EQ(invalid.count, 2);
}

TEST_F(CustomByteTest, EqualValuesWriteTheFirstCodeAndEncodeTheLast) {
  p.AddCode(1, 0.0);
  p.AddCode(2, 0.0);
  p.SetValue(0, 0.0);
  EXPECT_EQ(p.GetByteToSend(0), 1);
  packet.Complete();
  Receive(p, {9}, {});
  p.EncodeRaw();
  EXPECT_EQ(p.GetByteToSend(0), 2);
  Receive(p, {1}, {});
  p.EncodeRaw();
  EXPECT_EQ(p.GetByteToSend(0), 1);
}

TEST_F(CustomByteTest, UnknownValueIsIgnoredAndTheIndexIsChecked) {
  p.AddCode(3, 10.0);
  p.AddCode(3, 99.0);  // code 3 exists: nothing changes
  std::vector<std::uint8_t> codes;
  std::vector<double> values;
  p.GetCodeTable(codes, values);
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{3}));
  EXPECT_EQ(values, (std::vector<double>{10.0}));
  p.SetValue(0, 15.0);
  EXPECT_EQ(packet.sends, 0);
  EXPECT_FALSE(p.IsValueSet());
  EXPECT_THROW(p.SetValue(1, 10.0), std::out_of_range);
  EXPECT_EQ(packet.sends, 0);
}

TEST_F(CustomByteTest, CopySettingsTakesTheTableNotTheSubscribers) {
  TVXPar_template1ByteCustomParam source(nullptr);
  source.AddCode(4, 40.0);
  source.SetWriteDefaultOnInvalid(true);
  p.CopySettingsFrom(&source);
  EXPECT_EQ(source.InvalidCodeEvent.GetCount(), 0);
  Receive(p, {8}, {});
  p.DecodeRaw();
  EXPECT_EQ(invalid.count, 1);
  EXPECT_EQ(p.GetByteToSend(0), 4);
  p.RemoveValue(40.0);
  p.SetValue(0, 40.0);
  EXPECT_EQ(packet.sends, 1);  // only the write-back above
}

// ---- value-to-text tables ------------------------------------------------------

class StringParamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir.File("Polski.lng"), std::ios::binary) << "Par80_V1=Wlaczony\r\nPar80_V0=Wylaczony\r\n";
    translator.SetLanguageFileName(dir.File("Polski.lng"));
  }
  testing_support::TempDir dir;
  TVirtVexoLangTranslator translator{""};
};

TEST_F(StringParamTest, KeysAreTranslatedAndMissesShowTheKey) {
  TVXPar_template1BitStringParam p(nullptr, false, &translator);
  p.AddValueText("Par80_V0", 0.0);
  p.AddValueText("Par80_V1", 1.0);
  p.AddValueText("Par80_V2", 2.0);
  std::vector<double> values;
  std::vector<std::string> texts;
  p.GetValueTexts(values, texts);
  EXPECT_EQ(values, (std::vector<double>{0.0, 1.0, 2.0}));
  EXPECT_EQ(texts, (std::vector<std::string>{"Wylaczony", "Wlaczony", "Par80_V2 -Err in transl."}));
  Receive(p, {}, {1});
  p.DecodeRaw();
  EXPECT_EQ(p.GetText(), "Wlaczony");
  EXPECT_EQ(p.GetTextOfValue(7.0), "Error!");
  EXPECT_EQ(p.GetClassName(), "TVXPar_template1BitParam");
}

TEST_F(StringParamTest, AddTextKeepsAnEntryAddLiteralReplacesIt) {
  TVXPar_template1ByteCustomStringParam p(nullptr, &translator);
  p.AddValueText("Par80_V1", 1.0);
  p.AddValueText("Par80_V0", 1.0);
  EXPECT_EQ(p.GetTextOfValue(1.0), "Wlaczony");
  p.AddValueLiteral("ON", 1.0);
  EXPECT_EQ(p.GetTextOfValue(1.0), "ON");
  p.ChangeValueText("Par80_V0", 1.0);
  EXPECT_EQ(p.GetTextOfValue(1.0), "Wylaczony");
  p.ChangeValueLiteral("x", 5.0);  // no entry: nothing happens
  EXPECT_EQ(p.GetTextOfValue(5.0), "Error!");
  p.RemoveValueText(1.0);
  EXPECT_EQ(p.GetTextOfValue(1.0), "Error!");
  EXPECT_EQ(p.GetClassName(), "TVXPar_template1ByteCustomParam");
}

TEST_F(StringParamTest, RetranslateFollowsTheLanguageFile) {
  TVXPar_templateMultiBitStringParam p(nullptr, 2, &translator);
  p.AddCode(1, 1.0);
  p.AddValueText("Par80_V1", 1.0);
  std::ofstream(dir.File("English.lng"), std::ios::binary) << "Par80_V1=On\n";
  translator.SetLanguageFileName(dir.File("English.lng"));
  EXPECT_EQ(p.GetTextOfValue(1.0), "Wlaczony");
  p.Retranslate();
  EXPECT_EQ(p.GetTextOfValue(1.0), "On");
  EXPECT_EQ(p.GetClassName(), "TVXPar_templateMultiBitParam");
}

TEST_F(StringParamTest, ClearEmptiesBothTablesAndATextOnlyObjectHasNoText) {
  TVirtualVexoParamWithString table(&translator);
  table.AddValueLiteral("a", 1.0);
  EXPECT_EQ(table.GetText(), "Error!");
  table.ClearValueTexts();
  std::vector<double> values{9};
  std::vector<std::string> texts{"x"};
  table.GetValueTexts(values, texts);
  EXPECT_TRUE(values.empty());
  EXPECT_TRUE(texts.empty());
  TVirtualVexoParamWithString untranslated(nullptr);
  untranslated.AddValueText("Par1_V1", 1.0);
  EXPECT_EQ(untranslated.GetTextOfValue(1.0), "Par1_V1 -Err in transl.");
}

TEST_F(StringParamTest, VariantsAreReachableThroughEveryInterface) {
  TVXPar_template1ByteCustomStringParam p(nullptr, &translator);
  TVirtualVexoInternalParam* base = &p;
  EXPECT_NE(dynamic_cast<TAVirtualVexoScalarParam*>(base), nullptr);
  EXPECT_NE(dynamic_cast<TAVirtualVexoParamWithString*>(base), nullptr);
  EXPECT_NE(dynamic_cast<TVirtualVexoParamWithString*>(base), nullptr);
  EXPECT_EQ(dynamic_cast<TAVirtualVexo2DParam*>(base), nullptr);
}

}  // namespace
