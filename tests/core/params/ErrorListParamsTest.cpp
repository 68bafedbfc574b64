/*
 * Checks how a raw area of error bytes is scanned into a list and how list entries are turned into
 * texts. Each test hands the area to Receive, calls DecodeRaw and then reads the list by index:
 * entry 0 is the number of entries that follow, and the codes come after it in the order of the
 * scan. When the scan meets the end byte 0xFF it adds a closing entry 0, unless no error came
 * before it.
 */
#include "core/params/ErrorListParams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/lang/VirtVexoLangTranslator.h"
#include "core/params/ParamTestSupport.h"
#include "support/TestPaths.h"

namespace {

using testing_support::Bytes;
using testing_support::RawBytesOf;
using testing_support::Receive;

// Copies entries 0 to count inclusive, so the result has count + 1 numbers and begins with the
// count itself.
std::vector<double> ListOf(const TVXPar_templateListaBledow& p) {
  std::vector<double> list;
  const auto count = static_cast<unsigned>(p.GetFirstValue());
  for (unsigned i = 0; i <= count; ++i) list.push_back(p.GetValue(i));
  return list;
}

struct AreaCase {
  const char* name;
  Bytes area;
  std::vector<double> list;
};

class ErrorAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(ErrorAreaTest, ScansTheAreaIntoAList) {
  TVXPar_templateListaBledow p(static_cast<int>(GetParam().area.size()));
  Receive(p, GetParam().area, {});
  p.DecodeRaw();
  EXPECT_EQ(ListOf(p), GetParam().list);
  // The list has count + 1 entries, so its size is the first index past the end; reading there
  // gives 0 and does not throw.
  EXPECT_EQ(p.GetValue(static_cast<unsigned>(GetParam().list.size())), 0.0);  // beyond the list
}

// Bytes 1 to 12 are codes of their own; others such as 0x0D and 0x20 add nothing. Byte 0 opens a
// three-byte record: it adds 100, then 101 + n for each clear bit n of the next byte, and the
// third byte is passed over. So 0x00 0xFE 0x77 gives 100 and 101, since bit 0 is clear, and 0x7F
// as the flags gives 108. A record cut off by the end of the area adds what it has.
INSTANTIATE_TEST_SUITE_P(
    Areas, ErrorAreaTest,
    ::testing::Values(AreaCase{"EmptyAreaStartsWithFF", {0xFF, 0x03, 0x05, 0x00}, {0}},
                      AreaCase{"AllFF", Bytes(40, 0xFF), {0}},
                      AreaCase{"TwoErrorsAndTheEnd", {0x03, 0x07, 0xFF, 0x00}, {3, 3, 7, 0}},
                      AreaCase{"ExtendedRecordWithOneClearFlag", {0x00, 0xFE, 0x77, 0x05, 0xFF}, {4, 100, 101, 5, 0}},
                      AreaCase{"ExtendedRecordWithEveryFlagClear",
                               {0x00, 0x00, 0x77, 0xFF},
                               {10, 100, 101, 102, 103, 104, 105, 106, 107, 108, 0}},
                      AreaCase{"NoEndByteAndNoErrors", {0x20, 0x30, 0x40}, {0}},
                      AreaCase{"NoEndByteRunsToTheEndOfTheArea", {0x01, 0x0C, 0x0D, 0x02}, {3, 1, 12, 2}},
                      AreaCase{"ZeroInTheLastByte", {0x20, 0x30, 0x00}, {1, 100}},
                      AreaCase{"ExtendedRecordCutAfterItsFlags", {0x04, 0x00, 0x7F}, {3, 4, 100, 108}},
                      AreaCase{"ExtendedRecordSkipsItsThirdByte", {0x00, 0xFF, 0x03, 0x04}, {2, 100, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorListTest, SetValueZeroEmptiesTheAreaLocally) {
  TVXPar_templateListaBledow p(4);
  Receive(p, {0x03, 0x07, 0xFF, 0x00}, {});
  p.DecodeRaw();
  // Neither a write to another index nor a nonzero write to index 0 touches the list; a zero at
  // index 0 empties it by filling the raw area with 0xFF.
  p.SetValue(1, 0.0);
  p.SetValue(0, 1.0);
  EXPECT_EQ(p.GetFirstValue(), 3.0);
  p.SetFirstValue(0.0);
  EXPECT_EQ(ListOf(p), std::vector<double>{0});
  EXPECT_EQ(RawBytesOf(p), Bytes(4, 0xFF));
  EXPECT_FALSE(p.IsValueSet());
}

TEST(ErrorListTest, HoldsNoValuesAndDecodingFiresNothing) {
  TVXPar_templateListaBledow p(3);
  int changes = 0;
  struct Counter {
    int* n;
    void Inc() { ++*n; }
  } counter{&changes};
  p.ChangeEvent.AddEvent(&counter, &Counter::Inc);
  // Resets the flag first, so that a change seen later could come only from the decode.
  p.RefreshChangedFlag();
  Receive(p, {0x01, 0xFF, 0}, {});
  p.DecodeRaw();
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(p.IsChanged());
  // The list is kept apart from the ordinary values, so their count stays 0 although GetValue
  // returns entries.
  EXPECT_EQ(p.GetValueCount(), 0u);
  EXPECT_EQ(p.GetClassName(), "TVXPar_templateListaBledow");
}

TEST(ErrorListStringTest, EntriesHaveTextsAndGetTextLooksUpTheCount) {
  testing_support::TempDir dir;
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // translator gets its path.
  std::ofstream(dir.File("Polski.lng"), std::ios::binary)
      << "Par80_V3=Czujnik cisnienia\r\nPar80_V7=Zawor\r\nPar80_V2=Dwa bledy\r\n";
  TVirtVexoLangTranslator translator(dir.File("Polski.lng"));
  TVXPar_templateListaBledowString p(4, &translator);
  for (int code = 1; code <= 12; ++code) p.AddValueText("Par80_V" + std::to_string(code), code);
  for (int code = 100; code <= 108; ++code) p.AddValueText("Par80_V" + std::to_string(code), code);
  Receive(p, {0x03, 0x07, 0xFF, 0x00}, {});
  p.DecodeRaw();
  EXPECT_EQ(p.GetTextOfValue(p.GetValue(1)), "Czujnik cisnienia");
  EXPECT_EQ(p.GetTextOfValue(p.GetValue(2)), "Zawor");
  EXPECT_EQ(p.GetTextOfValue(p.GetValue(3)), "Error!");  // the end entry 0 has no text
  EXPECT_EQ(p.GetText(), "Czujnik cisnienia");           // three entries: the text of code 3
  EXPECT_EQ(p.GetClassName(), "TVXPar_templateListaBledow");
}

}  // namespace
