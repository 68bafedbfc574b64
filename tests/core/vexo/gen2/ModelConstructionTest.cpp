// The generation-2 model as its constructor builds it: what is registered,
// what is disabled, the request of every packet for a model whose values are
// all zero, their transmission settings, and the settings block carrying the
// settings part of the memory image byte for byte.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/vexo/gen2/ModelTestSupport.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/NumericParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/protocol2/VXInstrukcjaIOS.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/gen2/MemoryImage.h"
#include "core/vexo/gen2/ParamTable.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

namespace {

using vexo::gen2::Packet;
using vexo2_test::Bytes;
using vexo2_test::Expand;
using vexo2_test::Hex;

// Each test gets its own freshly constructed model, so values decoded or commands queued in one
// test can't reach the next. Add tests that change the model without any clean-up.
class Vexo2ModelConstructionTest : public ::testing::Test {
 protected:
  // The port pointer is null, so nothing is transmitted. The tests read packets, requests and
  // queues straight from the model, and no controller answer ever alters a value.
  TVexo_v2 model_{boost::shared_ptr<TAVirtualVexoCommPort>(), ""};
};

TEST_F(Vexo2ModelConstructionTest, RegistersTheTableNumbersAndDisablesThreeOfThem) {
  std::vector<int> registered;
  std::vector<int> hidden;
  for (int number = 0; number < 10000; ++number) {
    TAVirtualVexoParamHandler* handler = nullptr;
    // Handler, state and name start afresh for each number, so a lookup that leaves them untouched
    // can't pass on the previous number's result.
    char state = 0;
    std::string name;
    bool taken = false;
    model_.GetParamInfo(number, handler, state, name, taken);
    if (state != TVirtVexoParamBucket::kStateRegistered) continue;
    registered.push_back(number);
    // A disabled parameter is one that GetParamInfo still reports as registered while ParamExists
    // denies it.
    if (!model_.ParamExists(number)) hidden.push_back(number);
  }
  // The disabled numbers are counted too, because they are stored before the ParamExists check:
  // 189 registered, 186 of them visible.
  EXPECT_EQ(registered.size(), 189u);
  EXPECT_EQ(hidden, (std::vector<int>{163, 164, 176}));
  // The commands are registered beside the parameters.
  for (int command : {185, 187, 189, 1204, 1205}) {
    TAVirtualVexoCommandHandler* handler = nullptr;
    EXPECT_TRUE(model_.GetCommandHandler(command, handler)) << command;
  }
  // The working-time counters are not registered; the HHMMSS views are.
  for (int number = 600; number <= 604; ++number) {
    EXPECT_TRUE(model_.ParamExists(number));
    EXPECT_NE(model_.GetWorkTimeCounter(number), nullptr);
  }
}

// Number 163 is among the disabled ones, yet its name must still be reported: the lookup by number
// does not depend on ParamExists.
TEST_F(Vexo2ModelConstructionTest, RegistrationNamesFollowTheTable) {
  struct Case {
    int number;
    const char* name;
  };
  const Case cases[] = {{1, "Wersja TVirtualVexo"},
                        {107, "Par_ZaworLPG_MinimalneCisnienie"},
                        {163, "Par_CzujnikCisnienia_RodzajCzujnikaGazu"},
                        {600, "Par_Sterownik_CzasPracyBenzyna - format HHMMSS"},
                        {1215, "Par_MapaKorekcjiOdTemperatury_PunktyZaczepienia"},
                        {1528, "Par_Bledy_BladWtryskiwacza8"}};
  for (const Case& c : cases) {
    TAVirtualVexoParamHandler* handler = nullptr;
    char state = 0;
    std::string name;
    bool taken = false;
    model_.GetParamInfo(c.number, handler, state, name, taken);
    EXPECT_EQ(name, c.name);
  }
}

TEST_F(Vexo2ModelConstructionTest, ModelVersionReadsTwoBeforeAnythingArrived) {
  TAVirtualVexoScalarParam* version = nullptr;
  // The fatal check protects the next line, which dereferences the pointer. Nothing has been
  // decoded at this point, so the 2 has to come from the model itself.
  ASSERT_TRUE(model_.GetScalarParam(1, version));
  EXPECT_DOUBLE_EQ(version->GetFirstValue(), 2.0);
}

// One expected request: F0, the command byte, the data bytes and a checksum, which is the low byte
// of the sum of everything before it. For the reducer threshold, F0 + 0F + 0F = 10E, so the last
// byte is 0E.
struct GoldenRequest {
  Packet packet;
  const char* hex;  // "XX*n" repeats a byte n times
  // Counts the whole frame, checksum included: "F0 02 00*5 F2" is 1 + 1 + 5 + 1 = 8. Stating it
  // separately catches a wrong repeat count in the hex text.
  std::size_t length;
};

// Every request of a freshly built model, as its parameters' values (all
// zero) encode. Two kinds hold their value to their limits while encoding:
// 105 (reducer temperature threshold, at least 15) and 109 (switch-to-gas
// delay, at least 2 s, raw 4); the injector corrections and the correction
// maps encode zero as 0x80.
const GoldenRequest kGolden[] = {
    {Packet::kLiveFrameFast, "F0 01 01 F2", 4},
    {Packet::kLiveFrame, "F0 01 01 F2", 4},
    {Packet::kEndCalibration, "F0 02 00*5 F2", 8},
    {Packet::kInjectorActivity, "F0 03 00 00 F3", 5},
    {Packet::kAbortCalibration, "F0 05 00 F5", 4},
    {Packet::kBootloaderInfo, "F0 08 08 00", 4},
    {Packet::kCylindersPerCoil, "F0 0A 00 FA", 4},
    {Packet::kMultiplierMap, "F0 0B 00*256 FB", 259},
    {Packet::kMemoryImage, "F0 0C 00 FC", 4},
    {Packet::kMemoryImageKeepResets, "F0 0C 01 FD", 4},
    {Packet::kLedThresholds, "F0 0D 00*5 FD", 8},
    {Packet::kInjectorType, "F0 0E 00 FE", 4},
    {Packet::kReducerTemperatureThreshold, "F0 0F 0F 0E", 4},
    {Packet::kClearErrors, "F0 10 00 00", 4},
    {Packet::kGasPressureSensorKind, "F0 12 00 02", 4},
    {Packet::kReducerSensorKind, "F0 13 00 03", 4},
    {Packet::kStrongRpmSignal, "F0 17 00 07", 4},
    {Packet::kGasTemperatureSensorKind, "F0 18 00 08", 4},
    {Packet::kCalibrationValues, "F0 19 00*3 09", 6},
    {Packet::kSettingsBlock, "F0 1A 00*14 0F 00*6 04 00*273 80*8 00*5 80*369 00*5 9D", 685},
    {Packet::kCylinderCount, "F0 1B 00 0B", 4},
    {Packet::kMinimumPressure, "F0 1E 00 0E", 4},
    {Packet::kPressureErrorOffTime, "F0 1F 00 0F", 4},
    {Packet::kMultiplierMapPoints, "F0 20 00*10 10", 13},
    {Packet::kTurboEngine, "F0 21 00 11", 4},
    {Packet::kSwitchToGasDelay, "F0 22 00 04 16", 5},
    {Packet::kInjectorSwitchInterval, "F0 23 00 13", 4},
    {Packet::kInjectorOpenCloseTime, "F0 24 00 14", 4},
    {Packet::kStartCalibration, "F0 25 15", 3},
    {Packet::kFactorySettings, "F0 26 16", 3},
    {Packet::kManifoldSensorKind, "F0 27 00 17", 4},
    {Packet::kContinuousErrorSignal, "F0 28 00 18", 4},
    {Packet::kLockMap, "F0 29 00 19", 4},
    {Packet::kEraseGasMap, "F0 2A 02 1C", 4},
    {Packet::kErasePetrolMap, "F0 2A 01 1B", 4},
    {Packet::kWorkingPressure, "F0 2B 00 1B", 4},
    {Packet::kPetrolInjectorsByPlus, "F0 2D 00 1D", 4},
    {Packet::kOffAtFirstPressureError, "F0 2E 00 1E", 4},
    {Packet::kSuccessiveInjectorsOffDelay, "F0 2F 00 1F", 4},
    {Packet::kLimitationStartTime, "F0 30 00 20", 4},
    {Packet::kFastGasLevelReading, "F0 31 00 21", 4},
    {Packet::kCngFuel, "F0 33 00 23", 4},
    {Packet::kCommand52, "F0 34 24", 3},
    {Packet::kInjectorCorrections, "F0 35 80*8 25", 11},
    {Packet::kMinGasTemperature, "F0 37 00 27", 4},
    {Packet::kLimitationDuty, "F0 38 00 28", 4},
    {Packet::kLambdaKind, "F0 39 00 29", 4},
    {Packet::kRpmDetectionThreshold, "F0 3A 00 2A", 4},
    {Packet::kCommand60, "F0 3C 2C", 3},
    {Packet::kRenixInjectors, "F0 3D 00 2D", 4},
    {Packet::kRpmCorrectionMap, "F0 3E 80*338 2E", 341},
    {Packet::kTemperatureCorrectionMap, "F0 3F 80*31 AF", 34},
    {Packet::kGasRpmThreshold, "F0 40 00 00 30", 5},
    {Packet::kMaxGasRpm, "F0 41 00 00 31", 5},
    {Packet::kMinGasRpm, "F0 42 00 00 32", 5},
    {Packet::kInjectorControlType, "F0 43 00 33", 4},
    {Packet::kHeaterTime, "F0 44 00 34", 4},
    {Packet::kHeaterOn, "F0 45 00 35", 4},
    {Packet::kInformationArea, "F0 3B 00*255 2B", 258},
};

TEST_F(Vexo2ModelConstructionTest, EveryRequestOfAnAllZeroModel) {
  // A set, so that a packet listed twice in the table counts once and can't hide one that is
  // absent. A new packet without a table row makes the size check below fail.
  std::set<Packet> seen;
  for (const GoldenRequest& golden : kGolden) {
    TVXTransmissionCombinedPacket_v2* packet = model_.GetPacket(golden.packet);
    ASSERT_NE(packet, nullptr);
    // Encodes the parameters' current values into the request, so the comparison covers the
    // encoding and not just a stored frame.
    packet->BuildRequest();
    const Bytes expected = Expand(golden.hex);
    EXPECT_EQ(expected.size(), golden.length);
    // Both sides are compared as hex text so that a failure prints readable bytes, and the
    // packet's number tells which row it was.
    EXPECT_EQ(Hex(packet->GetRequest()), Hex(expected)) << "packet " << static_cast<int>(golden.packet);
    seen.insert(golden.packet);
  }
  // Every packet but the spare one, which has no items and no request.
  EXPECT_EQ(seen.size(), vexo::gen2::kPacketCount - 1);
  EXPECT_EQ(model_.GetPacket(Packet::kSpare)->GetItemCount(), 0);
}

TEST_F(Vexo2ModelConstructionTest, TheTwoLiveFramesDifferInQueueAndTiming) {
  TVXTransmissionCombinedPacket_v2* fast = model_.GetPacket(Packet::kLiveFrameFast);
  TVXTransmissionCombinedPacket_v2* main = model_.GetPacket(Packet::kLiveFrame);
  // The requests are read without a BuildRequest call, so they must already be in place after
  // construction. Since both packets send the same bytes, only the queue and the timing below tell
  // them apart.
  EXPECT_EQ(fast->GetRequest(), main->GetRequest());
  EXPECT_EQ(Hex(fast->GetRequest()), "F0 01 01 F2");
  EXPECT_EQ(fast->GetQueue(), model_.GetFastQueue());
  EXPECT_EQ(main->GetQueue(), model_.GetMainQueue());
  EXPECT_EQ(fast->GetTimeout(), 200);
  EXPECT_EQ(fast->GetMaxAttempts(), 0u);
  EXPECT_EQ(fast->GetFailPause(), 0u);
  EXPECT_EQ(fast->GetOkPause(), 0u);
  EXPECT_EQ(main->GetTimeout(), 50);
  EXPECT_EQ(main->GetMaxAttempts(), 4u);
  EXPECT_EQ(main->GetFailPause(), 100u);
  EXPECT_EQ(main->GetOkPause(), 20u);
  // Without a port the fast queue has no channel at all.
  EXPECT_FALSE(model_.GetFastQueue()->IsWorking());
}

// The fast live frame is left out because every row is also expected on the main queue. The spare
// packet is included to pin the settings of a packet that has no items.
TEST_F(Vexo2ModelConstructionTest, TransmissionSettingsOfThePacketsWithAnswers) {
  struct Case {
    Packet packet;
    // Data bytes expected in the answer, without the frame around them. The 1021 of the image
    // packets covers offsets 0 to 1020, and 1020 is also the last offset the settings block
    // carries.
    int data_length;
    int timeout_ms;
    // This can't be derived from whether a packet carries data: the lock map sends a data byte and
    // has false, while the spare packet sends nothing and has true.
    bool modifies_settings;
  };
  const Case cases[] = {
      {Packet::kLiveFrame, 68, 50, false},
      {Packet::kAbortCalibration, 1021, 50, true},
      {Packet::kBootloaderInfo, 15, 500, true},
      {Packet::kMemoryImage, 1021, 50, false},
      {Packet::kMemoryImageKeepResets, 1021, 50, false},
      {Packet::kFactorySettings, 1021, 500, true},
      {Packet::kSettingsBlock, 0, 500, true},
      {Packet::kTemperatureCorrectionMap, 0, 500, true},
      {Packet::kInformationArea, 255, 500, false},
      {Packet::kInjectorActivity, 0, 50, false},
      {Packet::kLockMap, 0, 50, false},
      {Packet::kFastGasLevelReading, 0, 50, false},
      {Packet::kCommand52, 0, 50, false},
      {Packet::kCommand60, 0, 50, false},
      {Packet::kStartCalibration, 0, 50, true},
      {Packet::kSpare, 0, 50, true},
  };
  for (const Case& c : cases) {
    TVXTransmissionCombinedPacket_v2* packet = model_.GetPacket(c.packet);
    EXPECT_EQ(packet->GetDataLength(), c.data_length) << static_cast<int>(c.packet);
    EXPECT_EQ(packet->GetTimeout(), c.timeout_ms) << static_cast<int>(c.packet);
    EXPECT_EQ(packet->GetModifiesSettings(), c.modifies_settings) << static_cast<int>(c.packet);
    EXPECT_EQ(packet->GetQueue(), model_.GetMainQueue());
  }
  // Compared with the constant of the other instruction class instead of a number, so the two
  // priorities have to change together.
  EXPECT_EQ(model_.GetInformationAreaPacket()->GetPriority(), TVXInstrukcjaIOS::kPriority);
  EXPECT_EQ(model_.GetPacket(Packet::kSettingsBlock)->GetPriority(), 10u);
}

TEST_F(Vexo2ModelConstructionTest, OwnerPacketsAreTheWritesOfTheTable) {
  struct Case {
    int number;
    // The second byte of the owner's request. Parameter 101, for instance, belongs to the packet
    // whose request starts F0 0A.
    std::uint8_t command;
  };
  const Case cases[] = {{101, 0x0A}, {102, 0x1B}, {109, 0x22},  {160, 0x0D},  {163, 0x12},  {176, 0x29},
                        {405, 0x0B}, {610, 0x3B}, {1091, 0x31}, {1215, 0x3F}, {1310, 0x03}, {1500, 0x10}};
  for (const Case& c : cases) {
    // Numbers 163 and 176 are disabled, but GetParamAs must still find them and they keep their
    // owner packets.
    auto param = model_.GetParamAs<TVirtualVexoHardParameter>(c.number);
    ASSERT_NE(param, nullptr) << c.number;
    // The cast gives null both for a parameter without an owner and for an owner of another class,
    // so the check below covers both cases.
    auto* owner = dynamic_cast<TVXTransmissionCombinedPacket_v2*>(param->GetOwnerPacket());
    ASSERT_NE(owner, nullptr) << c.number;
    EXPECT_EQ(owner->GetCommand(), c.command) << c.number;
  }
  // These parameters have no packet that would send them, so a null owner is the expected state
  // here.
  for (int unsent : {1, 13, 174, 180, 1001, 1300, 1301}) {
    EXPECT_EQ(model_.GetParamAs<TVirtualVexoHardParameter>(unsent)->GetOwnerPacket(), nullptr) << unsent;
  }
  // The counter is fetched through its own accessor because number 601 itself is registered as the
  // HHMMSS view.
  EXPECT_EQ(model_.GetWorkTimeCounter(601)->GetOwnerPacket(), model_.GetInformationAreaPacket());
}

// Both commands use command byte 2A and differ only in the data byte, 1 for petrol and 2 for gas.
// They therefore need two packet objects, which the queue checks tell apart.
TEST_F(Vexo2ModelConstructionTest, EraseMapCommandsSendTheirOwnDataByte) {
  auto petrol = model_.GetParamAs<TAVirtualVexoCommandHandler>(1204);
  auto gas = model_.GetParamAs<TAVirtualVexoCommandHandler>(1205);
  ASSERT_NE(petrol, nullptr);
  ASSERT_NE(gas, nullptr);
  petrol->Execute();
  gas->Execute();
  EXPECT_TRUE(model_.GetMainQueue()->ContainsPacket(model_.GetPacket(Packet::kErasePetrolMap)));
  EXPECT_TRUE(model_.GetMainQueue()->ContainsPacket(model_.GetPacket(Packet::kEraseGasMap)));
  EXPECT_EQ(Hex(model_.GetPacket(Packet::kErasePetrolMap)->GetRequest()), "F0 2A 01 1B");
}

// An image whose settings bytes every kind reads back unchanged: codes the
// choice tables know, engine speeds the weighted pairs hold, no bits the
// image does not carry, nothing a kind holds to its limits.
Bytes RoundTripImage() {
  Bytes image(vexo::gen2::kImageBytes, 0);
  // The fill runs from 29 to 227, never 0, and repeats only after 199 bytes, so a byte landing at
  // a neighbouring offset shows up. Around the zero code 0x80 these values mean -99 to 99, which
  // suits the correction map left on this pattern. The calls below must come after it, as they
  // overwrite single bytes.
  for (std::size_t i = 339; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(29 + (i * 7) % 199);
  const auto put = [&](std::size_t offset, std::uint8_t value) { image[offset] = value; };
  put(339, 6);     // 101: 8 cylinders per coil
  put(340, 3);     // 102: 4 cylinders
  // An engine speed is split over two distant offsets, hundreds here and the remainder at 1016: 18
  // x 100 + 50 = 1850 rpm. The remainders used here stay below 100.
  put(341, 18);    // 103: 1800 rpm ...
  put(1016, 50);   //      ... and 50
  put(342, 60);    // 104
  put(1017, 99);   //
  put(642, 15);    // 117
  put(1018, 0);    //
  put(347, 0x02);  // 160: code 2 (the upper six bits are always 0)
  put(348, 5);     // 161
  put(349, 7);     // 162
  put(350, 4);     // 163
  put(351, 4);     // 164
  // 0xBF is 1011 1111, so the only clear bit is bit 6, the one of 176. Setting it would break the
  // comparison, because the encoder sends 0 there.
  put(352, 0xBF);  // every switch but 176, which is held at 0
  put(353, 40);    // 105: within 15..100
  // The low byte of a 16-bit value whose high byte is at offset 633: 0x012C = 300. It lies above
  // the raw minimum of 4, so the limit leaves it alone.
  put(360, 0x2C);  // 109: 300 x 0.5 = 150 s
  put(633, 0x01);  //
  put(363, 11);    // 112
  put(630, 0x0F);  // the four switches; the upper bits are not read
  put(643, 0xE2);  // 118: -30
  put(645, 2);     // 120
  put(646, 255);   // 121
  // Gives 34 to 41, a different value for each of the eight injectors, so swapped corrections
  // would be noticed.
  for (std::size_t i = 634; i < 642; ++i) put(i, static_cast<std::uint8_t>(i - 600));        // corrections, not 0
  // Runs from 213 to 227 (85 to 99), then wraps at offset 1000 to 28 and ends at 43 (-100 to -85),
  // so both signs and the lower limit are covered.
  for (std::size_t i = 985; i < 1016; ++i) put(i, static_cast<std::uint8_t>(28 + i % 200));  // -100..100
  return image;
}

TEST_F(Vexo2ModelConstructionTest, SettingsBlockDataBytesAreTheImageSettingsOneToOne) {
  const Bytes image = RoundTripImage();
  ASSERT_TRUE(model_.DecodeMemoryImage(image));
  model_.InitializeParams();  // decode pass: values from the image

  TVXTransmissionCombinedPacket_v2* block = model_.GetPacket(Packet::kSettingsBlock);
  // Has to follow the decode pass, since the request is encoded from parameter values. Each byte
  // thus goes from image to value and back, which exposes an error in either direction.
  block->BuildRequest();
  const Bytes& request = block->GetRequest();
  // Fatal, because the loop below indexes up to byte 683.
  ASSERT_EQ(request.size(), 685u);
  // Skips F0 and the command in front and the checksum at byte 684, leaving 682 data bytes.
  // Request byte 2 pairs with image offset 339 and byte 683 with offset 1020.
  for (std::size_t i = 2; i <= 683; ++i) {
    EXPECT_EQ(request[i], image[339 + i - 2]) << "request byte " << i << " / image offset " << 339 + i - 2;
  }
  EXPECT_EQ(request.back(), TVXTransmissionCombinedPacket_v2::Checksum(Bytes(request.begin(), request.end() - 1)));
  EXPECT_TRUE(model_.GetMainQueue()->IsEmpty()) << "no kind wrote a default back";
}

}  // namespace
