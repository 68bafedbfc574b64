// The PID record: its table rows (sizes, names, units), the value formulas,
// the display texts of the number pictures and of the bit-coded PIDs, and
// data of the wrong size.
#include "core/obd/OBD_PID.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// With empty data SetData is not called at all, so the record keeps the zero bytes from Init and
// HasData stays false.
TOBD_PID Pid(std::uint8_t number, const Bytes& data = {}) {
  TOBD_PID pid;
  pid.Init(number);
  if (!data.empty()) pid.SetData(data);
  return pid;
}

TEST(OBD_PIDTest, RowsGiveNamesAndUnits) {
  const struct {
    std::uint8_t number;
    const char* en;
    const char* pl;
    // A line break separates the units of a PID's two values. "\nmA" means that the first value
    // has no unit and the second is in milliamperes.
    const char* units;
  } rows[] = {
      {0x00, "PIDs supported [01 - 20]", "PIDs supported [01 - 20]", "\n"},
      {0x04, "Calculated engine load value", "Szacowane obciążenie silnika", "%\n"},
      {0x0B, "Intake manifold absolute", "Ciśnienie powietrza w kolektorze ssącym", "kPa (absolute)\n"},
      {0x0E, "Timing advance", "Wyprzedzenie zapłonu", "degree realtive to #1 cylinder\n"},
      {0x17, "Bank 1, Sensor 4: \nOxygen sensor voltage, \nShort term fuel trim",
       "Napięcie czujnika tlenu - Bank 1, czujnik 4", "Volts\n%"},
      {0x18, "Bank 2, Sensor 1: \nOxygen sensor voltage, \nShort term fuel trim",
       "Napięcie czujnika tlenu - Bank 2, czujnik 1", "Volts\n%"},
      {0x2B, "O2S8_WR_lambda(1): \nEquivalence Ratio \nVoltage", "Szerokopasmowy czujnik tlenu - czujnik 8", "\nV"},
      {0x34, "O2S1_WR_lambda(1): \nEquivalence Ratio \nCurrent", "Prąd szerokopasmowego czujnika tlenu - czujnik 1",
       "\nmA"},
      {0x44, "Command equivalence ratio", "Zadany współczynnik składu mieszkanki", "\n"},
      {0x4E, "Time since trouble codes cleared", "Czas od ostatniego kasowania usterek", "minutes\n"},
      {0x52, "Ethanol fuel %", "Ethanol fuel %", "&\n"},
      {0x53, "Absolute Evap system Vapour Pressure", "Absolute Evap system Vapour Pressure", "kpa\n"},
  };
  for (const auto& row : rows) {
    const TOBD_PID pid = Pid(row.number);
    EXPECT_EQ(pid.GetNumber(), row.number);
    EXPECT_EQ(pid.GetStatus(), 0);
    EXPECT_EQ(pid.GetNameEN(), row.en) << int{row.number};
    EXPECT_EQ(pid.GetNamePL(), row.pl) << int{row.number};
    EXPECT_EQ(pid.GetUnits(), row.units) << int{row.number};
  }
}

// Data of the row's size is taken, any other size is ignored.
TEST(OBD_PIDTest, DataSizesFollowTheRows) {
  const struct {
    std::uint8_t number;
    // Size 0 stands for a number without a row. The loop starts at 1, so for those numbers each
    // size tried must be ignored.
    std::size_t size;
  } rows[] = {{0x00, 4}, {0x01, 4}, {0x02, 2}, {0x05, 1}, {0x0C, 2}, {0x13, 1}, {0x14, 2}, {0x1F, 2},
              {0x20, 4}, {0x24, 4}, {0x2C, 1}, {0x32, 2}, {0x3B, 4}, {0x3C, 2}, {0x40, 4}, {0x44, 2},
              {0x45, 1}, {0x4E, 2}, {0x51, 1}, {0x53, 2}, {0x4F, 0}, {0x50, 0}, {0x54, 0}, {0xFF, 0}};
  for (const auto& row : rows) {
    for (std::size_t size = 1; size <= 5; ++size) {
      TOBD_PID pid = Pid(row.number);
      pid.SetData(Bytes(size, 0x80));
      // Acceptance is seen from the text: 0x80 in each byte must give another text than the zero
      // bytes of a fresh record. HasData is then checked against the same rule.
      const bool taken = pid.GetValueText() != Pid(row.number).GetValueText();
      EXPECT_EQ(taken, size == row.size) << std::hex << int{row.number} << " size " << size;
      EXPECT_EQ(pid.HasData(), size == row.size) << std::hex << int{row.number} << " size " << size;
    }
  }
}

