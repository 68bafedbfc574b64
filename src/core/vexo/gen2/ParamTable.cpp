/*
 * Lays out the parameters of a generation-2 controller as constant data: each row joins a number,
 * a name and a kind with the numbers that kind needs, the packet that owns the parameter and a
 * list of set-up steps. Small constexpr builders write the steps, named arrays collect them by
 * parameter, and the rows refer to those arrays as spans, which stay valid because the arrays have
 * static storage. Compile-time checks guard the number order and the row count. One function hands
 * the finished table to the rest of the program as a read-only view.
 */
#include "core/vexo/gen2/ParamTable.h"

#include <iterator>

namespace vexo::gen2 {

namespace {
namespace param_rows {

// Maps one raw code to the value the parameter then holds. The two may differ: Code(6, 8) in the
// cylinders-per-coil table turns code 6 into the value 8. Both arguments are usually written as
// whole numbers, so swapping them still compiles and silently reverses the mapping.
constexpr SetupStep Code(int code, double value) {
  // The braces fill the step by position: operation, code, value, text. The other builders rely on
  // the same field order, so moving a field of the step type means changing all of them together.
  // A step without a text carries a null pointer there.
  return {SetupOp::kCode, code, value, nullptr};
}
// Every code from `first` to `last` decodes to the equal value.
constexpr SetupStep Codes(int first, int last) {
  // A step has just one integer field, which takes `first`, so the upper bound travels in the
  // value field as a double. Both ends belong to the range: Codes(0, 11) covers twelve codes,
  // matching the twelve injector texts numbered 0 to 11.
  return {SetupOp::kCodeRange, first, static_cast<double>(last), nullptr};
}
// The argument is a decoded value, not a raw code. The cylinder count uses Default(4), and 4 is
// what its code 3 decodes to; code 4 does not appear in that table at all.
constexpr SetupStep Default(double value) {
  return {SetupOp::kDefault, 0, value, nullptr};
}
// Carries no number of its own, so it is a constant rather than a builder. The cylinder count
// lists it next to a Default step, while the temperature and pressure sensor tables list it
// without one.
constexpr SetupStep kWriteDefault = {SetupOp::kWriteDefaultOnInvalid, 0, 0.0, nullptr};
// Ties a text key to a decoded value. The key is a name such as "Par101_V8", not wording meant for
// the screen. Since the step stores the bare pointer, the argument has to outlive the table, which
// string literals do.
constexpr SetupStep Key(double value, const char* key) {
  return {SetupOp::kKey, 0, value, key};
}
// Ties a finished text to a decoded value, for wording that needs no translation, such as type
// names and resistor values. It differs from Key in the operation alone, so picking the wrong
// builder compiles and turns a key into visible text or a text into a key.
constexpr SetupStep Literal(double value, const char* text) {
  return {SetupOp::kLiteral, 0, value, text};
}
// Kept apart from Value and Default by its operation, although all three store nothing but a
// number. The map lock is the one table that uses it, with 0.
constexpr SetupStep Forced(double value) {
  return {SetupOp::kForcedValue, 0, value, nullptr};
}
// Used once, to give parameter 1 the number 2. That row has no owner packet, so no request of the
// model is tied to it.
constexpr SetupStep Value(double value) {
  return {SetupOp::kValue, 0, value, nullptr};
}
// Holds no data; its presence in a list is the whole message. The pressure sensor kinds and the
// map lock end with it.
constexpr SetupStep kDisable = {SetupOp::kDisable, 0, 0.0, nullptr};

namespace setup {

// ---- set-up steps, by parameter -------------------------------------------

constexpr SetupStep kModelVersion[] = {Value(2.0)};
// Shared by the firmware model (30) and the bootloader model (45). Codes 0 to 10 stand for
// themselves and get no texts here, because TVXPar_ModelSterownika clears its texts and adds the
// model name for the current value when the board version changes. The rows pass 32 and 47 as the
// numbers of the board-version parameters to follow, so those numbers must stay in step with the
// rows that define them.
constexpr SetupStep kModelCodes[] = {Codes(0, 10)};
// Code 0 is the one code listed and there is no text, which suits row 31, a byte table of the kind
// without texts.
constexpr SetupStep kControllerType[] = {Code(0, 0)};
constexpr SetupStep kBootloaderControllerType[] = {Code(0, 0), Key(1, "Par31_V1")};
// Texts for the values 1 to 12 and 100 to 108; nothing between 13 and 99 has a key. Here the
// number after the V equals the value, so "Par80_V104" belongs to 104. Other tables count their
// keys differently, so the value has to be read from the first argument and not from the key.
constexpr SetupStep kErrorList[] = {Key(1, "Par80_V1"),     Key(2, "Par80_V2"),     Key(3, "Par80_V3"),
                                    Key(4, "Par80_V4"),     Key(5, "Par80_V5"),     Key(6, "Par80_V6"),
                                    Key(7, "Par80_V7"),     Key(8, "Par80_V8"),     Key(9, "Par80_V9"),
                                    Key(10, "Par80_V10"),   Key(11, "Par80_V11"),   Key(12, "Par80_V12"),
                                    Key(100, "Par80_V100"), Key(101, "Par80_V101"), Key(102, "Par80_V102"),
                                    Key(103, "Par80_V103"), Key(104, "Par80_V104"), Key(105, "Par80_V105"),
                                    Key(106, "Par80_V106"), Key(107, "Par80_V107"), Key(108, "Par80_V108")};
// Codes count up without a gap but the values skip 7: code 5 gives 6 and code 6 gives 8. The keys
// follow the values, so raw code 6 decodes to 8 and is shown with "Par101_V8". A key for the
// number 7 would match no value that these codes can produce.
constexpr SetupStep kCylindersPerCoil[] = {
    Code(0, 1),          Code(1, 2),          Code(2, 3),          Code(3, 4),          Code(4, 5),
    Code(5, 6),          Code(6, 8),          Key(1, "Par101_V1"), Key(2, "Par101_V2"), Key(3, "Par101_V3"),
    Key(4, "Par101_V4"), Key(5, "Par101_V5"), Key(6, "Par101_V6"), Key(8, "Par101_V8")};
// The code is one less than the number of cylinders: code 0 means 1 and code 3 means 4. The keys
// and the default are given in cylinders, so extending the list takes both a Code step and a Key
// step for the new count.
constexpr SetupStep kCylinderCount[] = {
    Default(4), kWriteDefault,       Code(0, 1),          Code(1, 2),          Code(2, 3),
    Code(3, 4), Key(1, "Par102_V1"), Key(2, "Par102_V2"), Key(3, "Par102_V3"), Key(4, "Par102_V4")};
// Each of the twelve values needs its own text, so widening the range calls for a new Literal as
// well. The explicit number binds a text to its value, not its place in the list. Values 3, 8 and
// 9 differ only in the resistance at the end of the text, which makes them easy to mix up.
constexpr SetupStep kInjectorType[] = {Codes(0, 11),
                                       Literal(0, "> 15 [Ohm]"),
                                       Literal(1, "MATRIX"),
                                       Literal(2, "KOLTEC"),
                                       Literal(3, "VALTEK TYPE 30/ RAIL IG 1/ QZ DELMO 01 (3 Ohm)"),
                                       Literal(4, "REG"),
                                       Literal(5, "ZAVOLI"),
                                       Literal(6, "BRC"),
                                       Literal(7, "KEIHIN"),
                                       Literal(8, "VALTEK TYPE 30/ RAIL IG 1/ QZ DELMO 01 (1 Ohm)"),
                                       Literal(9, "VALTEK TYPE 30/ RAIL IG 1/ QZ DELMO 01 (2 Ohm)"),
                                       Literal(10, "PlaniJet"),
                                       Literal(11, "MagicJet")};
// Values start at 0 but the key names start at 1, so value 2 is shown with "Par120_V3". The
// gas-level sensor, Renix and control-type tables are shifted by one in the same way.
constexpr SetupStep kLambdaKind[] = {Codes(0, 2), Key(0, "Par120_V1"), Key(1, "Par120_V2"), Key(2, "Par120_V3")};
// These codes are more than list positions: TVXPar_CzujnikPoziomuGazu_Rodzaj::IsRising looks at
// raw bit 1. Codes 0 (binary 00) and 1 (01) have it clear and count as rising, codes 2 (10) and 3
// (11) have it set and do not. Renumbering the entries would therefore change the direction the
// LED threshold dialog shows, not just the text.
constexpr SetupStep kGasLevelSensorKind[] = {Codes(0, 3), Key(0, "Par160_V1"), Key(1, "Par160_V2"), Key(2, "Par160_V3"),
                                             Key(3, "Par160_V4")};
// Used by both the reducer sensor (161) and the gas sensor (162), so an edit here changes both
// choices. If the two ever need different lists, one of the rows must get an array of its own.
constexpr SetupStep kTemperatureSensorKind[] = {kWriteDefault,
                                                Codes(0, 7),
                                                Literal(0, "CT-10K"),
                                                Literal(1, "???"),
                                                Literal(2, "CT-1K7"),
                                                Literal(3, "CT-4K5"),
                                                Literal(4, "CT-LM-5K"),
                                                Literal(5, "CT-LE-4K7"),
                                                Literal(6, "ZAVOLI ZETA"),
                                                Literal(7, "KOLTEC")};
// Code 4 is the single choice, decoding to 4 with one text. The gas sensor (163) and the manifold
// sensor (164) share the list, though each is sent by its own packet.
constexpr SetupStep kPressureSensorKind[] = {kWriteDefault, Code(4, 4), Literal(4, "PS-01 / PS-02"), kDisable};
// Row 170 is one bit wide, so the range 0 to 1 covers everything that can arrive.
constexpr SetupStep kRenixInjectors[] = {Codes(0, 1), Key(0, "Par170_V1"), Key(1, "Par170_V2")};
// The texts read 5 and 12, but the parameter holds 0 or 1. Code that wants to know whether the
// stronger setting is chosen has to compare with 1; a comparison with 12 would not match.
constexpr SetupStep kStrongRpmSignal[] = {Codes(0, 1), Literal(0, "5"), Literal(1, "12")};
// The numbering runs against that of the neighbouring tables: "Par173_V1" belongs to 1 and
// "Par173_V2" to 0. Sorting the keys into the usual order would swap the two texts on screen.
constexpr SetupStep kTurboEngine[] = {Key(1, "Par173_V1"), Key(0, "Par173_V2")};
// Belongs to row 176, which still names an owner packet of its own even though its value is forced
// to 0 here.
constexpr SetupStep kLockMap[] = {Forced(0), kDisable};
// The keys carry no parameter number, which lets rows 177, 220 and 224 share them. A change of
// wording for one of these switches needs a separate array, or the other two change with it.
constexpr SetupStep kNoYes[] = {Key(0, "ParCustom2_No"), Key(1, "ParCustom3_Yes")};
// Two values without texts, for the one-bit rows 222 and 225.
constexpr SetupStep kCodesZeroOne[] = {Codes(0, 1)};
constexpr SetupStep kInjectorControlType[] = {Key(0, "Par223_V1"), Key(1, "Par223_V2"), Key(2, "Par223_V3")};

// The error flags: one key each, for the value 1.
#define VEXO_ERROR_FLAG_KEY(n) constexpr SetupStep kErrorFlag##n[] = {Key(1, "Par" #n "_V1")};
// The number is used twice: pasted into the array name and turned into a string that joins its
// neighbours, so 1500 yields kErrorFlag1500 with the key "Par1500_V1". The argument must be a
// plain number, since the preprocessor does not expand a macro name used this way. A new flag
// needs a line here and a matching row in the table, where the error flags pass 1 as their kind
// argument while the other single-bit rows pass 0.
VEXO_ERROR_FLAG_KEY(1500)
VEXO_ERROR_FLAG_KEY(1501)
VEXO_ERROR_FLAG_KEY(1502)
VEXO_ERROR_FLAG_KEY(1503)
VEXO_ERROR_FLAG_KEY(1504)
VEXO_ERROR_FLAG_KEY(1505)
VEXO_ERROR_FLAG_KEY(1506)
VEXO_ERROR_FLAG_KEY(1507)
VEXO_ERROR_FLAG_KEY(1508)
VEXO_ERROR_FLAG_KEY(1509)
VEXO_ERROR_FLAG_KEY(1510)
VEXO_ERROR_FLAG_KEY(1511)
VEXO_ERROR_FLAG_KEY(1521)
VEXO_ERROR_FLAG_KEY(1522)
VEXO_ERROR_FLAG_KEY(1523)
VEXO_ERROR_FLAG_KEY(1524)
VEXO_ERROR_FLAG_KEY(1525)
VEXO_ERROR_FLAG_KEY(1526)
VEXO_ERROR_FLAG_KEY(1527)
VEXO_ERROR_FLAG_KEY(1528)
#undef VEXO_ERROR_FLAG_KEY

}  // namespace setup

// An empty list for rows that need no set-up steps. It is not the same as P::kNone, which stands
// in the column before it and means that no packet owns the parameter; a row ending in "P::kNone,
// kNone" says both. Kind names are used unqualified in the rows, so the step arrays stay in their
// own namespace: kGasLevelSensorKind, for one, is both a kind and an array.
constexpr std::span<const SetupStep> kNone;

using enum ParamKind;
using P = Packet;

// The working-time counters count seconds up to 2^32.
constexpr double kCounterMax = 4294967296.0;

// clang-format off
constexpr ParamRow kParams[] = {
// ---- identity ----
    {1,  "Wersja TVirtualVexo", kOneByte, {0, 255, 1}, P::kNone, setup::kModelVersion},
    {13, "Par_Sterownik_NumerSeryjny", kByteArray, {16, 1, 0, 255}, P::kNone, kNone},
    {15, "Par_Sterownik_IloscResetowOdOstatniegoPolaczenia", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {20, "Par_Sterownik_KodPolaczenia", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {21, "Par_Sterownik_KodPolaczeniaStartowy", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {30, "Par_InfoOFirmware_ModelSterownika", kControllerModel, {32}, P::kNone, setup::kModelCodes},
    {31, "Par_InfoOFirmware_TypSterownika", kByteTable, {}, P::kNone, setup::kControllerType},
    {32, "Par_InfoOFirmware_WersjaPlytki", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {35, "Par_InfoOFirmware_CzasKompilacjiFirmware_Rok", kTwoByte, {0, 5000, 1}, P::kNone, kNone},
    {36, "Par_InfoOFirmware_CzasKompilacjiFirmware_Miesiac", kOneByte, {1, 12, 1}, P::kNone, kNone},
    {37, "Par_InfoOFirmware_CzasKompilacjiFirmware_Dzien", kOneByte, {1, 31, 1}, P::kNone, kNone},
    {38, "Par_InfoOFirmware_CzasKompilacjiFirmware_Godzina", kOneByte, {1, 24, 1}, P::kNone, kNone},
    {39, "Par_InfoOFirmware_CzasKompilacjiFirmware_Minuta", kOneByte, {0, 60, 1}, P::kNone, kNone},
    {40, "Par_InfoOFirmware_CzasKompilacjiFirmware_Sekunda", kOneByte, {0, 60, 1}, P::kNone, kNone},
    {41, "Par_InfoOFirmware_MajorFirmwareVersion", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {42, "Par_InfoOFirmware_MinorFirmwareVersion", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {45, "Par_InfoOBootloader_ModelSterownika", kControllerModel, {47}, P::kNone, setup::kModelCodes},
    {46, "Par_InfoOBootloader_TypSterownika", kByteTableWithTexts, {}, P::kNone, setup::kBootloaderControllerType},
    {47, "Par_InfoOBootloader_WersjaPlytki", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {48, "Par_InfoOBootloader_WykonanieIloscCylindrow", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {50, "Par_InfoOBootloader_CzasKompilacjiFirmware_Rok", kTwoByte, {0, 5000, 1}, P::kNone, kNone},
    {51, "Par_InfoOBootloader_CzasKompilacjiFirmware_Miesiac", kOneByte, {1, 12, 1}, P::kNone, kNone},
    {52, "Par_InfoOBootloader_CzasKompilacjiFirmware_Dzien", kOneByte, {1, 31, 1}, P::kNone, kNone},
    {53, "Par_InfoOBootloader_CzasKompilacjiFirmware_Godzina", kOneByte, {1, 24, 1}, P::kNone, kNone},
    {54, "Par_InfoOBootloader_CzasKompilacjiFirmware_Minuta", kOneByte, {1, 60, 1}, P::kNone, kNone},
    {55, "Par_InfoOBootloader_CzasKompilacjiFirmware_Sekunda", kOneByte, {1, 60, 1}, P::kNone, kNone},
    {56, "Par_InfoOBootloader_MajorFirmwareVersion", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {57, "Par_InfoOBootloader_MinorFirmwareVersion", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {58, "Par_InfoOBootloader_RequiredWinMajorVersion", kOneByte, {0, 255, 1}, P::kNone, kNone},
    {80, "Par_Bledy_ListaBledowZarejestrowanychWczesniej", kErrorListWithTexts, {40}, P::kNone, setup::kErrorList},
// ---- settings ----
    {101, "Par_Silnik_IloscCylindrowNaCewke", kByteTableWithTexts, {}, P::kCylindersPerCoil, setup::kCylindersPerCoil},
    {102, "Par_Silnik_IloscCylindrow", kByteTableWithTexts, {}, P::kCylinderCount, setup::kCylinderCount},
    {103, "Par_ZaworLPG_ProgObrotowPrzelaczeniaNaGaz", kWeightedBytePair, {0, 7000, 1, 100}, P::kGasRpmThreshold, kNone},
    {104, "Par_ZaworLPG_MaxObrotyLPG", kWeightedBytePair, {0, 20000, 1, 100}, P::kMaxGasRpm, kNone},
    {105, "Par_ZaworLPG_ProgTemperaturyReduktora", kSignedByte, {15, 100, 1}, P::kReducerTemperatureThreshold, kNone},
    {106, "Par_Kalibracja_CisnienieRobocze", kOneByte, {0, 2.55, 0.01}, P::kWorkingPressure, kNone},
    {107, "Par_ZaworLPG_MinimalneCisnienie", kOneByte, {0.3, 2.55, 0.01}, P::kMinimumPressure, kNone},
    {108, "Par_ZaworLPG_CzasWylPrzyBledzieCisnienia", kOneByte, {0, 1500, 10}, P::kPressureErrorOffTime, kNone},
    {109, "Par_ZaworLPG_CzasPrzelaczeniaNaGazPoUruchom", kTwoByte, {2, 1000, 0.5}, P::kSwitchToGasDelay, kNone},
    {110, "Par_Wtrysk_CzasPomiedzyPrzelaczeniemKolejnegoWtr", kOneByte, {0, 2550, 10}, P::kInjectorSwitchInterval, kNone},
    {111, "Par_Wtrysk_CzasOtwarciaOrazZamknieciaWtr", kOneByte, {0, 25.5, 0.1}, P::kInjectorOpenCloseTime, kNone},
    {112, "Par_Wtrysk_RodzajWtr", kByteTableWithTexts, {}, P::kInjectorType, setup::kInjectorType},
    {115, "Par_Wtrysk_CzasDoWylaczeniaKolejWtrGazPrzyBledzieCisnienia", kOneByte, {0, 2550, 10}, P::kSuccessiveInjectorsOffDelay, kNone},
    {116, "Par_Wtrysk_CzasRozpoczeciaOgraniczenia", kOneByte, {0, 25.5, 0.1}, P::kLimitationStartTime, kNone},
    {117, "Par_ZaworLPG_MinObrotyLPG", kWeightedBytePair, {0, 20000, 1, 100}, P::kMinGasRpm, kNone},
    {118, "Par_ZaworLPG_MinTemperaturaGazu", kSignedByte, {-30, 100, 1}, P::kMinGasTemperature, kNone},
    {119, "Par_Wtrysk_WypelnienieOgraniczeniaWtr", kOneByte, {0, 100, 0.392}, P::kLimitationDuty, kNone},
    {120, "Par_Sonda_LambdaRodzaj", kByteTableWithTexts, {}, P::kLambdaKind, setup::kLambdaKind},
    {121, "Par_Silnik_ProgDetekcjiObrotow", kOneByte, {0, 15, 0.058823}, P::kRpmDetectionThreshold, kNone},
    {150, "Par_Centralka_ProgLED1", kOneByte, {0, 5.1, 0.02}, P::kLedThresholds, kNone},
    {151, "Par_Centralka_ProgLED2", kOneByte, {0, 5.1, 0.02}, P::kLedThresholds, kNone},
    {152, "Par_Centralka_ProgLED3", kOneByte, {0, 5.1, 0.02}, P::kLedThresholds, kNone},
    {153, "Par_Centralka_ProgLED4", kOneByte, {0, 5.1, 0.02}, P::kLedThresholds, kNone},
    {160, "Par_CzujnikPoziomuGazu_Rodzaj", kGasLevelSensorKind, {8}, P::kLedThresholds, setup::kGasLevelSensorKind},
    {161, "Par_CzujnikTempReduktora_Rodzaj", kByteTableWithTexts, {}, P::kReducerSensorKind, setup::kTemperatureSensorKind},
    {162, "Par_CzujnikTempGazu_Rodzaj", kByteTableWithTexts, {}, P::kGasTemperatureSensorKind, setup::kTemperatureSensorKind},
    {163, "Par_CzujnikCisnienia_RodzajCzujnikaGazu", kByteTableWithTexts, {}, P::kGasPressureSensorKind, setup::kPressureSensorKind},
    {164, "Par_CzujnikCisnienia_RodzajCzujnikaKolektora", kByteTableWithTexts, {}, P::kManifoldSensorKind, setup::kPressureSensorKind},
    {170, "Par_Wtrysk_WtrBenzTypuRenix", kMultiBitWithTexts, {1}, P::kRenixInjectors, setup::kRenixInjectors},
    {171, "Par_Silnik_SilnySygnalObrotow", kMultiBitWithTexts, {1}, P::kStrongRpmSignal, setup::kStrongRpmSignal},
    {172, "Par_Wtrysk_PrzelaczanieSynchroniczne", kBit, {0}, P::kInjectorActivity, kNone},
    {173, "Par_Silnik_SilnikTurbo", kBitWithTexts, {0}, P::kTurboEngine, setup::kTurboEngine},
    {174, "Par_Kalibracja_SterownikSkalibrowany", kBit, {0}, P::kNone, kNone},
    {175, "Par_Bledy_SygnalCiagly", kBit, {0}, P::kContinuousErrorSignal, kNone},
    {176, "Par_Mapa_BlokujMape", kBit, {0}, P::kLockMap, setup::kLockMap},
    {177, "Par_Wtrysk_WtrBenzSterPlusem", kBitWithTexts, {0}, P::kPetrolInjectorsByPlus, setup::kNoYes},
    {180, "Par_Kalibracja_CzasWtrysku", kOneByte, {0, 25.5, 0.1}, P::kNone, kNone},
    {181, "Par_Kalibracja_Mnoznik", kOneByte, {0, 2.55, 0.01}, P::kNone, kNone},
    {182, "Par_Kalibracja_TemperaturaGazu", kSignedByte, {-128, 127, 1}, P::kNone, kNone},
    {183, "Par_Kalibracja_HisterezaCzasuWtrysku", kOneByte, {0.1, 25.5, 0.1}, P::kNone, kNone},
    {185, "Par_Kalibracja_CmdStartKalibracji", kCommand, {}, P::kStartCalibration, kNone},
    {187, "Par_Kalibracja_CmdPrzerwanieKalibracji", kCommand, {}, P::kAbortCalibration, kNone},
    {189, "Par_Kalibracja_CmdKoniecKalibracji", kCommand, {}, P::kEndCalibration, kNone},
    {220, "Par_ZaworLPG_WylaczPrzyPierwszymBledCis", kBitWithTexts, {0}, P::kOffAtFirstPressureError, setup::kNoYes},
    {221, "Par_Butla_PaliwoCNG", kBit, {0}, P::kCngFuel, kNone},
    {222, "Par_Wtrysk_OgrPraduWtryskiwacza", kMultiBitWithTexts, {1}, P::kNone, setup::kCodesZeroOne},
    {223, "Par_Wtrysk_RodzajSterowania", kByteTableWithTexts, {}, P::kInjectorControlType, setup::kInjectorControlType},
    {224, "Par_Wtrysk_PodgrzewaczWtrGazowych_Wlaczony", kMultiBitWithTexts, {1}, P::kHeaterOn, setup::kNoYes},
    {225, "Par_Wtrysk_PodgrzewaczWtrGazowych_Pracuje", kMultiBit, {1}, P::kNone, setup::kCodesZeroOne},
    {226, "Par_Wtrysk_PodgrzewaczWtrGazowych_CzasPodgrzewania", kOneByte, {0, 25.5, 0.1}, P::kHeaterTime, kNone},
    {300, "Par_Wtrysk_KorekcjaWtrGazowego1", kInjectorCorrection, {}, P::kInjectorCorrections, kNone},
    {301, "Par_Wtrysk_KorekcjaWtrGazowego2", kInjectorCorrection, {}, P::kInjectorCorrections, kNone},
    {302, "Par_Wtrysk_KorekcjaWtrGazowego3", kInjectorCorrection, {}, P::kInjectorCorrections, kNone},
    {303, "Par_Wtrysk_KorekcjaWtrGazowego4", kInjectorCorrection, {}, P::kInjectorCorrections, kNone},
    {304, "Par_Wtrysk_KorekcjaWtrGazowego5", kInjectorCorrection, {}, P::kInjectorCorrections, kNone},
    {305, "Par_Wtrysk_KorekcjaWtrGazowego6", kInjectorCorrection, {}, P::kInjectorCorrections, kNone},
    {306, "Par_Wtrysk_KorekcjaWtrGazowego7", kInjectorCorrection, {}, P::kInjectorCorrections, kNone},
    {307, "Par_Wtrysk_KorekcjaWtrGazowego8", kInjectorCorrection, {}, P::kInjectorCorrections, kNone},
    {405, "Par_MapaMnoznika", kByteArray, {256, 0.01, 0, 2.55}, P::kMultiplierMap, kNone},
    {450, "Par_MapaMnoznikaPunkt1", kOneByte, {0, 25.5, 0.1}, P::kMultiplierMapPoints, kNone},
    {451, "Par_MapaMnoznikaPunkt2", kOneByte, {0, 25.5, 0.1}, P::kMultiplierMapPoints, kNone},
    {452, "Par_MapaMnoznikaPunkt3", kOneByte, {0, 25.5, 0.1}, P::kMultiplierMapPoints, kNone},
    {453, "Par_MapaMnoznikaPunkt4", kOneByte, {0, 25.5, 0.1}, P::kMultiplierMapPoints, kNone},
    {454, "Par_MapaMnoznikaPunkt5", kOneByte, {0, 25.5, 0.1}, P::kMultiplierMapPoints, kNone},
    {455, "Par_MapaMnoznikaPunkt6", kOneByte, {0, 25.5, 0.1}, P::kMultiplierMapPoints, kNone},
    {456, "Par_MapaMnoznikaPunkt7", kOneByte, {0, 25.5, 0.1}, P::kMultiplierMapPoints, kNone},
    {457, "Par_MapaMnoznikaPunkt8", kOneByte, {0, 25.5, 0.1}, P::kMultiplierMapPoints, kNone},
    {458, "Par_MapaMnoznikaPunkt9", kOneByte, {0, 25.5, 0.1}, P::kMultiplierMapPoints, kNone},
    {459, "Par_MapaMnoznikaPunkt10", kOneByte, {0, 25.5, 0.1}, P::kMultiplierMapPoints, kNone},
// ---- information area ----
    {0,   nullptr, kFourByte, {0, kCounterMax, 0.5}, P::kInformationArea, kNone},
    {600, "Par_Sterownik_CzasPracyBenzyna - format HHMMSS", kSecondsAsHhmmss, {0}, P::kNone, kNone},
    {0,   nullptr, kFourByte, {0, kCounterMax, 0.5}, P::kInformationArea, kNone},
    {601, "Par_Sterownik_CzasPracyGaz - format HHMMSS", kSecondsAsHhmmss, {0}, P::kNone, kNone},
    {0,   nullptr, kFourByte, {0, kCounterMax, 0.5}, P::kInformationArea, kNone},
    {602, "Par_Sterownik_CzasPracyBenzynaDoOstPol - format HHMMSS", kSecondsAsHhmmss, {0}, P::kNone, kNone},
    {0,   nullptr, kFourByte, {0, kCounterMax, 0.5}, P::kInformationArea, kNone},
    {603, "Par_Sterownik_CzasPracyGazDoOstPol - format HHMMSS", kSecondsAsHhmmss, {0}, P::kNone, kNone},
    {0,   nullptr, kFourByte, {0, kCounterMax, 0.5}, P::kInformationArea, kNone},
    {604, "Par_Sterownik_CzasPrzegladu - format HHMMSS", kSecondsAsHhmmss, {0}, P::kNone, kNone},
    {610, "Par_Sterownik_DataPierwszegoTestu", kTimeArea, {}, P::kInformationArea, kNone},
    {611, "Par_Sterownik_DataOstatniegoTestu", kTimeArea, {}, P::kInformationArea, kNone},
    {612, "Par_Sterownik_DataPierwszegoPolZPC", kTimeArea, {}, P::kInformationArea, kNone},
    {613, "Par_Sterownik_DataOstatniegoPolZPC", kWriteLockedTimeArea, {}, P::kInformationArea, kNone},
    {614, "Par_Sterownik_DataPierwszejModUst", kTimeArea, {}, P::kInformationArea, kNone},
    {615, "Par_Sterownik_NieznanaModUst", kTimeArea, {}, P::kInformationArea, kNone},
    {620, "Par_Sterownik_ListModUstawien_Modyfikacja1", kTimeArea, {}, P::kInformationArea, kNone},
    {621, "Par_Sterownik_ListModUstawien_Modyfikacja2", kTimeArea, {}, P::kInformationArea, kNone},
    {622, "Par_Sterownik_ListModUstawien_Modyfikacja3", kTimeArea, {}, P::kInformationArea, kNone},
    {623, "Par_Sterownik_ListModUstawien_Modyfikacja4", kTimeArea, {}, P::kInformationArea, kNone},
    {624, "Par_Sterownik_ListModUstawien_Modyfikacja5", kTimeArea, {}, P::kInformationArea, kNone},
    {630, "Par_Sterownik_CzasPrzegladu_Wlaczony", kBit, {0}, P::kInformationArea, kNone},
    {631, "Par_Sterownik_BylBladObszaruInfo", kBit, {0}, P::kNone, kNone},
    {640, "Par_Sterownik_KodMarki", kOneByte, {0, 255, 1}, P::kInformationArea, kNone},
// ---- live values ----
    {1001, "Par_Wtrysk_CzasWtrBenz1", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1002, "Par_Wtrysk_CzasWtrBenz2", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1003, "Par_Wtrysk_CzasWtrBenz3", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1004, "Par_Wtrysk_CzasWtrBenz4", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1005, "Par_Wtrysk_CzasWtrBenz5", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1006, "Par_Wtrysk_CzasWtrBenz6", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1007, "Par_Wtrysk_CzasWtrBenz7", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1008, "Par_Wtrysk_CzasWtrBenz8", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1010, "Par_Wtrysk_CzasWtrBenzOgolny", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1021, "Par_Wtrysk_CzasWtrGazu1", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1022, "Par_Wtrysk_CzasWtrGazu2", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1023, "Par_Wtrysk_CzasWtrGazu3", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1024, "Par_Wtrysk_CzasWtrGazu4", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1025, "Par_Wtrysk_CzasWtrGazu5", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1026, "Par_Wtrysk_CzasWtrGazu6", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1027, "Par_Wtrysk_CzasWtrGazu7", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1028, "Par_Wtrysk_CzasWtrGazu8", kTwoByte, {0, 99, 0.1}, P::kNone, kNone},
    {1030, "Par_Silnik_Obroty", kWeightedBytePair, {0, 25500, 1, 100}, P::kNone, kNone},
    {1040, "Par_Sonda_Lambda1Napiecie", kOneByte, {0, 10, 0.0196}, P::kNone, kNone},
    {1041, "Par_Sonda_Lambda2Napiecie", kOneByte, {0, 10, 0.0196}, P::kNone, kNone},
    {1050, "Par_CzujnikCisnienia_CisnienieGazu", kTwoByte, {0, 99.99, 0.01}, P::kNone, kNone},
    {1051, "Par_CzujnikCisnienia_CisnienieWKolektorze", kTwoByte, {0, 99.99, 0.01}, P::kNone, kNone},
    {1061, "Par_Wtrysk_AktywnoscWtrGazowego1", kInjectorActivity, {0}, P::kInjectorActivity, kNone},
    {1062, "Par_Wtrysk_AktywnoscWtrGazowego2", kInjectorActivity, {0}, P::kInjectorActivity, kNone},
    {1063, "Par_Wtrysk_AktywnoscWtrGazowego3", kInjectorActivity, {0}, P::kInjectorActivity, kNone},
    {1064, "Par_Wtrysk_AktywnoscWtrGazowego4", kInjectorActivity, {0}, P::kInjectorActivity, kNone},
    {1065, "Par_Wtrysk_AktywnoscWtrGazowego5", kInjectorActivity, {0}, P::kInjectorActivity, kNone},
    {1066, "Par_Wtrysk_AktywnoscWtrGazowego6", kInjectorActivity, {0}, P::kInjectorActivity, kNone},
    {1067, "Par_Wtrysk_AktywnoscWtrGazowego7", kInjectorActivity, {0}, P::kInjectorActivity, kNone},
    {1068, "Par_Wtrysk_AktywnoscWtrGazowego8", kInjectorActivity, {0}, P::kInjectorActivity, kNone},
    {1070, "Par_Kalibracja_MnoznikAktualny", kOneByte, {0, 25.5, 0.01}, P::kNone, kNone},
    {1080, "Par_Sterownik_NapiecieZasilania", kOneByte, {0, 16, 0.065}, P::kNone, kNone},
    {1090, "Par_CzujnikPoziomuGazu_Napiecie", kOneByte, {0, 5.1, 0.02}, P::kNone, kNone},
    {1091, "Par_CzujnikPoziomuGazu_SzybkiOdczyt", kBit, {0}, P::kFastGasLevelReading, kNone},
    {1100, "Par_Centralka_PrzedzialLEDPoziomuPaliwa", kOneByte, {0, 4, 1}, P::kNone, kNone},
    {1110, "Par_CzujnikTempReduktora_Wartosc", kSignedByte, {-128, 127, 1}, P::kNone, kNone},
    {1111, "Par_CzujnikTempGazu_Wartosc", kSignedByte, {-128, 127, 1}, P::kNone, kNone},
    {1200, "Par_Mapa_MapaBenzyny_Aktualizacja", kMultiPointMap, {5, 1, 0.1}, P::kNone, kNone},
    {1201, "Par_Mapa_MapaBenzyny_MoznaAproksymowac", kBit, {0}, P::kNone, kNone},
    {1202, "Par_Mapa_MapaGazu_Aktualizacja", kMultiPointMap, {5, 1, 0.1}, P::kNone, kNone},
    {1203, "Par_Mapa_MapaGazu_MoznaAproksymowac", kBit, {0}, P::kNone, kNone},
    {1204, "Par_Mapa_MapaBenzyny_CmdKasuj", kCommand, {}, P::kErasePetrolMap, kNone},
    {1205, "Par_Mapa_MapaGazu_CmdKasuj", kCommand, {}, P::kEraseGasMap, kNone},
    {1210, "Par_MapaKorekcjiOdObrotow", kByteArrayWithOffset, {338, -99.955, 0.78125, -100, 100}, P::kRpmCorrectionMap, kNone},
    {1211, "Par_MapaKorekcjiOdTemperatury", kByteArrayWithOffset, {26, -128, 1, -100, 100}, P::kTemperatureCorrectionMap, kNone},
    {1215, "Par_MapaKorekcjiOdTemperatury_PunktyZaczepienia", kByteArrayWithOffset, {5, -128, 1, -128, 100}, P::kTemperatureCorrectionMap, kNone},
    {1300, "Par_Stacyjka_Przekrecona", kBitWithReportedCopy, {0}, P::kNone, kNone},
    {1301, "Par_Silnik_Pracuje", kBit, {0}, P::kNone, kNone},
    {1310, "Par_ZaworLPG_Otwarty", kBitWithReportedCopy, {0}, P::kInjectorActivity, kNone},
    {1311, "Par_Bledy_BladSterownika", kBit, {0}, P::kNone, kNone},
    {1312, "Par_ZaworLPG_PracaAutomatyczna", kBit, {0}, P::kNone, kNone},
// ---- error flags ----
    {1500, "Par_Bledy_BladWtryskiwacza", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1500},
    {1501, "Par_Bledy_BladCzasuWtryskuGazu", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1501},
    {1502, "Par_Bledy_BladNapiecia", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1502},
    {1503, "Par_Bledy_BladPrzekroczoneMaxCisnienie", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1503},
    {1504, "Par_Bledy_BladPonizejMinCisnienia", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1504},
    {1505, "Par_Bledy_BladNapiecieStacyjki", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1505},
    {1506, "Par_Bledy_BladBrakSygnaluWtrBenz", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1506},
    {1507, "Par_Bledy_BladBrakSterowaniaSterSamoch", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1507},
    {1508, "Par_Bledy_BladBrakDanych", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1508},
    {1509, "Par_Bledy_BladNapiecieZasilaniaZaNiskieDoGazu", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1509},
    {1510, "Par_Bledy_BladCzasow", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1510},
    {1511, "Par_Bledy_BladBrakPrzegladu", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1511},
    {1521, "Par_Bledy_BladWtryskiwacza1", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1521},
    {1522, "Par_Bledy_BladWtryskiwacza2", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1522},
    {1523, "Par_Bledy_BladWtryskiwacza3", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1523},
    {1524, "Par_Bledy_BladWtryskiwacza4", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1524},
    {1525, "Par_Bledy_BladWtryskiwacza5", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1525},
    {1526, "Par_Bledy_BladWtryskiwacza6", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1526},
    {1527, "Par_Bledy_BladWtryskiwacza7", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1527},
    {1528, "Par_Bledy_BladWtryskiwacza8", kBitWithTexts, {1}, P::kClearErrors, setup::kErrorFlag1528},
};
// clang-format on

constexpr bool NumbersAscend() {
  // Starting at 0 also demands that the first numbered row be at least 1, as 0 is reserved for
  // rows without a number.
  int last = 0;
  for (const ParamRow& row : kParams) {
    // Working-time counters have number 0 and a null name. Skipping them leaves `last` untouched,
    // so 600 is compared with 459 and 601 with 600. It also means that a counter row moved to
    // another place goes unnoticed here, although each one now stands directly before the row that
    // shows it as HHMMSS.
    if (row.number == 0) continue;
    // Equal numbers fail as well as falling ones, so the check rules out duplicates too: 177
    // followed by 177 gives false, 177 followed by 180 passes.
    if (row.number <= last) return false;
    last = row.number;
  }
  return true;
}
// A row added in the wrong place stops the build instead of upsetting the registration at run
// time. A new parameter 178, for example, has to go between 177 and 180, whatever group it belongs
// to by meaning.
static_assert(NumbersAscend(), "the model registers in ascending number order");
// Catches a row lost or doubled during editing, including the unnumbered ones the order check
// passes over. The commands are 185, 187, 189, 1204 and 1205. Adding a row on purpose means
// raising the total and correcting the message.
static_assert(std::size(kParams) == 194, "184 parameters, 5 commands and 5 working-time counters");

}  // namespace param_rows
}  // namespace

// Rows are found by their number, not by their index: index 1 holds parameter 13. The meaning of
// the kind arguments depends on the kind; for one-byte rows they run minimum, maximum, step, as in
// 0, 2.55, 0.01, where 255 steps of 0.01 reach 2.55. Other code relies on the numbers: request
// items address parameters by them, and the injector-activity kind looks up the gas valve as 1310.
// Renumbering that row alone would leave the kind without its valve.
std::span<const ParamRow> ParamTable() {
  // The array converts to a span that carries its length, so nothing is copied and the view
  // remains usable for the life of the program. A caller that reads names has to expect null on
  // the five counter rows.
  return param_rows::kParams;
}

}  // namespace vexo::gen2
