// The write permission by PC, the modification records and the
// once-per-connection work-time pass.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/vexo/gen2/LogicFixture.h"
#include "core/foundation/DateTime.h"

namespace kontroler2_test {
namespace {

// The warranty notice: grants the writes when the installer confirms.
class WarrantyNotice {
 public:
  WarrantyNotice(TKontrolerVexo_v2& logic, bool confirm) : logic_(logic), confirm_(confirm) {
    logic_.EventPcChanged.AddEvent(this, &WarrantyNotice::Show);
  }
  ~WarrantyNotice() { logic_.EventPcChanged.RemoveEvent(this, &WarrantyNotice::Show); }
  int shown = 0;

 private:
  void Show() {
    ++shown;
    if (confirm_) logic_.GrantWrites();
  }
  TKontrolerVexo_v2& logic_;
  bool confirm_;
};

class TimeRecordsTest : public KontrolerVexo2Test {
 protected:
  struct Stamp {
    int year, month, day, hour, minute, second;
    std::uint32_t pc;
  };
  Stamp StampOf(int number) {
    TAVirtualVexoScalarParam& r = Scalar(number);
    std::uint32_t pc = 0;
    for (unsigned i = 0; i < 4; ++i) pc |= static_cast<std::uint32_t>(r.GetValue(6 + i)) << (8 * i);
    return {static_cast<int>(r.GetValue(0)),
            static_cast<int>(r.GetValue(1)),
            static_cast<int>(r.GetValue(2)),
            static_cast<int>(r.GetValue(3)),
            static_cast<int>(r.GetValue(4)),
            static_cast<int>(r.GetValue(5)),
            pc};
  }
  void ExpectStamp(int number, const Stamp& expected) {
    const Stamp s = StampOf(number);
    EXPECT_EQ(s.year, expected.year) << number;
    EXPECT_EQ(s.month, expected.month) << number;
    EXPECT_EQ(s.day, expected.day) << number;
    EXPECT_EQ(s.hour, expected.hour) << number;
    EXPECT_EQ(s.minute, expected.minute) << number;
    EXPECT_EQ(s.second, expected.second) << number;
    EXPECT_EQ(s.pc, expected.pc) << number;
  }
  void ExpectEmpty(int number) { EXPECT_EQ(StampOf(number).year, 0) << number; }
  // The PC's clock and the tick clock move together.
  void Wait(double seconds) {
    wall_.AdvanceSeconds(seconds);
    timers_.Advance(static_cast<platform::Tick>(seconds * 1000));
  }
  // The set-up the warranty notice reacts to: the latest modification came
  // from another PC at 10:00 today.
  void ModifiedByAnotherPc() { ReceiveRecord(620, 2012, 5, 15, 10, 0, 0, kOtherPc); }

