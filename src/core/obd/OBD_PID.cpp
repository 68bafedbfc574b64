/*
 * Decodes the reply bytes of OBD service PIDs into numbers and display text. A constant table has
 * one row for each supported PID, giving its data length, the formula for its first and second
 * value, its text style, names, formats and units. Init selects a PID by number and sizes the data
 * buffer from its row, so it must run before SetData, which accepts only a payload of that length.
 * The value and text getters look the row up again from the stored number and work on the stored
 * bytes, so the number and the buffer have to stay in step. Status PIDs build their text straight
 * from the bits instead of from the numeric value.
 */
#include "core/obd/OBD_PID.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/foundation/FormatFloat.h"

namespace {

// How a PID's first value comes from its bytes A, B, C, D.
enum class Value : std::uint8_t {
  // The first byte is the least significant here, the reverse of kWord and the formulas built on
  // it. A D of 0x80 or more makes the result negative, which the hexadecimal text has to undo.
  kPacked32,                // A + B·2^8 + C·2^16 + D·2^24, signed 32 bits
  kLowFirstWord,            // A + 256·B
  kPercentOfA,              // A × 100 / 255
  kTemperature,             // A − 40
  kFuelTrim,                // (A − 128) × 100 / 128
  // Centred on 128: A = 0 gives −100, A = 128 gives 0 and A = 255 gives 99.21875.
  kFuelPressure,            // A × 3
  kA,                       // A
  // Same number as kA, but an empty buffer throws here where kA would read 0.
  kCodedA,                  // A, a bit-coded byte read with the bounds test
  kRpm,                     // (256·A + B) / 4
  // Half-degree steps from −64 to 63.5; A = 148 gives 10.
  kTimingAdvance,           // A / 2 − 64
  kAirFlow,                 // (256·A + B) / 100
  kOxygenVoltage,           // A × 0.005
  kBit0,                    // bit 0 of A
  kWord,                    // 256·A + B
  kRailPressure,            // (256·A + B) × 10 / 128
  kDieselRailPressure,      // (256·A + B) × 10
  kEquivalenceRatio,        // (256·A + B) / 32768
  // The sign has to be taken from the joined 16 bits before the division; see the cast in
  // GetValue.
  kVapourPressure,          // 256·A + B signed 16 bits, / 4
  kCatalystTemperature,     // (256·A + B) / 10 − 40
  kModuleVoltage,           // (256·A + B) / 1000
  kAbsoluteLoad,            // (256·A + B) × 100 / 255
  kAbsoluteVapourPressure,  // (256·A + B) / 200
};

// The second value of the two-value PIDs.
enum class Second : std::uint8_t {
  kNone,
  // Reads B, so a row using it needs at least two data bytes.
  kShortTermTrim,  // 0 when B is 0xFF, else (B − 128) × 100 / 128
  // Reads C and D, so a row using it needs four data bytes; the same goes for kLambdaCurrent.
  kLambdaVoltage,  // (256·C + D) / 8192
  kLambdaCurrent,  // (256·C + D) / 256 − 128
};

// How the value is shown.
enum class Text : std::uint8_t {
  kFormat1,           // the first value in format 1
  kHex,               // the packed value in hexadecimal
  // Needs a row whose second value is not kNone, otherwise the second line would show a constant
  // 0. The line order matches GetUnits.
  kTwoValues,         // both values, one per line
  kUnconfirmed,       // format 1, then " ???"
  // Both monitor styles read A to D with the bounds test, so their rows must declare four data
  // bytes.
  kMonitorWithLamp,   // the MIL, then the monitor tests
  kMonitor,           // the monitor tests
  kTroubleCode,       // SAE J2012 code
  kFuelSystem,        // the highest set status bit of A
  kSecondaryAir,      // the highest set status bit of A
  kSensorsTwoBanks,   // four sensors per bank
  kSensorsFourBanks,  // two sensors per bank
  kStandard,          // the OBD standard A names
  kAuxiliaryInput,    // power take-off status
};

// One PID's description. data_bytes must cover the highest byte that value, second and text read,
// because the checked reads throw past the end of the buffer that Init sizes from it. format2 and
// unit2 matter only when second is not kNone; single-value rows give empty strings there. No
// pointer may be null, since Init assigns each of them to a string member.
struct PidRow {
  std::uint8_t number;
  std::uint8_t data_bytes;
  Value value;
  Second second;
  Text text;
  const char* name_en;
  const char* name_pl;
  const char* format1;
  const char* unit1;
  const char* format2;
  const char* unit2;
};

// clang-format off
constexpr PidRow kPids[] = {
    {0x00, 4, Value::kPacked32, Second::kNone, Text::kHex, "PIDs supported [01 - 20]",
     "PIDs supported [01 - 20]", "", "", "", ""},
    {0x01, 4, Value::kPacked32, Second::kNone, Text::kMonitorWithLamp, "Monitor status since DTCs cleared. (Includes malfunction indicator lamp (MIL) status and number of DTCs.)",
     "Monitor status since DTCs cleared. (Includes malfunction indicator lamp (MIL) status and number of DTCs.)", "", "", "", ""},
    {0x02, 2, Value::kLowFirstWord, Second::kNone, Text::kTroubleCode, "Freeze DTC",
     "Freeze DTC", "", "", "", ""},
    {0x03, 2, Value::kLowFirstWord, Second::kNone, Text::kFuelSystem, "Fuel system status",
     "Fuel system status", "", "", "", ""},
    {0x04, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Calculated engine load value",
     "Szacowane obciążenie silnika", "0", "%", "", ""},
    {0x05, 1, Value::kTemperature, Second::kNone, Text::kFormat1, "Engine coolant temperature",
     "Temperatura chłodziwa silnika", "0", "C", "", ""},
    {0x06, 1, Value::kFuelTrim, Second::kNone, Text::kFormat1, "Short term fuel % trim - Bank 1",
     "Krótkoterminowa korekcja mieszanki - BANK 1", "0.0", "%", "", ""},
    {0x07, 1, Value::kFuelTrim, Second::kNone, Text::kFormat1, "Long term fuel % trim - Bank 1",
     "Długoterminowa korekcja mieszanki - BANK 1", "0.0", "%", "", ""},
    {0x08, 1, Value::kFuelTrim, Second::kNone, Text::kFormat1, "Short term fuel % trim - Bank 2",
     "Krótkoterminowa korekcja mieszanki - BANK 2", "0.0", "%", "", ""},
    {0x09, 1, Value::kFuelTrim, Second::kNone, Text::kFormat1, "Long term fuel % trim - Bank 2",
     "Długoterminowa korekcja mieszanki - BANK 2", "0.0", "%", "", ""},
    {0x0A, 1, Value::kFuelPressure, Second::kNone, Text::kFormat1, "Fuel pressure",
     "Ciśnienie paliwa", "0", "kPa (gauge)", "", ""},
    {0x0B, 1, Value::kA, Second::kNone, Text::kFormat1, "Intake manifold absolute",
     "Ciśnienie powietrza w kolektorze ssącym", "0", "kPa (absolute)", "", ""},
    {0x0C, 2, Value::kRpm, Second::kNone, Text::kFormat1, "Engine RPM",
     "Prędkość obrotowa silnika", "0", "rpm", "", ""},
    {0x0D, 1, Value::kA, Second::kNone, Text::kFormat1, "Vehicle speed",
     "Prędkość pojazdu", "0", "km/h", "", ""},
    {0x0E, 1, Value::kTimingAdvance, Second::kNone, Text::kFormat1, "Timing advance",
     "Wyprzedzenie zapłonu", "0.0", "degree realtive to #1 cylinder", "", ""},
    {0x0F, 1, Value::kTemperature, Second::kNone, Text::kFormat1, "Intake air temperature",
     "Temperatura powietrza wlotowego", "0", "C", "", ""},
    {0x10, 2, Value::kAirFlow, Second::kNone, Text::kFormat1, "MAF air flow rate",
     "Przepływ masowy powietrza wlotowego", "0.00", "g/s", "", ""},
    {0x11, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Throttle position",
     "Pozycja przepustnicy", "0", "%", "", ""},
    {0x12, 1, Value::kCodedA, Second::kNone, Text::kSecondaryAir, "Commanded secondary air status",
     "Commanded secondary air status", "0", "", "", ""},
    {0x13, 1, Value::kCodedA, Second::kNone, Text::kSensorsTwoBanks, "Oxygen sensors present",
     "Oxygen sensors present", "", "", "", ""},
    {0x14, 2, Value::kOxygenVoltage, Second::kShortTermTrim, Text::kTwoValues, "Bank 1, Sensor 1: \nOxygen sensor voltage, \nShort term fuel trim",
     "Napięcie czujnika tlenu - Bank 1, czujnik 1", "0.000", "Volts", "0.0", "%"},
    {0x15, 2, Value::kOxygenVoltage, Second::kShortTermTrim, Text::kTwoValues, "Bank 1, Sensor 2: \nOxygen sensor voltage, \nShort term fuel trim",
     "Napięcie czujnika tlenu - Bank 1, czujnik 2", "0.000", "Volts", "0.0", "%"},
    {0x16, 2, Value::kOxygenVoltage, Second::kShortTermTrim, Text::kTwoValues, "Bank 1, Sensor 3: \nOxygen sensor voltage, \nShort term fuel trim",
     "Napięcie czujnika tlenu - Bank 1, czujnik 3", "0.000", "Volts", "0.0", "%"},
    {0x17, 2, Value::kOxygenVoltage, Second::kShortTermTrim, Text::kTwoValues, "Bank 1, Sensor 4: \nOxygen sensor voltage, \nShort term fuel trim",
     "Napięcie czujnika tlenu - Bank 1, czujnik 4", "0.000", "Volts", "0.0", "%"},
    {0x18, 2, Value::kOxygenVoltage, Second::kShortTermTrim, Text::kTwoValues, "Bank 2, Sensor 1: \nOxygen sensor voltage, \nShort term fuel trim",
     "Napięcie czujnika tlenu - Bank 2, czujnik 1", "0.000", "Volts", "0.0", "%"},
    {0x19, 2, Value::kOxygenVoltage, Second::kShortTermTrim, Text::kTwoValues, "Bank 2, Sensor 2: \nOxygen sensor voltage, \nShort term fuel trim",
     "Napięcie czujnika tlenu - Bank 2, czujnik 2", "0.000", "Volts", "0.0", "%"},
    {0x1A, 2, Value::kOxygenVoltage, Second::kShortTermTrim, Text::kTwoValues, "Bank 2, Sensor 3: \nOxygen sensor voltage, \nShort term fuel trim",
     "Napięcie czujnika tlenu - Bank 2, czujnik 3", "0.000", "Volts", "0.0", "%"},
    {0x1B, 2, Value::kOxygenVoltage, Second::kShortTermTrim, Text::kTwoValues, "Bank 2, Sensor 4: \nOxygen sensor voltage, \nShort term fuel trim",
     "Napięcie czujnika tlenu - Bank 2, czujnik 4", "0.000", "Volts", "0.0", "%"},
    {0x1C, 1, Value::kCodedA, Second::kNone, Text::kStandard, "OBD standards this vehicle conforms to",
     "OBD standards this vehicle conforms to", "", "", "", ""},
    {0x1D, 1, Value::kCodedA, Second::kNone, Text::kSensorsFourBanks, "Oxygen sensors present",
     "Oxygen sensors present", "", "", "", ""},
    {0x1E, 1, Value::kBit0, Second::kNone, Text::kAuxiliaryInput, "Auxiliary input status",
     "Auxiliary input status", "", "", "", ""},
    {0x1F, 2, Value::kWord, Second::kNone, Text::kFormat1, "Run time since engine start",
     "Czas pracy od uruchomienia silnika", "0", "seconds", "", ""},
    {0x20, 4, Value::kPacked32, Second::kNone, Text::kFormat1, "PIDs supported [21-40]",
     "PIDs supported [21-40]", "", "", "", ""},
    {0x21, 2, Value::kWord, Second::kNone, Text::kFormat1, "Distance traveled with malfunction indicator lamp (MIL) on",
     "Dystans przebyty z włączonym MIL", "0", "km", "", ""},
    {0x22, 2, Value::kRailPressure, Second::kNone, Text::kFormat1, "Fuel Rail Pressure (relative to manifold vacuum)",
     "Ciśnienie listwy paliwowej", "0.000", "kPa", "", ""},
    {0x23, 2, Value::kDieselRailPressure, Second::kNone, Text::kFormat1, "Fuel Rail Pressure (diesel)",
     "Ciśnienie listwy paliwowej (diesel)", "0", "kPa (gauge)", "", ""},
    {0x24, 4, Value::kEquivalenceRatio, Second::kLambdaVoltage, Text::kTwoValues, "O2S1_WR_lambda(1): \nEquivalence Ratio \nVoltage",
     "Szerokopasmowy czujnik tlenu - czujnik 1", "0", "", "0", "V"},
    {0x25, 4, Value::kEquivalenceRatio, Second::kLambdaVoltage, Text::kTwoValues, "O2S2_WR_lambda(1): \nEquivalence Ratio \nVoltage",
     "Szerokopasmowy czujnik tlenu - czujnik 2", "0", "", "0", "V"},
    {0x26, 4, Value::kEquivalenceRatio, Second::kLambdaVoltage, Text::kTwoValues, "O2S3_WR_lambda(1): \nEquivalence Ratio \nVoltage",
     "Szerokopasmowy czujnik tlenu - czujnik 3", "0", "", "0", "V"},
    {0x27, 4, Value::kEquivalenceRatio, Second::kLambdaVoltage, Text::kTwoValues, "O2S4_WR_lambda(1): \nEquivalence Ratio \nVoltage",
     "Szerokopasmowy czujnik tlenu - czujnik 4", "0", "", "0", "V"},
    {0x28, 4, Value::kEquivalenceRatio, Second::kLambdaVoltage, Text::kTwoValues, "O2S5_WR_lambda(1): \nEquivalence Ratio \nVoltage",
     "Szerokopasmowy czujnik tlenu - czujnik 5", "0", "", "0", "V"},
    {0x29, 4, Value::kEquivalenceRatio, Second::kLambdaVoltage, Text::kTwoValues, "O2S6_WR_lambda(1): \nEquivalence Ratio \nVoltage",
     "Szerokopasmowy czujnik tlenu - czujnik 6", "0", "", "0", "V"},
    {0x2A, 4, Value::kEquivalenceRatio, Second::kLambdaVoltage, Text::kTwoValues, "O2S7_WR_lambda(1): \nEquivalence Ratio \nVoltage",
     "Szerokopasmowy czujnik tlenu - czujnik 7", "0", "", "0", "V"},
    {0x2B, 4, Value::kEquivalenceRatio, Second::kLambdaVoltage, Text::kTwoValues, "O2S8_WR_lambda(1): \nEquivalence Ratio \nVoltage",
     "Szerokopasmowy czujnik tlenu - czujnik 8", "0", "", "0", "V"},
    {0x2C, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Commanded EGR",
     "Zadane EGR", "0", "%", "", ""},
    {0x2D, 1, Value::kFuelTrim, Second::kNone, Text::kFormat1, "EGR Error",
     "Błąd EGR", "0.00", "%", "", ""},
    {0x2E, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Commanded evaporative purge",
     "Zadane położenie zaworu EVAP", "0", "%", "", ""},
    {0x2F, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Fuel Level Input",
     "Poziom paliwa", "0", "%", "", ""},
    {0x30, 1, Value::kA, Second::kNone, Text::kFormat1, "Number of warm-ups since codes cleared",
     "Liczba rozruchów od kasowania usterek", "0", "", "", ""},
    {0x31, 2, Value::kWord, Second::kNone, Text::kFormat1, "Distance traveled since codes cleared",
     "Dystans przebyty od kasowania usterek", "0", "", "", ""},
    {0x32, 2, Value::kVapourPressure, Second::kNone, Text::kFormat1, "Evap. System Vapor Pressure",
     "Ciśnienie systemu odprowadzania par paliwa", "0", "Pa", "", ""},
    {0x33, 1, Value::kA, Second::kNone, Text::kFormat1, "Barometric pressure",
     "Ciśnienie atmosferyczne", "0", "kPa (absolute)", "", ""},
    {0x34, 4, Value::kEquivalenceRatio, Second::kLambdaCurrent, Text::kTwoValues, "O2S1_WR_lambda(1): \nEquivalence Ratio \nCurrent",
     "Prąd szerokopasmowego czujnika tlenu - czujnik 1", "0", "", "0", "mA"},
    {0x35, 4, Value::kEquivalenceRatio, Second::kLambdaCurrent, Text::kTwoValues, "O2S2_WR_lambda(1): \nEquivalence Ratio \nCurrent",
     "Prąd szerokopasmowego czujnika tlenu - czujnik 2", "0", "", "0", "mA"},
    {0x36, 4, Value::kEquivalenceRatio, Second::kLambdaCurrent, Text::kTwoValues, "O2S3_WR_lambda(1): \nEquivalence Ratio \nCurrent",
     "Prąd szerokopasmowego czujnika tlenu - czujnik 3", "0", "", "0", "mA"},
    {0x37, 4, Value::kEquivalenceRatio, Second::kLambdaCurrent, Text::kTwoValues, "O2S4_WR_lambda(1): \nEquivalence Ratio \nCurrent",
     "Prąd szerokopasmowego czujnika tlenu - czujnik 4", "0", "", "0", "mA"},
    {0x38, 4, Value::kEquivalenceRatio, Second::kLambdaCurrent, Text::kTwoValues, "O2S5_WR_lambda(1): \nEquivalence Ratio \nCurrent",
     "Prąd szerokopasmowego czujnika tlenu - czujnik 5", "0", "", "0", "mA"},
    {0x39, 4, Value::kEquivalenceRatio, Second::kLambdaCurrent, Text::kTwoValues, "O2S6_WR_lambda(1): \nEquivalence Ratio \nCurrent",
     "Prąd szerokopasmowego czujnika tlenu - czujnik 6", "0", "", "0", "mA"},
    {0x3A, 4, Value::kEquivalenceRatio, Second::kLambdaCurrent, Text::kTwoValues, "O2S7_WR_lambda(1): \nEquivalence Ratio \nCurrent",
     "Prąd szerokopasmowego czujnika tlenu - czujnik 7", "0", "", "0", "mA"},
    {0x3B, 4, Value::kEquivalenceRatio, Second::kLambdaCurrent, Text::kTwoValues, "O2S8_WR_lambda(1): \nEquivalence Ratio \nCurrent",
     "Prąd szerokopasmowego czujnika tlenu - czujnik 8", "0", "", "0", "mA"},
    {0x3C, 2, Value::kCatalystTemperature, Second::kNone, Text::kFormat1, "Catalyst Temperature Bank 1, Sensor 1",
     "Temperatura katalizatora - Bank 1, czujnik 1", "0.0", "C", "", ""},
    {0x3D, 2, Value::kCatalystTemperature, Second::kNone, Text::kFormat1, "Catalyst Temperature Bank 2, Sensor 1",
     "Temperatura katalizatora - Bank 2, czujnik 1", "0.0", "C", "", ""},
    {0x3E, 2, Value::kCatalystTemperature, Second::kNone, Text::kFormat1, "Catalyst Temperature Bank 1, Sensor 2",
     "Temperatura katalizatora - Bank 1, czujnik 2", "0.0", "C", "", ""},
    {0x3F, 2, Value::kCatalystTemperature, Second::kNone, Text::kFormat1, "Catalyst Temperature Bank 2, Sensor 2",
     "Temperatura katalizatora - Bank 2, czujnik 2", "0.0", "C", "", ""},
    {0x40, 4, Value::kPacked32, Second::kNone, Text::kFormat1, "PIDs supported [41-60]",
     "PIDs supported [41-60]", "", "", "", ""},
    {0x41, 4, Value::kPacked32, Second::kNone, Text::kMonitor, "Monitor status this drive cycle",
     "Monitor status this drive cycle", "", "", "", ""},
    {0x42, 2, Value::kModuleVoltage, Second::kNone, Text::kFormat1, "Control module voltage",
     "Napięcie zasilania modułu kontrolnego", "0.000", "V", "", ""},
    {0x43, 2, Value::kAbsoluteLoad, Second::kNone, Text::kFormat1, "Absolute load value",
     "Obciążenie bezwzględne", "0", "%", "", ""},
    {0x44, 2, Value::kEquivalenceRatio, Second::kNone, Text::kFormat1, "Command equivalence ratio",
     "Zadany współczynnik składu mieszkanki", "0", "", "", ""},
    {0x45, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Relative throttle position",
     "Względna pozycja przepustnicy", "0", "%", "", ""},
    {0x46, 1, Value::kTemperature, Second::kNone, Text::kFormat1, "Ambient air temperature",
     "Temperatura otoczenia", "0", "C", "", ""},
    {0x47, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Absolute throttle position B",
     "Bezwzględna pozycja przepustnicy B", "0", "%", "", ""},
    {0x48, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Absolute throttle position C",
     "Bezwzględna pozycja przepustnicy C", "0", "%", "", ""},
    {0x49, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Accelerator pedal position D",
     "Bezwzględna pozycja przepustnicy D", "0", "%", "", ""},
    {0x4A, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Accelerator pedal position E",
     "Bezwzględna pozycja przepustnicy E", "0", "%", "", ""},
    {0x4B, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Accelerator pedal position F",
     "Bezwzględna pozycja przepustnicy F", "0", "%", "", ""},
    {0x4C, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Commanded throttle actuator",
     "Zadana pozycja silnika przepustnicy", "0", "%", "", ""},
    {0x4D, 2, Value::kWord, Second::kNone, Text::kFormat1, "Time run with MIL on",
     "Czas pracy z włączonym MIL", "0", "minutes", "", ""},
    {0x4E, 2, Value::kWord, Second::kNone, Text::kFormat1, "Time since trouble codes cleared",
     "Czas od ostatniego kasowania usterek", "0", "minutes", "", ""},
    {0x51, 1, Value::kA, Second::kNone, Text::kFormat1, "Fuel Type",
     "Fuel Type", "0", "", "", ""},
    {0x52, 1, Value::kPercentOfA, Second::kNone, Text::kFormat1, "Ethanol fuel %",
     "Ethanol fuel %", "0", "&", "", ""},
    {0x53, 2, Value::kAbsoluteVapourPressure, Second::kNone, Text::kUnconfirmed, "Absolute Evap system Vapour Pressure",
     "Absolute Evap system Vapour Pressure", "0.0", "kpa", "", ""},
};
// clang-format on
static_assert(std::size(kPids) == 82);

// Searches by number because a row's position is not its PID: 0x4F and 0x50 have no row, so 0x51
// sits at index 79. The first match wins, so a number must appear once only. The result points
// into the constant table and stays valid for the whole run.
const PidRow* FindRow(std::uint8_t number) {
  const auto* found =
      std::find_if(std::begin(kPids), std::end(kPids), [number](const PidRow& row) { return row.number == number; });
  // Null tells the callers that the PID is not in the table; each of them checks for it before
  // using the row.
  return found != std::end(kPids) ? found : nullptr;
}

// The eight monitor tests of bytes C and D, bit 0 first.
constexpr const char* kMonitorTests[] = {
    "Catalyst,",        "Heated Catalyst,", "Evaporative System,",   "Secondary Air System,",
    "A/C Refrigerant,", "Oxygen Sensor,",   "Oxygen Sensor Heater,", "EGR System ",
};
// The continuous monitors of byte B: available in bits 0-3, incomplete in
// bits 4-7.
constexpr const char* kContinuousTests[] = {"Misfire,", "Fuel System,", "Components,", "Reserved,"};

// The index is the bit number in A: A = 0x02 selects the second text. Reordering the entries
// changes their meaning.
constexpr const char* kFuelSystemStates[] = {
    "Open Loop due to insufficient engine temperature",
    "Closed Loop, using oxygen sensor feedback to determine fuel mix",
    "Open Loop due to engine load OR fuel cut due to deacceleration",
    "Open Loop due to system failure",
    "Closed Loop,using at least 1 oxygen sensor but there is fault in feedback",
};
// Indexed by bit number like the fuel system states, so A = 0x04 selects the third text.
constexpr const char* kSecondaryAirStates[] = {
    "Upstream of catalytic converter",
    "Downstream of catalytic converter",
    "From the outside atmosphere or off",
};
// By A, from 1.
constexpr const char* kStandards[] = {
    "OBD-II as defined by the CARB",
    "OBD as defined by the EPA",
    "OBD and OBD-II",
    "OBD-I",
    "Not meant to comply with any OBD standard",
    "EOBD (Europe)",
    "EOBD and OBD-II",
    "EOBD and OBD",
    "EOBD, OBD and OBD II",
    "JOBD (Japan)",
    "JOBD and OBD II",
    "JOBD and EOBD",
    "JOBD, EOBD, and OBD II",
};
// Indexed by the top two bits of the code's first byte; four entries cover every value from 0 to
// 3.
constexpr char kTroubleCodeLetters[] = {'P', 'C', 'B', 'U'};

// Turns a bit number from 0 to 7 into the single-bit mask IsBitSet expects, so bit 3 gives 0x08. A
// bit number of 8 would be cut to 0 by the cast, and IsBitSet answers false for that.
std::uint8_t Mask(int bit) {
  return static_cast<std::uint8_t>(1u << bit);
}

// The status text of byte A: each set bit, tested from bit 0 up, replaces
// the text, so the highest one set decides.
template <std::size_t N>
std::string HighestStatus(std::uint8_t a, const char* const (&texts)[N]) {
  // Stays empty when none of the first N bits is set. Bits from N up are not looked at, so A =
  // 0x80 with the five fuel system texts also gives an empty string.
  std::string text;
  for (std::size_t bit = 0; bit < N; ++bit) {
    // No break after a match: with A = 0x05, bit 0 stores the first text and bit 2 then overwrites
    // it with the third.
    if (TOBD_PID::IsBitSet(a, Mask(static_cast<int>(bit)))) text = texts[bit];
  }
  return text;
}

}  // namespace