TEST(OBD_PIDTest, NumberWithoutARowIsEmpty) {
  TOBD_PID pid = Pid(0x4F);
  EXPECT_EQ(pid.GetNameEN(), "");
  EXPECT_EQ(pid.GetNamePL(), "");
  EXPECT_EQ(pid.GetValue(), 0);
  EXPECT_EQ(pid.GetValueText(), "0");
  EXPECT_EQ(pid.GetUnits(), "\n");
  // Without a row there is no size that could match, so the byte is dropped and the text stays
  // "0".
  pid.SetData({0x12});
  EXPECT_EQ(pid.GetValueText(), "0");
  // Init resets a record in use.
  pid.Init(0x05);
  pid.SetStatus(0x41);
  pid.SetData({0x7B});
  // Init on the same number must clear both the status and the data. The byte 0x7B would show 83;
  // the zero byte after Init shows 0 - 40 = -40.
  pid.Init(0x05);
  EXPECT_EQ(pid.GetStatus(), 0);
  EXPECT_EQ(pid.GetValueText(), "-40");
}

TEST(OBD_PIDTest, WrongSizedDataIsIgnored) {
  TOBD_PID pid = Pid(0x05);
  // Two bytes for a one-byte PID are refused as a whole; the first one is not used, although alone
  // it would be valid.
  pid.SetData({0x7B, 0x00});
  EXPECT_EQ(pid.GetValueText(), "-40");
  EXPECT_FALSE(pid.HasData()) << "the zero bytes of Init are not the car's";
  pid.SetData({0x7B});
  EXPECT_EQ(pid.GetValueText(), "83");
  EXPECT_TRUE(pid.HasData());
  // Empty data counts as a wrong size as well, so it does not clear the record; only Init does
  // that.
  pid.SetData({});
  EXPECT_EQ(pid.GetValueText(), "83");
  EXPECT_TRUE(pid.HasData()) << "the bytes taken before stay";
  pid.Init(0x05);
  EXPECT_FALSE(pid.HasData());
}

