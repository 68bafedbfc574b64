/*
 * Checks a grid parameter whose image is a 29-byte filled bitmap followed by one byte per cell.
 * Data reaches the cells in two ways: a whole image, or live chunks of four cells selected by
 * number, with bytes and filled flags following. Both wait for DecodeRaw, and a whole image that
 * arrives after a chunk wins over it. Selecting chunks also drives two pass counters and a status
 * event that gets one chance to fire. The last tests cover neighbour queries, the starting state
 * and the shapes the constructor refuses.
 */
#include "core/params/Par3DMap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/Par3DMapSupport.h"
#include "core/params/ParamTestSupport.h"

namespace {

using testing_support::Bytes;
using testing_support::Counter;
using testing_support::LiveFrame;
using testing_support::LoadMapImage;
using testing_support::MapCell;
using testing_support::MapImage;
using testing_support::PassCountingMap;
using testing_support::RawBytesOf;

// The petrol map of generation 7: 19 x 12 cells, four-cell chunks.
class Map3DTest : public ::testing::Test {
 protected:
  Map3DTest() {
    map.SetFactor(0.1);
    map.SetOffset(0.0);
    map.SetOriginX(10.0);
    map.SetStepX(5.0);
    map.SetOriginY(500.0);
    map.SetStepY(500.0);
    map.SetMinMax(0.0, 25.5);
    map.ChangeEvent.AddEvent(&changes, &Counter::Inc);
    map.OnStatusCheck.AddEvent(&status_checks, &Counter::Inc);
  }
  void Decode() {
    // Clears the flags of the previous decode, so IsChanged and IsLiveChunkChanged describe just
    // the decode below.
    map.RefreshChangedFlag();
    map.DecodeRaw();
  }
  PassCountingMap map{4, 19, 12};
  Counter changes;
  Counter status_checks;
};

// 19 * 12 = 228 cells plus 29 bitmap bytes make 257. The last cell, 227, is column 18 of row 11: X
// = 10 + 18 * 5 = 100 and Y = 500 + 11 * 500 = 6000.
TEST_F(Map3DTest, GridImageAndCoordinates) {
  EXPECT_EQ(map.GetCellCount(), 228);
  EXPECT_EQ(map.GetByteCount(), 257);
  EXPECT_EQ(map.GetBitCount(), 0);
  EXPECT_EQ(map.GetColumnCount(), 19);
  EXPECT_EQ(map.GetRowCount(), 12);
  // cell 20 is column 1 of row 1
  EXPECT_EQ(map.GetX(20), 15.0);
  EXPECT_EQ(map.GetY(20), 1000.0);
  EXPECT_EQ(map.GetCellRow(20), 1);
  EXPECT_EQ(map.GetX(227), 100.0);
  EXPECT_EQ(map.GetY(227), 6000.0);
  EXPECT_EQ(map.GetClassName(), "TVXPar_template3DMap");
  EXPECT_THROW(map.GetCellRow(228), std::out_of_range);
}

// ---- the whole image -----------------------------------------------------------

struct WholeCase {
  const char* name;
  // Fills the whole image, bitmap included; the cell values depend on the cell bytes alone.
  std::uint8_t byte;
  double max;
  double value;
};

class WholeImageTest : public Map3DTest, public ::testing::WithParamInterface<WholeCase> {};

TEST_P(WholeImageTest, EveryCellIsItsByteTimesTheFactorClampedToTheRange) {
  map.SetMinMax(0.0, GetParam().max);
  LoadMapImage(map, Bytes(257, GetParam().byte));
  Decode();
  for (unsigned n = 0; n < 228; ++n) ASSERT_DOUBLE_EQ(map.GetCellValue(n), GetParam().value) << n;
  EXPECT_TRUE(map.IsChanged());
}

INSTANTIATE_TEST_SUITE_P(Bytes, WholeImageTest,
                         ::testing::Values(WholeCase{"Zero", 0, 25.5, 0.0}, WholeCase{"Top", 255, 25.5, 25.5},
                                           WholeCase{"TopClampedToMax", 255, 20.0, 20.0},
                                           WholeCase{"Middle", 100, 25.5, 10.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Map3DTest, AnAllZeroImageIsEmptyAndUnfilled) {
  LoadMapImage(map, Bytes(257, 0));
  Decode();
  for (unsigned n = 0; n < 228; ++n) {
    ASSERT_FALSE(map.IsCellFilled(n));
    ASSERT_FALSE(map.IsCellSet(n));
  }
  // The first decode raises the event even though it brings nothing but zeros.
  EXPECT_EQ(changes.count, 1);
}

TEST_F(Map3DTest, TheLastBitmapByteCarriesTheLastFourCells) {
  Bytes image(257, 0);
  // Byte 28 starts at cell 28 * 8 = 224, so bits 0 and 2 are cells 224 and 226.
  image[28] = 0xF5;  // cells 224 and 226 filled; bits 4-7 belong to no cell
  LoadMapImage(map, image);
  Decode();
  EXPECT_TRUE(map.IsCellFilled(224));
  EXPECT_FALSE(map.IsCellFilled(225));
  EXPECT_TRUE(map.IsCellFilled(226));
  EXPECT_FALSE(map.IsCellFilled(227));
  // a live chunk over those cells writes its flags back, bits 4-7 untouched
  LiveFrame(map, 56, {1, 2, 3, 4}, 0x0A);
  Decode();
  // Chunk 56 also starts at cell 224. Its flags 0x0A replace the low four bits and the high four
  // stay, so 0xF5 becomes 0xFA.
  EXPECT_EQ(map.GetByteToSend(28), 0xFA);
  EXPECT_EQ(map.GetByteToSend(29 + 227), 4);
}

TEST_F(Map3DTest, IsCellSetNeedsAFilledCellThatIsNotZero) {
  LoadMapImage(map, MapImage(map, {{0, 0, 0.0}, {1, 0, 1.5}}));
  Bytes image = MapImage(map, {{0, 0, 0.0}, {1, 0, 1.5}});
  image[29 + 2] = 30;  // collected value, but not marked filled
  LoadMapImage(map, image);
  Decode();
  EXPECT_TRUE(map.IsCellFilled(0));
  // A filled cell whose value is 0 does not count as set, and neither does cell 2 below, which
  // holds 3.0 without its filled bit. Both conditions are needed.
  EXPECT_FALSE(map.IsCellSet(0));
  EXPECT_TRUE(map.IsCellSet(1));
  EXPECT_TRUE(map.IsCellSetAt(1, 0));
  EXPECT_FALSE(map.IsCellSet(2));
  EXPECT_DOUBLE_EQ(map.GetCellValueAt(2, 0), 3.0);
}

TEST_F(Map3DTest, CellAtChecksOnlyTheCombinedIndex) {
  Bytes image(257, 0);
  image[29 + 19] = 7;  // cell 19: column 0 of row 1
  LoadMapImage(map, image);
  Decode();
  EXPECT_DOUBLE_EQ(map.GetCellValueAt(19, 0), 0.7);  // a column past the row addresses the next row
  // Row 12 gives 12 * 19 = 228, one past the last cell.
  EXPECT_THROW(map.GetCellValueAt(0, 12), std::out_of_range);
  EXPECT_THROW(map.GetCellValueAt(0, 0x80000000u), std::out_of_range);  // no wrap-around into the grid
  EXPECT_THROW(map.IsCellSetAt(228, 0), std::out_of_range);
  EXPECT_THROW(map.GetCellValue(228), std::out_of_range);
}

TEST_F(Map3DTest, SaveAndLoadKeepTheImage) {
  const Bytes image = MapImage(map, {{3, 2, 4.2}, {18, 11, 25.5}});
  LoadMapImage(map, image);
  TSerializacjaDanych stream;
  map.SaveRaw(stream);
  EXPECT_EQ(stream.GetSize(), 8 + 257);
  TVXPar_template3DMap copy(4, 19, 12);
  copy.SetFactor(0.1);
  copy.SetMinMax(0.0, 25.5);
  // Uses up the copy's first decode, so the decode after LoadRaw has work only because loading
  // asked for it.
  copy.DecodeRaw();
  stream.SetPosition(0);
  copy.LoadRaw(stream);
  copy.DecodeRaw();
  EXPECT_EQ(RawBytesOf(copy), image);
  EXPECT_TRUE(copy.IsCellSet(3 + 2 * 19));
  EXPECT_DOUBLE_EQ(copy.GetCellValueAt(18, 11), 25.5);
}

// ---- live chunks ---------------------------------------------------------------

TEST_F(Map3DTest, ALiveChunkIsCopiedIntoItsFourCells) {
  Decode();  // the empty image
  // Chunk 1 covers cells 4 to 7, and flags 0x05 mark its first and third cell, 4 and 6. The empty
  // image was decoded beforehand because a pending whole image would take precedence over the
  // chunk.
  LiveFrame(map, 1, {10, 20, 30, 40}, 0x05);
  EXPECT_EQ(map.GetLiveChunkStart(), 4);
  Decode();
  EXPECT_TRUE(map.IsLiveChunkChanged());
  EXPECT_TRUE(map.IsChanged());
  EXPECT_EQ(changes.count, 2);
  EXPECT_DOUBLE_EQ(map.GetCellValue(4), 1.0);
  EXPECT_DOUBLE_EQ(map.GetCellValue(7), 4.0);
  EXPECT_TRUE(map.IsCellFilled(4));
  EXPECT_FALSE(map.IsCellFilled(5));
  EXPECT_TRUE(map.IsCellFilled(6));
  EXPECT_EQ(map.GetByteToSend(29 + 4), 10);
  EXPECT_EQ(map.GetByteToSend(0), 0x50);  // cells 4 and 6 in the bitmap
  map.RefreshChangedFlag();
  EXPECT_FALSE(map.IsLiveChunkChanged());
}

// The two flags answer different questions: IsLiveChunkChanged compares the chunk's content, while
// IsChanged and the event report that a chunk was taken in. The three events are the empty image
// and two chunks.
TEST_F(Map3DTest, AnUnchangedChunkStillMarksTheMapChanged) {
  Decode();
  LiveFrame(map, 2, {5, 5, 5, 5}, 0x0F);
  Decode();
  LiveFrame(map, 2, {5, 5, 5, 5}, 0x0F);
  Decode();
  EXPECT_FALSE(map.IsLiveChunkChanged());
  EXPECT_TRUE(map.IsChanged());
  EXPECT_EQ(changes.count, 3);
}

// The chunk's 99 would show as 9.9 in cell 4 if it were applied over the newer image, or kept for
// the following decode.
TEST_F(Map3DTest, AWholeImageDropsAChunkSelectedMeanwhile) {
  Decode();
  LiveFrame(map, 1, {99, 99, 99, 99}, 0x0F);
  Bytes image(257, 0);
  image[29 + 100] = 50;
  LoadMapImage(map, image);
  Decode();
  EXPECT_EQ(changes.count, 2);
  EXPECT_DOUBLE_EQ(map.GetCellValue(4), 0.0);
  EXPECT_DOUBLE_EQ(map.GetCellValue(100), 5.0);
  Decode();  // the dropped chunk does not come back
  EXPECT_DOUBLE_EQ(map.GetCellValue(4), 0.0);
}

TEST_F(Map3DTest, TheLastChunkFitsAndAChunkPastTheMapIsIgnored) {
  Decode();
  LiveFrame(map, 56, {1, 2, 3, 4}, 0x0F);
  EXPECT_EQ(map.GetLiveChunkStart(), 224);
  Decode();
  EXPECT_DOUBLE_EQ(map.GetCellValue(227), 0.4);
  // 57 * 4 = 228 lies past the last cell. The refused selection keeps the old start and requests
  // no decode, so the map stays unchanged.
  map.SetLiveChunk(57);
  EXPECT_EQ(map.GetLiveChunkStart(), 224);
  Decode();
  EXPECT_FALSE(map.IsChanged());
  map.SetLiveChunk(255);
  EXPECT_EQ(map.GetLiveChunkStart(), 224);
}

TEST_F(Map3DTest, LiveBytesAreIgnoredWhileTheHardPartIsSendPending) {
  EXPECT_THROW(map.PutLiveByte(4, 1), std::out_of_range);
  EXPECT_THROW(map.SetFlagBitFromStatus(4, 1, 1), std::out_of_range);
  Decode();
  map.SetLiveChunk(3);
  Decode();
  // With the edit open, the live byte must not reach cell 12, the first cell of chunk 3, which
  // would otherwise show 7.7.
  map.BeginEdit();
  map.PutLiveByte(0, 77);
  Decode();
  EXPECT_DOUBLE_EQ(map.GetCellValue(12), 0.0);
}

TEST_F(Map3DTest, ChangingAnAxisRestartsTheLiveChunkAtZero) {
  map.SetLiveChunk(5);
  EXPECT_EQ(map.GetLiveChunkStart(), 20);
  // Chunk 5 starts at cell 20; a new step sends the start back to 0. The other axis numbers keep
  // their values.
  map.SetStepX(10.0);
  EXPECT_EQ(map.GetLiveChunkStart(), 0);
  EXPECT_EQ(map.GetX(1), 20.0);
  EXPECT_EQ(map.GetStepX(), 10.0);
  EXPECT_EQ(map.GetOriginX(), 10.0);
  EXPECT_EQ(map.GetStepY(), 500.0);
  EXPECT_EQ(map.GetOriginY(), 500.0);
}

TEST_F(Map3DTest, TheTwoDimensionalSettersWriteNothing) {
  map.SetX(0, 99.0);
  map.SetY(0, 99.0);
  EXPECT_EQ(map.GetX(0), 10.0);
  EXPECT_EQ(map.GetY(0), 500.0);
  map.SetVirtualVexo(nullptr);
  map.EncodeRaw();
  EXPECT_EQ(RawBytesOf(map), Bytes(257, 0));
}

// ---- passes and status -----------------------------------------------------------

TEST_F(Map3DTest, PassCountersCountSelectionsOfChunkZeroUpTo1000) {
  map.SetLiveChunk(1);
  EXPECT_EQ(map.PassesA(), 0);
  map.SetLiveChunk(0);
  EXPECT_FALSE(map.HasTwoPasses());
  map.SetLiveChunk(0);
  EXPECT_TRUE(map.HasTwoPasses());
  for (int i = 0; i < 1200; ++i) map.SetLiveChunk(0);
  EXPECT_EQ(map.PassesA(), 1000);
  EXPECT_EQ(map.PassesB(), 1000);
}

TEST_F(Map3DTest, DisablingFittingOrClearingRestartsCounterBOnly) {
  for (int i = 0; i < 3; ++i) map.SetLiveChunk(0);
  map.SetEnabledFromStatus(0x02, 0x02);
  EXPECT_TRUE(map.IsFittingEnabled());
  // The status byte has bit 1 set but the mask asks for bit 0, so fitting reads as disabled. That
  // clears counter B while counter A keeps its 3; the two later selections of chunk 0 bring A to
  // 5.
  map.SetEnabledFromStatus(0x02, 0x01);
  EXPECT_FALSE(map.IsFittingEnabled());
  EXPECT_EQ(map.PassesB(), 0);
  EXPECT_EQ(map.PassesA(), 3);
  map.SetLiveChunk(0);
  map.SetEnabledFromStatus(0xFF, 0x03);  // not a one-bit mask: reads as clear
  EXPECT_FALSE(map.IsFittingEnabled());
  map.SetLiveChunk(0);
  map.ClearCells();
  EXPECT_EQ(map.PassesB(), 0);
  EXPECT_EQ(map.PassesA(), 5);
}

TEST_F(Map3DTest, OnStatusCheckFiresOnceAtTheFifthSelection) {
  // The ignored chunk 200 still counts towards the five: just four of the five selections fall
  // inside the map when the event fires.
  for (int i = 0; i < 4; ++i) map.SetLiveChunk(static_cast<std::uint8_t>(i == 2 ? 200 : i));  // 200 is ignored
  EXPECT_EQ(status_checks.count, 0);
  map.SetLiveChunk(1);
  EXPECT_EQ(status_checks.count, 1);
  for (int i = 0; i < 20; ++i) map.SetLiveChunk(0);
  EXPECT_EQ(status_checks.count, 1);
}

struct StatusCase {
  const char* name;
  bool enabled;
  bool second;
  int fired;
};

class StatusCheckTest : public Map3DTest, public ::testing::WithParamInterface<StatusCase> {};

// The flags are judged once, at the fifth selection. If both are set then, the chance is spent
// without an event, and clearing the fitting flag later does not bring it back.
TEST_P(StatusCheckTest, FiresUnlessFittingAndTheSecondFlagAreBothSet) {
  map.SetEnabledFromStatus(GetParam().enabled ? 0x80 : 0x00, 0x80);
  map.SetSecondFlagFromStatus(GetParam().second ? 0x40 : 0x00, 0x40);
  EXPECT_EQ(map.IsSecondFlagSet(), GetParam().second);
  for (int i = 0; i < 5; ++i) map.SetLiveChunk(0);
  EXPECT_EQ(status_checks.count, GetParam().fired);
  // whatever the flags become afterwards, it never fires again
  map.SetEnabledFromStatus(0, 0x80);
  for (int i = 0; i < 5; ++i) map.SetLiveChunk(0);
  EXPECT_EQ(status_checks.count, GetParam().fired);
}

INSTANTIATE_TEST_SUITE_P(Flags, StatusCheckTest,
                         ::testing::Values(StatusCase{"NeitherSet", false, false, 1},
                                           StatusCase{"OnlyFitting", true, false, 1},
                                           StatusCase{"OnlySecond", false, true, 1},
                                           StatusCase{"BothSet", true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- cell queries ------------------------------------------------------------------

struct NearCase {
  const char* name;
  unsigned filled;
  unsigned asked;
  bool near;
};

class NearFilledTest : public ::testing::TestWithParam<NearCase> {};

// On this grid of 4 columns, cell 5 is column 1 of row 1, so its left, upper and upper-left
// neighbours are 4, 1 and 0. The cell bytes all stay 0, so the answer rests on the filled bits and
// not on the values.
TEST_P(NearFilledTest, LooksAtTheCellAndItsNeighboursUpAndLeft) {
  TVXPar_template3DMap map(4, 4, 3);
  Bytes image(12 + 29, 0);
  image[GetParam().filled / 8] = static_cast<std::uint8_t>(1u << (GetParam().filled % 8));
  LoadMapImage(map, image);
  map.DecodeRaw();
  EXPECT_EQ(map.IsNearFilled(GetParam().asked), GetParam().near);
}

// Neighbours are found by index, not by column: cell 4 opens row 1, and one step left is cell 3 at
// the end of row 0. Cell 0 has nothing before it, so a filled cell 1 does not make it near.
INSTANTIATE_TEST_SUITE_P(Neighbours, NearFilledTest,
                         ::testing::Values(NearCase{"Itself", 5, 5, true}, NearCase{"Left", 4, 5, true},
                                           NearCase{"Up", 1, 5, true}, NearCase{"UpLeft", 0, 5, true},
                                           NearCase{"Right", 6, 5, false}, NearCase{"Down", 9, 5, false},
                                           NearCase{"UpRight", 2, 5, false},
                                           // column 0: "left" is the last cell of the row above
                                           NearCase{"WrapsToTheRowAbove", 3, 4, true},
                                           NearCase{"FirstCellHasNoNeighbours", 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Map3DConstructionTest, StartsEmptyWithTheWidestRange) {
  TVXPar_template3DMap map(4, 2, 2);
  map.SetFactor(1000.0);
  // The bitmap keeps its 29 bytes even for 4 cells, so the first cell byte is at index 29.
  Bytes image(4 + 29, 0);
  image[29] = 255;
  LoadMapImage(map, image);
  map.DecodeRaw();
  EXPECT_DOUBLE_EQ(map.GetCellValue(0), 255000.0);  // inside -999999 .. 999999
  EXPECT_FALSE(map.IsFittingEnabled());
  EXPECT_FALSE(map.IsFitDone());
  EXPECT_FALSE(map.HasGapValue(0));
  EXPECT_EQ(map.GetLiveChunkStart(), 0);
}

struct BadShape {
  int chunk, columns, rows;
};

class Map3DRejectTest : public ::testing::TestWithParam<BadShape> {};

TEST_P(Map3DRejectTest, AShapeTheImageCannotCarryIsRefused) {
  EXPECT_THROW(TVXPar_template3DMap(GetParam().chunk, GetParam().columns, GetParam().rows), std::invalid_argument);
}

// The bitmap has room for 29 * 8 = 232 cells, which rules out 233 * 1 and 20 * 12 = 240. The other
// shapes fail on a zero or negative size, or on a chunk size of 0 or 5 where 4 is accepted for the
// same grid.
INSTANTIATE_TEST_SUITE_P(Shapes, Map3DRejectTest,
                         ::testing::Values(BadShape{4, 0, 12}, BadShape{4, 19, -1}, BadShape{4, 233, 1},
                                           BadShape{4, 20, 12}, BadShape{0, 19, 12}, BadShape{5, 19, 12}));

TEST(Map3DConstructionTest, TheLargestGridFillsTheBitmap) {
  TVXPar_template3DMap map(4, 232, 1);
  Bytes image(232 + 29, 0);
  // Cell 231 is 28 * 8 + 7, the top bit of the last bitmap byte.
  image[28] = 0x80;
  LoadMapImage(map, image);
  map.DecodeRaw();
  EXPECT_TRUE(map.IsCellFilled(231));
}

}  // namespace