TOBD_PID::TOBD_PID() = default;

TOBD_PID::~TOBD_PID() = default;

// Switches the object to another PID and can be called again at any time. Everything from the
// earlier PID is dropped first, because a number without a row skips the block below and would
// otherwise keep the old names, formats and bytes.
void TOBD_PID::Init(std::uint8_t number) {
  number_ = number;
  status_ = 0;
  data_.clear();
  // The zero bytes assigned below are placeholders, not a reading; this flag stays false until
  // SetData accepts a payload.
  has_data_ = false;
  name_en_.clear();
  name_pl_.clear();
  format1_.clear();
  unit1_.clear();
  format2_.clear();
  unit2_.clear();
  // For an unknown number the buffer stays empty, and GetValue and GetValue2 then return 0 before
  // they touch any byte.
  if (const PidRow* row = FindRow(number)) {
    // Fixes the payload length for SetData and makes the checked reads valid even before data
    // arrives. The getters then compute from zeros, so a temperature PID reads −40 until its first
    // payload.
    data_.assign(row->data_bytes, 0);
    name_en_ = row->name_en;
    name_pl_ = row->name_pl;
    format1_ = row->format1;
    unit1_ = row->unit1;
    format2_ = row->format2;
    unit2_ = row->unit2;
  }
}