// Values by hand from the formulas, and their texts with a comma.
TEST(OBD_PIDTest, ValuesAndTheirTexts) {
  // Multi-byte numbers take the high byte first in most rows: 0x1AF8 = 6904, divided by 4, gives
  // 1726 for PID 0x0C. PIDs 0x20 and 0x40 take the low byte first as a signed 32-bit number, so a
  // last byte of 0x9A gives a negative value. PID 0x32 is signed too: 0xFFFC is -4, and a quarter
  // of that is -1.
  const struct {
    std::uint8_t number;
    Bytes data;
    long double value;
    // Stays 0 for PIDs with a single value. For PID 0x14, 0x40 gives 64 * 100 / 128 - 100 = -50,
    // while 0xFF gives 0 instead of a number from the formula.
    long double value2;
    const char* text;
  } cases[] = {
      {0x0C, {0x1A, 0xF8}, 1726, 0, "1726"},
      {0x14, {0x5A, 0xFF}, 0.45L, 0, "0,450\n0,0"},
      {0x14, {0x5A, 0x40}, 0.45L, -50, "0,450\n-50,0"},
      {0x06, {0x00}, -100, 0, "-100,0"},
      {0x07, {0xA0}, 25, 0, "25,0"},
      {0x0E, {0x8C}, 6, 0, "6,0"},
      {0x04, {0xFF}, 100, 0, "100"},
      {0x04, {0x80}, 12800.0L / 255, 0, "50"},
      {0x0A, {0x21}, 99, 0, "99"},
      {0x0D, {0x5A}, 90, 0, "90"},
      {0x10, {0x01, 0x2C}, 3, 0, "3,00"},
      {0x1E, {0x03}, 1, 0, "Power Take Off (PTO) status=1 (active)"},
      {0x1F, {0x01, 0x00}, 256, 0, "256"},
      {0x22, {0x00, 0x80}, 10, 0, "10,000"},
      {0x23, {0x00, 0x02}, 20, 0, "20"},
      {0x24, {0x80, 0x00, 0x40, 0x00}, 1, 2, "1\n2"},
      {0x34, {0x80, 0x00, 0x80, 0x00}, 1, 0, "1\n0"},
      {0x32, {0xFF, 0xFC}, -1, 0, "-1"},
      {0x3C, {0x01, 0x90}, 0, 0, "0,0"},
      {0x42, {0x30, 0x39}, 12.345L, 0, "12,345"},
      {0x43, {0x00, 0xFF}, 100, 0, "100"},
      {0x44, {0x40, 0x00}, 0.5L, 0, "1"},
      {0x46, {0x00}, -40, 0, "-40"},
      {0x53, {0x27, 0x10}, 50, 0, "50,0 ???"},
      {0x20, {0x00, 0x00, 0x00, 0x9A}, -1711276032, 0, "-1711276032"},
      {0x40, {0x01, 0x00, 0x00, 0x00}, 1, 0, "1"},
  };
  for (const auto& c : cases) {
    const TOBD_PID pid = Pid(c.number, c.data);
    // The values are compared with a small tolerance because the formulas work in floating point.
    // The texts are compared exactly, since rounding and the number of decimals belong to the
    // result: 0.5 shows as "1" for PID 0x44.
    EXPECT_NEAR(static_cast<double>(pid.GetValue()), static_cast<double>(c.value), 1e-12) << std::hex << int{c.number};
    EXPECT_NEAR(static_cast<double>(pid.GetValue2()), static_cast<double>(c.value2), 1e-12)
        << std::hex << int{c.number};
    EXPECT_EQ(pid.GetValueText(), c.text) << std::hex << int{c.number};
  }
  // The decimal separator is a parameter; the comma used in the cases above is the default.
  EXPECT_EQ(Pid(0x14, {0x5A, 0xFF}).GetValueText('.'), "0.450\n0.0");
}