  static constexpr Stamp kNow = {2012, 5, 15, 14, 30, 45, kThisPc};
};

TEST_F(TimeRecordsTest, EmptyModificationRecordGrantsWritesSilently) {
  Connect();
  EventCounter beforeWrite(logic().EventBeforeWrite);
  WarrantyNotice notice(logic(), false);
  WriteSetting(110, 500);
  EXPECT_EQ(notice.shown, 0);
  EXPECT_EQ(beforeWrite.count, 1);
  EXPECT_TRUE(logic().IsWriteAllowed());
  EXPECT_DOUBLE_EQ(Value(110), 500);
  ExpectStamp(614, kNow);
  ExpectStamp(620, kNow);
  ExpectEmpty(621);
  ExpectEmpty(615);
}

TEST_F(TimeRecordsTest, ChangeFromAnotherPcIsRefusedUnlessTheInstallerConfirms) {
  Connect();
  ModifiedByAnotherPc();
  WarrantyNotice notice(logic(), false);
  const std::size_t writtenBefore = port_->Written().size();
  const double before = Value(110);
  const double before111 = Value(111);
  Scalar(110).SetFirstValue(500);
  Tick();
  port_->ProcessChannels();
  EXPECT_EQ(notice.shown, 1);
  EXPECT_EQ(port_->Written().size(), writtenBefore);  // nothing went out
  EXPECT_DOUBLE_EQ(Value(110), before);               // the edit rolled back
  EXPECT_TRUE(MainQueue().IsPaused());
  EXPECT_FALSE(logic().IsWriteAllowed());
  ExpectEmpty(614);
  // Every later write is refused as well.
  Scalar(111).SetFirstValue(2.0);
  Tick();
  EXPECT_DOUBLE_EQ(Value(111), before111);
}

TEST_F(TimeRecordsTest, ConfirmedChangeFromAnotherPcShiftsTheList) {
  Connect();
  ModifiedByAnotherPc();
  WarrantyNotice notice(logic(), true);
  WriteSetting(110, 500);
  EXPECT_EQ(notice.shown, 1);
  EXPECT_DOUBLE_EQ(Value(110), 500);
  ExpectStamp(620, kNow);
  ExpectStamp(621, {2012, 5, 15, 10, 0, 0, kOtherPc});
  ExpectStamp(614, kNow);
  // Once granted, the notice does not come again.
  WriteSetting(111, 2.0);
  EXPECT_EQ(notice.shown, 1);
}

TEST_F(TimeRecordsTest, SamePcIsAcceptedWithoutTheNotice) {
  Connect();
  ReceiveRecord(620, 2012, 5, 15, 10, 0, 0, kThisPc);
  WarrantyNotice notice(logic(), false);
  WriteSetting(110, 500);
  EXPECT_EQ(notice.shown, 0);
  // Within ten hours the latest entry is replaced, not pushed down.
  ExpectStamp(620, kNow);
  ExpectEmpty(621);
}

TEST_F(TimeRecordsTest, DisconnectedModelGrantsWithoutAnyCheck) {
  ModifiedByAnotherPc();
  WarrantyNotice notice(logic(), false);
  EXPECT_TRUE(logic().IsWriteAllowed());
  EXPECT_EQ(notice.shown, 0);
}

TEST_F(TimeRecordsTest, TwoWritesWithinTenSecondsStampOnce) {
  Connect();
  WriteSetting(110, 500);
  ExpectStamp(620, kNow);
  Wait(5);
  WriteSetting(110, 600);
  ExpectStamp(620, kNow);
  Wait(6);
  WriteSetting(110, 700);
  ExpectStamp(620, {2012, 5, 15, 14, 30, 56, kThisPc});
  ExpectEmpty(621);
}

TEST_F(TimeRecordsTest, ListShiftsAfterTenHoursAndLosesTheOldestEntry) {
  struct Case {
    int hoursAgo;
    bool shifts;
  } cases[] = {{9, false}, {11, true}};
  for (const Case& c : cases) {
    Connect();
    ReceiveRecord(620, 2012, 5, 15, 14 - c.hoursAgo, 30, 45, kThisPc);
    for (int number = 621; number <= 624; ++number) {
      ReceiveRecord(number, 2012, 1, number - 620, 0, 0, 0, kOtherPc);
    }
    WriteSetting(110, 500);
    ExpectStamp(620, kNow);
    if (c.shifts) {
      ExpectStamp(621, {2012, 5, 15, 14 - c.hoursAgo, 30, 45, kThisPc});
      ExpectStamp(622, {2012, 1, 1, 0, 0, 0, kOtherPc});
      ExpectStamp(624, {2012, 1, 3, 0, 0, 0, kOtherPc});  // January 4th is gone
    } else {
      ExpectStamp(621, {2012, 1, 1, 0, 0, 0, kOtherPc});
      ExpectStamp(624, {2012, 1, 4, 0, 0, 0, kOtherPc});
    }
  }
}

TEST_F(TimeRecordsTest, StampFarAheadOfTheClockIsMarkedUnidentifiedOnce) {
  Connect();
  ReceiveRecord(620, 2012, 5, 15, 17, 0, 0, kThisPc);
  WriteSetting(110, 500);
  ExpectStamp(615, kNow);
  ExpectStamp(620, {2012, 5, 15, 17, 0, 0, kThisPc});
  ExpectEmpty(621);
  Wait(11);
  WriteSetting(110, 600);
  ExpectStamp(615, kNow);  // already set: kept
}

TEST_F(TimeRecordsTest, WorkTimePassRunsOncePerConnection) {
  Connect([](emulator::Bytes& image) {
    PutRecord(image, 612, 2011, 3, 1, 8, 0, 0, kOtherPc);
    PutRecord(image, 613, 2012, 5, 15, 14, 30, 45, kOtherPc);  // exactly now
  });
  ReceiveCounter(600, 7265);  // 2:01:05 on petrol
  ReceiveCounter(602, 3600);  // 1:00:00 at the last connection
  ReceiveCounter(601, 4000);
  ReceiveCounter(603, 1000);

  Tick(11);
  std::int32_t h = 0, m = 0, s = 0;
  logic().GetWorkTimePetrol(h, m, s);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(s, 5);
  logic().GetWorkTimeGas(h, m, s);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(m, 50);
  EXPECT_EQ(s, 0);
  ExpectStamp(613, {2012, 5, 15, 14, 30, 45, kOtherPc});  // the pass waits 2 s more

  Tick(1, 2001);
  // The counters at this connection, the last connection a second after the
  // equal stamp, the first connection kept.
  EXPECT_DOUBLE_EQ(Counter(602).GetFirstValue(), 7265);
  EXPECT_DOUBLE_EQ(Counter(603).GetFirstValue(), 4000);
  ExpectStamp(613, {2012, 5, 15, 14, 30, 46, kThisPc});
  ExpectStamp(612, {2011, 3, 1, 8, 0, 0, kOtherPc});

  // Not again on this connection.
  AnswerAll();
  Wait(60);
  Tick(20, 100);
  ExpectStamp(613, {2012, 5, 15, 14, 30, 46, kThisPc});

  // A new connection makes a new pass.
  port_->Close();
  Tick();
  EXPECT_FALSE(model_->IsConnected());
  port_->Open();
  model_->Connect();
  Tick(1, 2001);
  ExpectStamp(613, {2012, 5, 15, 14, 31, 45, kThisPc});
}

TEST_F(TimeRecordsTest, InvalidRecordDateIsReportedOncePerConnection) {
  Connect();
  ReceiveRecord(611, 2012, 2, 30, 12, 0, 0, kThisPc);
  Tick(8);
  ASSERT_EQ(ErrorBoxes(), 1);
  EXPECT_EQ(sink_.last().text, "Invalid argument to date encode");
  // Not taken for damage of the information area.
  EXPECT_EQ(Value(631), 0);
  EXPECT_EQ(StampOf(611).year, 2012);

  port_->Close();
  Tick();
  port_->Open();
  model_->Connect();
  Tick(3);
  EXPECT_EQ(ErrorBoxes(), 2);
}

TEST_F(TimeRecordsTest, ResetOfTheInformationAreaClearsRecordsAndLocksStamps) {
  Connect();
  ReceiveCounter(600, 100);
  ReceiveCounter(601, 50);
  ReceiveCounter(604, 25);
  Tick();  // decodes what the controller reported
  for (int number : {610, 611, 612, 613, 614, 615, 620, 621, 622, 623, 624}) {
    ReceiveRecord(number, 2012, 1, 1, 0, 0, 0, kThisPc);
  }
  Scalar(630).SetFirstValue(1);
  logic().ResetInfoArea();
  EXPECT_DOUBLE_EQ(Counter(602).GetFirstValue(), 100);
  EXPECT_DOUBLE_EQ(Counter(603).GetFirstValue(), 50);
  EXPECT_DOUBLE_EQ(Counter(604).GetFirstValue(), 0);
  for (int number : {610, 611, 612, 613, 614, 615, 620, 621, 622, 623, 624}) {
    for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(Scalar(number).GetValue(i), 0) << number << "/" << i;
  }
  EXPECT_EQ(Value(630), 0);
  EXPECT_EQ(Value(631), 1);
}

TEST_F(TimeRecordsTest, ResetLocksStampsForTheLockCountersCurrentInterval) {
  // Before any stamp the lock counter has its default of one second; after
  // a stamp it keeps the ten seconds of the stamping lock.
  struct Case {
    bool stampedBefore;
    double blockedAfter;  // seconds after the reset: still no stamp
    double stampsAfter;   // seconds after the reset: stamped
  } cases[] = {{false, 0.5, 1.5}, {true, 9.5, 10.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stampedBefore);
    wall_.Set({2012, 5, 15, 14, 30, 45, 0});
    Connect();
    if (c.stampedBefore) {
      WriteSetting(110, 400);
      ExpectStamp(620, kNow);
      Wait(11);
    }
    logic().ResetInfoArea();
    WriteSetting(110, 500);
    ExpectEmpty(620);
    Wait(c.blockedAfter);
    WriteSetting(110, 600);
    ExpectEmpty(620);
    Wait(c.stampsAfter - c.blockedAfter);
    WriteSetting(110, 700);
    EXPECT_NE(StampOf(620).year, 0);
  }
}

}  // namespace
}  // namespace kontroler2_test