// Takes the payload by value so that it can be moved into place. The bytes must be the data bytes
// alone, with A first, since every formula counts from index 0.
void TOBD_PID::SetData(std::vector<std::uint8_t> data) {
  // A payload of the wrong length is dropped without any report: the earlier bytes and has_data_
  // stay as they were. This check also keeps the buffer at the length the row promises.
  if (data.size() != data_.size()) return;
  data_ = std::move(data);
  has_data_ = true;
}

// True only for a mask with exactly one bit that is also set in the value. Clearing the lowest set
// bit with mask & (mask − 1) leaves 0 for a single bit: 0x08 & 0x07 is 0, while 0x0C & 0x0B is
// 0x08. A mask of 0 or of several bits therefore gives false whatever the value is.
bool TOBD_PID::IsBitSet(std::uint8_t value, std::uint8_t mask) {
  const bool singleBit = mask != 0 && (mask & (mask - 1)) == 0;
  return singleBit && (value & mask) != 0;
}

// The lenient read: a byte past the end counts as 0. This lets GetValue and GetValue2 form their
// words up front for every PID, including those with a single data byte.
std::uint8_t TOBD_PID::Byte(std::size_t index) const {
  return index < data_.size() ? data_[index] : 0;
}

// The strict read: at() throws std::out_of_range past the end. It serves the cases that rely on
// the byte being there, and with a buffer sized by Init for the current number it does not throw.
std::uint8_t TOBD_PID::CheckedByte(std::size_t index) const {
  return data_.at(index);
}