// PID 0x00 prints its bytes as one hexadecimal number with the last byte highest and at least four
// digits, so 18 80 00 00 becomes "8018". In PID 0x02 the top two bits choose the letter and the
// rest are digits: 0x41 0x23 starts with 01, which gives C, then 0123. Two zero bytes mean no code
// and an empty text.
TEST(OBD_PIDTest, BitCodedTexts) {
  // For PID 0x03 and 0x12 the cases with two bits set show the text of the higher bit: 0x11 gives
  // that of 0x10. PID 0x1D has two bits per bank from the low end, so 0xB1 = 10 11 00 01 reads S1
  // for bank 1, nothing for 2, S1S2 for 3 and S2 for 4.
  const struct {
    std::uint8_t number;
    Bytes data;
    const char* text;
  } cases[] = {
      {0x00, {0x00, 0x00, 0x00, 0x9A}, "9A000000"},
      {0x00, {0xBE, 0x1F, 0xB8, 0x10}, "10B81FBE"},
      {0x00, {0x18, 0x80, 0x00, 0x00}, "8018"},
      {0x00, {0x01, 0x00, 0x00, 0x00}, "0001"},
      {0x02, {0x00, 0x00}, ""},
      {0x02, {0x41, 0x23}, "C0123"},
      {0x02, {0x01, 0x33}, "P0133"},
      {0x02, {0xC1, 0x00}, "U0100"},
      {0x03, {0x03, 0x00}, "Closed Loop, using oxygen sensor feedback to determine fuel mix"},
      {0x03, {0x00, 0x00}, ""},
      {0x03, {0x20, 0x00}, ""},
      {0x03, {0x11, 0x00}, "Closed Loop,using at least 1 oxygen sensor but there is fault in feedback"},
      {0x12, {0x06}, "From the outside atmosphere or off"},
      {0x12, {0x08}, ""},
      {0x13, {0x33}, "Bank1: S1S2\nBank2: S1S2"},
      {0x13, {0x88}, "Bank1: S4\nBank2: S4"},
      {0x1D, {0xB1}, "Bank1: S1\nBank2: \nBank3: S1S2\nBank4: S2"},
      {0x1C, {6}, "EOBD (Europe)"},
      {0x1C, {13}, "JOBD, EOBD, and OBD II"},
      {0x1C, {14}, ""},
      {0x1C, {0}, ""},
      {0x1E, {0x02}, "Power Take Off (PTO) status=0 (not active)"},
      // MIL on, misfire and components available, catalyst and EGR
      // available; misfire incomplete; catalyst incomplete.
      {0x01,
       {0x83, 0x15, 0x81, 0x01},
       "MIL=1 Tests avaible: Misfire,Components,Catalyst,EGR System \nTests complete: Fuel System,Components,"
       "Reserved,Heated Catalyst,Evaporative System,Secondary Air System,A/C Refrigerant,Oxygen Sensor,"
       "Oxygen Sensor Heater,EGR System "},
      {0x41, {0x00, 0xF0, 0x00, 0xFF}, "Tests avaible: \nTests complete: "},
  };
  for (const auto& c : cases) {
    // In the texts of PID 0x01 a test counts as complete when its incomplete bit is clear, whether
    // or not it is available. Fuel System is therefore listed as complete in the 0x83 case without
    // being listed as available.
    EXPECT_EQ(Pid(c.number, c.data).GetValueText(), c.text) << std::hex << int{c.number};
  }
}

TEST(OBD_PIDTest, OnlySingleBitMasksTest) {
  for (const std::uint8_t mask : {1, 2, 4, 8, 16, 32, 64, 128}) {
    EXPECT_TRUE(TOBD_PID::IsBitSet(0xFF, mask));
    // The complement is computed as int, so it is cut back to one byte; the value then has all
    // bits set except the one asked for.
    EXPECT_FALSE(TOBD_PID::IsBitSet(static_cast<std::uint8_t>(~mask), mask));
  }
  // All bits of the value are set, so the result is false only because these masks have no bit or
  // more than one.
  for (const std::uint8_t mask : {0, 3, 6, 0xFF}) EXPECT_FALSE(TOBD_PID::IsBitSet(0xFF, mask));
}

TEST(OBD_PIDTest, ZeroBytesAfterInit) {
  // A new record already gives a text, computed from zero bytes. A plausible -40 can thus mean
  // that no data has come, and HasData tells the two apart.
  EXPECT_EQ(Pid(0x05).GetValueText(), "-40");
  EXPECT_EQ(Pid(0x00).GetValueText(), "0000");
  EXPECT_EQ(Pid(0x01).GetValueText(),
            "MIL=0 Tests avaible: \nTests complete: Misfire,Fuel System,Components,Reserved,Catalyst,Heated Catalyst,"
            "Evaporative System,Secondary Air System,A/C Refrigerant,Oxygen Sensor,Oxygen Sensor Heater,EGR System ");
  // The second value is 0 * 100 / 128 - 100 = -100. Only 0xFF makes it 0, so an untouched record
  // does not show a neutral trim.
  EXPECT_EQ(Pid(0x14).GetValueText(), "0,000\n-100,0");
}

}  // namespace