// Applies the row's formula to the stored bytes on each call; nothing is cached, so a new payload
// shows at once. Returns 0 for an unknown number, which cannot be told apart from a real reading
// of 0.
long double TOBD_PID::GetValue() const {
  const PidRow* row = FindRow(number_);
  if (row == nullptr) return 0.0L;
  const long double a = Byte(0);
  // The high byte comes first. It is computed before the formula is known, hence the lenient
  // reads: a one-byte PID gets a word with B = 0 and then does not use it.
  const long double word = 256.0L * Byte(0) + Byte(1);
  switch (row->value) {
    case Value::kPacked32: {
      // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a D of 0x80 or
      // more would be shifted into the sign bit. Bytes BE 1F A8 13 give 0x13A81FBE.
      const std::uint32_t packed = CheckedByte(0) | std::uint32_t{CheckedByte(1)} << 8 |
                                   std::uint32_t{CheckedByte(2)} << 16 | std::uint32_t{CheckedByte(3)} << 24;
      // Reinterprets the 32 bits as signed, so 0x80000000 becomes −2147483648.
      return static_cast<std::int32_t>(packed);
    }
    case Value::kLowFirstWord:
      // B is the high byte here: bytes 01 33 give 1 + 256 × 51 = 13057. The trouble code text does
      // not use this number; it reads the two bytes itself.
      return CheckedByte(0) + 256.0L * CheckedByte(1);
    case Value::kPercentOfA:
      // A = 255 gives exactly 100; A = 51 gives 20.
      return a * 100.0L / 255.0L;
    case Value::kTemperature:
      return a - 40.0L;
    case Value::kFuelTrim:
      return (a - 128.0L) * 100.0L / 128.0L;
    case Value::kFuelPressure:
      return a * 3.0L;
    case Value::kA:
      return a;
    case Value::kCodedA:
      return CheckedByte(0);
    case Value::kRpm:
      // Quarter steps: bytes 1A F8 make 6904, which gives 1726.
      return word / 4.0L;
    case Value::kTimingAdvance:
      return a / 2.0L - 64.0L;
    case Value::kAirFlow:
      return word / 100.0L;
    case Value::kOxygenVoltage:
      // A = 90 gives 0.45, and the top of the range is 1.275 at A = 255.
      return a * 0.005L;
    case Value::kBit0:
      return CheckedByte(0) & 0x01;
    case Value::kWord:
      return word;
    case Value::kRailPressure:
      return word * 10.0L / 128.0L;
    case Value::kDieselRailPressure:
      return word * 10.0L;
    case Value::kEquivalenceRatio:
      // A word of 0x8000 gives exactly 1; the largest word stays just below 2.
      return word / 32768.0L;
    case Value::kVapourPressure: {
      // The bytes are joined as unsigned 16 bits first, so that the next cast sees B's bits and
      // A's top bit as the sign. Bytes FF FC make 0xFFFC, which reads as −4 and gives −1 after the
      // division. Without the signed cast the same bytes would give 16383.
      const auto raw = static_cast<std::uint16_t>(CheckedByte(0) << 8 | Byte(1));
      return static_cast<std::int16_t>(raw) / 4.0L;
    }
    case Value::kCatalystTemperature:
      // Tenths of a degree, offset by 40: bytes 11 30 make 4400, which gives 440 − 40 = 400.
      return word / 10.0L - 40.0L;
    case Value::kModuleVoltage:
      return word / 1000.0L;
    case Value::kAbsoluteLoad:
      // Not limited to 100: a word of 255 gives 100 and the largest word gives 25700.
      return word * 100.0L / 255.0L;
    case Value::kAbsoluteVapourPressure:
      return word / 200.0L;
  }
  // Reached only by a value outside the enumeration, as every enumerator returns above. A new
  // enumerator needs its own case, or its PID reads 0.
  return 0.0L;
}

// The companion of GetValue for PIDs that carry two readings. It returns 0 both for an unknown
// number and for a PID without a second value, so a 0 alone does not show that a second reading
// exists.
long double TOBD_PID::GetValue2() const {
  const PidRow* row = FindRow(number_);
  if (row == nullptr) return 0.0L;
  // The second word starts at C, after the word GetValue reads. The lenient reads make it 0 for
  // PIDs of one or two bytes, which do not use it.
  const long double word2 = 256.0L * Byte(2) + Byte(3);
  switch (row->second) {
    case Second::kNone:
      return 0.0L;
    case Second::kShortTermTrim: {
      // B of 0xFF: the sensor is not used for the trim.
      const std::uint8_t b = CheckedByte(1);
      // The marker gives the same 0 as B = 0x80, so callers cannot tell an unused sensor from a
      // trim of zero. Otherwise B = 0xC0 gives 64 × 100 / 128 = 50.
      return b == 0xFF ? 0.0L : (b - 128.0L) * 100.0L / 128.0L;
    }
    case Second::kLambdaVoltage:
      // Bytes C D of 20 00 make 8192, which gives 1; the result stays below 8.
      return word2 / 8192.0L;
    case Second::kLambdaCurrent:
      // Centred on C = 0x80: C D of 80 00 gives 0, and 00 00 gives −128.
      return word2 / 256.0L - 128.0L;
  }
  return 0.0L;
}

// The common exit for numeric text. The value is narrowed from long double to double here, after
// all the arithmetic has been done in the wider type.
std::string TOBD_PID::Formatted(long double value, const std::string& format, char decimalSeparator) const {
  return vexo::FormatFloat(static_cast<double>(value), format, decimalSeparator);
}

// Chooses the text by the row's style. Numeric styles go through GetValue, GetValue2 and
// Formatted, and only they use decimalSeparator; the status styles read the bytes directly. Like
// the values, the text is built from zero bytes if no payload has been accepted yet.
std::string TOBD_PID::GetValueText(char decimalSeparator) const {
  const PidRow* row = FindRow(number_);
  // GetValue returns 0 for an unknown number, so this formats a zero with the format string that
  // Init has cleared.
  if (row == nullptr) return Formatted(GetValue(), format1_, decimalSeparator);
  switch (row->text) {
    case Text::kFormat1:
      return Formatted(GetValue(), format1_, decimalSeparator);
    case Text::kUnconfirmed:
      return Formatted(GetValue(), format1_, decimalSeparator) + " ???";
    case Text::kTwoValues:
      return Formatted(GetValue(), format1_, decimalSeparator) + "\n" +
             Formatted(GetValue2(), format2_, decimalSeparator);
    // Shows kPacked32 numbers, where D supplies the leading digits because A is the lowest byte:
    // bytes BE 1F A8 13 read 13A81FBE.
    case Text::kHex: {
      // A negative value shows its 32-bit two's complement.
      const auto whole = static_cast<std::int64_t>(std::trunc(GetValue()));
      char text[24];
      // The value is held in 64 bits here, so printing a negative one directly would give sixteen
      // digits with leading Fs. Cutting it to 32 bits first turns −2147483648 into 80000000. Other
      // values are padded to four digits only, so 1 shows as 0001.
      if (whole < 0) {
        std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(static_cast<std::uint32_t>(whole)));
      } else {
        std::snprintf(text, sizeof text, "%04llX", static_cast<unsigned long long>(whole));
      }
      return text;
    }
    case Text::kMonitorWithLamp:
    case Text::kMonitor: {
      const std::uint8_t a = CheckedByte(0);
      const std::uint8_t b = CheckedByte(1);
      const std::uint8_t c = CheckedByte(2);
      const std::uint8_t d = CheckedByte(3);
      std::string text;
      // The lamp prefix is the only difference between the two monitor styles. Only bit 7 of A is
      // read for it.
      if (row->text == Text::kMonitorWithLamp) text = IsBitSet(a, 0x80) ? "MIL=1 " : "MIL=0 ";
      text += "Tests avaible: ";
      for (int bit = 0; bit < 4; ++bit) {
        // B packs two groups: bit n says the test is available and bit n + 4 says it is
        // incomplete. With B = 0x11 the misfire test is listed as available and left out of the
        // complete list below.
        if (IsBitSet(b, Mask(bit))) text += kContinuousTests[bit];
      }
      for (int bit = 0; bit < 8; ++bit) {
        // C carries availability and D carries incompleteness with the same bit order, so one
        // table of names serves both loops.
        if (IsBitSet(c, Mask(bit))) text += kMonitorTests[bit];
      }
      text += "\nTests complete: ";
      for (int bit = 0; bit < 4; ++bit) {
        // The sense is inverted: a clear bit puts the test on the complete list.
        if (!IsBitSet(b, Mask(bit + 4))) text += kContinuousTests[bit];
      }
      for (int bit = 0; bit < 8; ++bit) {
        if (!IsBitSet(d, Mask(bit))) text += kMonitorTests[bit];
      }
      return text;
    }
    case Text::kTroubleCode: {
      const std::uint8_t a = CheckedByte(0);
      const std::uint8_t b = CheckedByte(1);
      // Two zero bytes mean that no code is stored; without this test they would be shown as
      // P0000.
      if (a == 0 && b == 0) return "";
      char text[16];
      // The top two bits of A pick the letter and the other six, with B, form four hexadecimal
      // digits. Bytes 01 33 give P0133, and C1 00 gives U0100. The mask keeps the letter bits out
      // of the digits.
      std::snprintf(text, sizeof text, "%c%02X%02X", kTroubleCodeLetters[a >> 6], static_cast<unsigned>(a & 0x3F),
                    static_cast<unsigned>(b));
      return text;
    }
    case Text::kFuelSystem:
      return HighestStatus(CheckedByte(0), kFuelSystemStates);
    case Text::kSecondaryAir:
      return HighestStatus(CheckedByte(0), kSecondaryAirStates);
    case Text::kSensorsTwoBanks:
    case Text::kSensorsFourBanks: {
      const std::uint8_t a = CheckedByte(0);
      // The eight bits of A are split into two banks of four or four banks of two, so banks times
      // sensors has to stay 8.
      const int perBank = row->text == Text::kSensorsTwoBanks ? 4 : 2;
      std::string text;
      for (int bank = 0; bank < 8 / perBank; ++bank) {
        if (bank > 0) text += "\n";
        text.append("Bank").append(std::to_string(bank + 1)).append(": ");
        for (int sensor = 0; sensor < perBank; ++sensor) {
          // The bank number times its size gives the first bit of the bank. With two banks, A =
          // 0x13 has bits 0, 1 and 4 set and gives "Bank1: S1S2" and "Bank2: S1". With four banks,
          // A = 0x09 gives S1 in bank 1 and S2 in bank 2. A bank without sensors still gets its
          // line.
          if (IsBitSet(a, Mask(bank * perBank + sensor))) text.append("S").append(std::to_string(sensor + 1));
        }
      }
      return text;
    }
    case Text::kStandard: {
      const std::uint8_t a = CheckedByte(0);
      // A counts from 1 and the table from 0, so A = 6 gives the entry at index 5. The range test
      // comes first because 0 and values above 13 have no entry; they give an empty text.
      return a >= 1 && a <= std::size(kStandards) ? kStandards[a - 1] : "";
    }
    case Text::kAuxiliaryInput:
      return std::string("Power Take Off (PTO) status") +
             (IsBitSet(CheckedByte(0), 0x01) ? "=1 (active)" : "=0 (not active)");
  }
  // Reached only by a style outside the enumeration; a new style without a case ends here with an
  // empty text.
  return "";
}

// Puts the units on two lines in the same order as the two-value text, so PID 0x14 gives Volts
// above %. The line break is also there for single-value PIDs, whose second line is empty.
std::string TOBD_PID::GetUnits() const {
  return unit1_ + "\n" + unit2_;
}
